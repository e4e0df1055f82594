// The viewer's test suites, one QtTest class each, run by name from one
// program so that ctest lists them apart.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

#include "formats/external_tools.h"

namespace pelk::app {
class TForm1;
}

namespace pelk::app::test {

struct TSuite {
    const char* Name;
    std::function<QObject*()> Make;
};

QObject* MakeSettingsTest();
QObject* MakeThemeTest();
QObject* MakeZoomLayoutTest();
QObject* MakeWindowTest();
QObject* MakeOpeningTest();
QObject* MakeSingleInstanceTest();
QObject* MakeEditTest();
QObject* MakeFolderTest();
QObject* MakeEffectsTest();
QObject* MakeValuePopTest();
QObject* MakeEffectDialogsTest();
QObject* MakeCommandsTest();
QObject* MakeAnimationTest();
QObject* MakeGridTest();

// Files the tests open: pictures encoded by the library's own encoders.
QByteArray JpegBytes(int width, int height);
QByteArray PngBytes(int width, int height);
QString WriteFile(const QString& path, const QByteArray& bytes);

// Environment variables set for a scope and put back afterwards.
class TEnvironment {
public:
    TEnvironment(std::initializer_list<std::pair<const char*, QString>> values);
    ~TEnvironment();
    TEnvironment(const TEnvironment&) = delete;
    TEnvironment& operator=(const TEnvironment&) = delete;

private:
    std::vector<std::pair<const char*, std::optional<QByteArray>>> saved_;
};

// A shown main window whose view (with toolbar and status line) has the
// given size, done with opening the command line's file; its settings file
// lives in `folder`.
std::unique_ptr<TForm1> MakeWindow(const QString& folder, QSize viewSize = {1000, 600}, QStringList arguments = {});

// Outside converters that are never found.
TToolOptions NoTools();

// Opens the file through the window and waits for the result: true when its
// picture is shown.
bool Opened(TForm1& form, const QString& path, bool showErrors = true);
// Waits until the window has no open on its way (after a key, a drop or the
// open command); false when one is still going after ten seconds.
bool Settled(const TForm1& form);

} // namespace pelk::app::test
