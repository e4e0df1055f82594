/*
 * Runs one test suite, picked by name, and gives the suites what they share: encoded pictures,
 * files, environment variables and ready windows. MakeWindow returns a window already shown at the
 * exact view size, with dialogs that abort the run, so a test replaces the dialogs it expects
 * after that call. Pictures open while the event loop runs, so Opened and Settled spin it until
 * the form reports an end or ten seconds pass. main creates the QApplication before it makes the
 * chosen suite.
 */
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <memory>

#include "app/form1.h"
#include "app/image_view.h"
#include "app/thumbnail_browser.h"
#include "core/bitmap.h"
#include "formats/codec_jpeg.h"
#include "formats/codec_png.h"
#include "tests/app/suites.h"

namespace pelk::app::test {

namespace {

TQBitmap Picture(int width, int height)
{
    TQBitmap b;
    b.SetSize(width, height);
    // Red climbs from left to right and green from top to bottom: a width of 3 gives red 0, 127,
    // 255. The max keeps a side of one pixel from dividing by zero; its value is then 0.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            b.SetRGBA(x, y, x * 255 / std::max(1, width - 1), y * 255 / std::max(1, height - 1), 128, 255);
    return b;
}

QByteArray Bytes(const std::vector<uint8_t>& v) { return QByteArray(reinterpret_cast<const char*>(v.data()), qsizetype(v.size())); }

} // namespace

QByteArray JpegBytes(int width, int height)
{
    std::vector<uint8_t> out;
    EncodeJPEG(Picture(width, height), 90, false, out);
    return Bytes(out);
}

QByteArray PngBytes(int width, int height)
{
    std::vector<uint8_t> out;
    EncodePNG(Picture(width, height), 6, out);
    return Bytes(out);
}

QString WriteFile(const QString& path, const QByteArray& bytes)
{
    // A short write counts as a failure too. The file is closed on return, so its bytes are there
    // for whoever opens the returned path.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

TEnvironment::TEnvironment(std::initializer_list<std::pair<const char*, QString>> values)
{
    for (const auto& [name, value] : values) {
        // Read before the new value is put in place. An unset variable is kept as nullopt, apart
        // from one set to an empty value, so the destructor can unset it again.
        saved_.push_back({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
        qputenv(name, value.toLocal8Bit());
    }
}

TEnvironment::~TEnvironment()
{
    for (const auto& [name, value] : saved_)
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
}

std::unique_ptr<TForm1> MakeWindow(const QString& folder, QSize viewSize, QStringList arguments)
{
    auto form = std::make_unique<TForm1>(folder + "/PelkViewer.ini", std::move(arguments));
    // Every dialog a test does not answer itself fails it: a real one
    // would wait for a user.
    TDialogs& d = form->Dialogs();
    // qFatal does not return, so these lambdas need a declared return type but no return
    // statement.
    d.AskYesNo = [](const QString& q) -> bool { qFatal("unexpected question %s", qPrintable(q)); };
    d.Inform = d.Warn = d.ShowError = [](const QString& m) { qFatal("unexpected message %s", qPrintable(m)); };
    d.ChooseFileToOpen = [](const QString&, const QString&) -> QString { qFatal("unexpected open dialog"); };
    d.ChooseFileToSave = [](const QStringList&, const QString&) -> QString { qFatal("unexpected save dialog"); };
    d.ChooseProgram = []() -> QString { qFatal("unexpected program dialog"); };
    d.ChooseFolder = [](const QString&) -> QString { qFatal("unexpected folder dialog"); };
    d.ChoosePaletteFile = [](const QStringList&, const QString&) -> QString { qFatal("unexpected palette dialog"); };
    d.AskSelectorSize = []() -> std::optional<QSize> { qFatal("unexpected selector dialog"); };
    // No outside converters and no plugin offer: what opens must not depend
    // on the tools installed on the machine, and no question may pop up.
    form->SetTools({});
    form->Browser().SetTools(NoTools());
    if (auto* offer = form->findChild<QTimer*>(QStringLiteral("pluginOfferTimer")))
        offer->stop();
    form->setMaximumHeight(QWIDGETSIZE_MAX);
    // The view spans the client width less 2 and its height less title bar,
    // toolbar (one row of pictures), status line and the gaps between them.
    form->setGeometry(0, 0, viewSize.width() + 2, viewSize.height() + 118);
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()))
        qFatal("window not exposed");
    // A narrow window has a toolbar of more rows.
    form->resize(form->width(), form->height() + viewSize.height() - form->View()->height());
    // The resize above adds what the view lacks: 400 asked and 370 found makes the window 30
    // higher. That needs the real layout, hence the wait for exposure first.
    if (form->View()->size() != viewSize)
        qFatal("view is %dx%d", form->View()->width(), form->View()->height());
    if (!Settled(*form))
        qFatal("the command line's file did not open");
    return form;
}

TToolOptions NoTools()
{
    TToolOptions none;
    none.ToolsFolder.clear();
    none.SearchPath.clear();
    return none;
}

bool Opened(TForm1& form, const QString& path, bool showErrors)
{
    // Empty means no answer yet, which differs from an answer of false. After a time-out the
    // caller gets false as well.
    std::optional<bool> opened;
    form.OpenImage(path, showErrors, [&](bool ok) { opened = ok; });
    (void)QTest::qWaitFor([&] { return opened.has_value(); }, 10000);
    return opened.value_or(false);
}

bool Settled(const TForm1& form)
{
    return QTest::qWaitFor([&] { return !form.Opening(); }, 10000);
}

} // namespace pelk::app::test

using namespace pelk::app::test;

// pelk_viewer_tests SUITE [QtTest options]
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const TSuite suites[] = {
        {"settings", MakeSettingsTest},   {"theme", MakeThemeTest},
        {"zoom_layout", MakeZoomLayoutTest}, {"window", MakeWindowTest},
        {"opening", MakeOpeningTest},
        {"single_instance", MakeSingleInstanceTest}, {"edit", MakeEditTest},
        {"folder", MakeFolderTest},
        {"effects", MakeEffectsTest}, {"value_pop", MakeValuePopTest},
        {"effect_dialogs", MakeEffectDialogsTest},
        {"commands", MakeCommandsTest}, {"animation", MakeAnimationTest},
        {"grid", MakeGridTest},
    };
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SUITE [options]\n", argv[0]);
        return 2;
    }
    for (const TSuite& s : suites)
        if (std::strcmp(argv[1], s.Name) == 0) {
            std::unique_ptr<QObject> suite(s.Make());
            // qExec expects the program's name first, so it takes the suite's place: "prog theme
            // -v2" is passed on as "prog -v2".
            argv[1] = argv[0];
            return QTest::qExec(suite.get(), argc - 1, argv + 1);
        }
    std::fprintf(stderr, "no suite %s\n", argv[1]);
    return 2;
}
