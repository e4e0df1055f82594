// The viewer's test suites, one QtTest class each, run by name from one
// program so that ctest lists them apart.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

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
QObject* MakeSingleInstanceTest();

// Files the tests open: pictures encoded by the library's own encoders.
QByteArray JpegBytes(int width, int height);
QByteArray PngBytes(int width, int height);
QString WriteFile(const QString& path, const QByteArray& bytes);

// A shown main window whose view (with toolbar and status line) has the
// given size; its settings file lives in `folder`.
std::unique_ptr<TForm1> MakeWindow(const QString& folder, QSize viewSize = {1000, 600}, QStringList arguments = {});

} // namespace pelk::app::test
