// The key table, the menus and the shortcuts dialog, and the keys and the
// gestures added beside the table's: stepping while the picture fits,
// scrolling and panning while it does not.
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/chrome.h"
#include "app/commands.h"
#include "app/edit_session.h"
#include "app/folder_stepping.h"
#include "app/form1.h"
#include "app/image_view.h"
#include "app/shortcuts_pop.h"
#include "app/theme_pop.h"
#include "app/view_modes.h"
#include "tests/app/suites.h"
#include "tools/about.h"
#include "tools/associations_pop.h"
#include "tools/web_images_pop.h"
#include "tools/window_tools.h"

namespace pelk::app::test {

namespace {

// Every command bound; each run is recorded.
struct TRecorder {
    TCommands Commands;
    std::vector<TCommand> Ran;
    // Binds every command from 0 up to Count, so a test sees any command a key sets off, not just
    // the expected one. The closures keep a pointer to this recorder, so it must stay where it was
    // built: a copy's commands would still write to the first one's list.
    TRecorder()
    {
        for (int c = 0; c < int(TCommand::Count); ++c)
            Commands.Bind(TCommand(c), {[this, c] { Ran.push_back(TCommand(c)); }, {}, {}});
    }
};

// The modifiers a row asks for. A row for any modifiers gets none here; the test adds the others
// itself.
Qt::KeyboardModifiers Held(TNeed need)
{
    return need == TNeed::Ctrl ? Qt::ControlModifier : need == TNeed::Shift ? Qt::ShiftModifier : Qt::NoModifier;
}

// A state in which the row's condition holds, and one in which it does
// not (none for a row that always acts).
TKeyState Holding(TWhen when) { return {true, when != TWhen::Zoomed}; }
// The first flag of the state says that files are listed, the second that the picture fits. Each
// failing state turns only the flag the row depends on: a Zoomed row holds in {true, false} and
// fails in {true, true}.
std::optional<TKeyState> Failing(TWhen when)
{
    switch (when) {
    case TWhen::Always:
        return std::nullopt;
    case TWhen::Listed:
        return TKeyState{false, true};
    case TWhen::Fits:
        return TKeyState{true, false};
    case TWhen::Zoomed:
        return TKeyState{true, true};
    }
    // A condition the switch does not name ends here and counts as always acting, so the failing
    // half of the test is skipped for it. A new condition needs its own case above.
    return std::nullopt;
}

// A menu's entries as captions, without the keys shown beside them; "-"
// for a separator.
QStringList Captions(const QMenu* menu)
{
    QStringList captions;
    // The text holds the caption, a tab and the key: "Open Image\tCtrl+O" gives "Open Image".
    // Without a tab, section() returns the whole text.
    for (const QAction* a : menu->actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text().section('\t', 0, 0));
    return captions;
}

// Looks only at the menu's own entries, not inside their submenus, and compares the whole text, so
// an entry with a key beside it would not be found. Null when nothing matches.
const QMenu* Submenu(const QMenu* menu, const QString& caption)
{
    for (const QAction* a : menu->actions())
        if (a->menu() && a->text() == caption)
            return a->menu();
    return nullptr;
}

// Unlike Submenu, this ignores the key after the tab, so callers name an entry by its caption
// alone. The first match wins; null when there is none.
QAction* Action(const QMenu* menu, const QString& caption)
{
    for (QAction* a : menu->actions())
        if (a->text().section('\t', 0, 0) == caption)
            return a;
    return nullptr;
}

// Three pictures in a folder, the middle one shown.
std::unique_ptr<TForm1> FolderOfThree(const QTemporaryDir& dir, QSize picture)
{
    // All three files are written before the window opens one of them, so the folder is complete
    // when its position is worked out. The middle file leaves one step free in either direction.
    for (const char* name : {"a.png", "b.png", "c.png"})
        WriteFile(dir.filePath(name), PngBytes(picture.width(), picture.height()));
    auto form = MakeWindow(dir.path(), {600, 400}, {dir.filePath("b.png")});
    return form;
}

// The name comes from the session's current file, not from the pixels in the view; it is empty
// when no file is open.
QString Shown(const TForm1& form) { return QFileInfo(form.Session().CurrentFile()).fileName(); }

QPoint Scrolled(const TForm1& form)
{
    return {form.View()->horizontalScrollBar()->value(), form.View()->verticalScrollBar()->value()};
}

} // namespace

// QTest runs each private slot as a test of its own. Those that need a window build a fresh one,
// and declare the folder before it, so that the window is destroyed while its files still exist.
class TCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void EveryKeyReachesItsCommand()
    {
        for (const TKeyRow& row : KeyTable()) {
            const QString name = QStringLiteral("key %1 for command %2").arg(row.Key).arg(int(row.Command));
            const TKeyState state = Holding(row.When);
            // A new recorder for each row, so a run left over from the row before cannot satisfy
            // the check.
            TRecorder r;
            QVERIFY2(r.Commands.RunKey(row.Key, Held(row.Need), state), qPrintable(name));
            // Comparing the whole list proves that the command ran exactly once and that no other
            // row for the same key ran as well.
            QVERIFY2(r.Ran == std::vector<TCommand>{row.Command}, qPrintable(name));
            // Rows for any modifiers take every one; Shift and Ctrl rows
            // want theirs and take others besides.
            r.Ran.clear();
            // A Ctrl row is tried with Ctrl, Alt and Keypad, a row for any modifiers with all
            // four. Shift is left out for a Ctrl row, and Ctrl for a Shift row.
            r.Commands.RunKey(row.Key, Held(row.Need) | Qt::AltModifier | Qt::KeypadModifier |
                                           (row.Need == TNeed::Any ? Qt::ControlModifier | Qt::ShiftModifier
                                                                   : Qt::NoModifier),
                              state);
            QVERIFY2(r.Ran == std::vector<TCommand>{row.Command}, qPrintable(name));
            if (row.Need != TNeed::Any) {
                r.Ran.clear();
                // False means that no row at all took the bare key in this state. Giving the same
                // key a row without a modifier would therefore break this check for the Ctrl or
                // Shift row.
                QVERIFY2(!r.Commands.RunKey(row.Key, Qt::NoModifier, state), qPrintable(name));
                QVERIFY2(r.Ran.empty(), qPrintable(name));
            }
            if (const std::optional<TKeyState> failing = Failing(row.When)) {
                r.Ran.clear();
                r.Commands.RunKey(row.Key, Held(row.Need), *failing);
                // Only this row's command must be missing. The list may hold something else, since
                // another row can take the same key in the opposite state.
                QVERIFY2(std::find(r.Ran.begin(), r.Ran.end(), row.Command) == r.Ran.end(), qPrintable(name));
            }
        }
        // Unbound or disabled, a key does nothing.
        TCommands none;
        // True although nothing is bound: the result tells that a row took the key, not that a
        // command ran.
        QVERIFY(none.RunKey(Qt::Key_S, Qt::ControlModifier, {}));
        TRecorder r;
        // Binding again replaces what the recorder's constructor bound. The second function says
        // whether the command may run, and here it always refuses.
        r.Commands.Bind(TCommand::SaveImageAs, {[&] { r.Ran.push_back(TCommand::SaveImageAs); }, [] { return false; }, {}});
        r.Commands.RunKey(Qt::Key_S, Qt::ControlModifier, {});
        QVERIFY(r.Ran.empty());
    }

    void TheWindowsKeysActOnItsState()
    {
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        // Nothing listed, nothing loaded: the stepping keys and Ctrl+S do nothing.
        for (Qt::Key key : {Qt::Key_Space, Qt::Key_Right, Qt::Key_PageDown})
            QTest::keyClick(form.get(), key);
        QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(Settled(*form));
        QVERIFY(form->Session().CurrentFile().isEmpty());
    }

    void MenusInTheirOrder()
    {
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        // "Filters" is the effects menu's copy; its entries are the effects'.
        QCOMPARE(Captions(form->MainMenu()),
                 QStringList({"Open Image", "Save Image As", "-", "Filters", "Count used colors",
                              "Create Screen Saver", "Export As", "-", "Print Image", "Scan Image", "-",
                              "Screenshot", "-", "Toolbar", "Statusbar", "Minimalist Mode", "Stay on Top",
                              "Antialising on Zoom", "Show Color Information", "Replace Pixel", "-",
                              "Convert file", "Convert video", "Crop Selection", "Batch Processing", "-",
                              "Download Plugins", "Register formats", "Keyboard shortcuts", "Browse images",
                              "Settings", "-", "Royalty free images", "Website", "About"}));
        const std::pair<const char*, QStringList> submenus[] = {
            {"Export As", {"ASCII Art"}},
            {"Screenshot", {"Desktop Screenshot", "Website Screenshot", "Youtube Screenshot"}},
            {"Convert file",
             {".KOA to C64 Multicolor .PRG executable", ".ART to C64 Hires .PRG executable",
              ".GR8 to Atari .XEX executable"}},
            {"Convert video", {".GIF to .AVI", ".AVI to .GIF", ".GIF to frames", "frames to GIF"}},
            {"Batch Processing", {"Download images from Webpage"}},
            {"Settings", {"Change Theme", "Cache thumbnails", "Single instance only"}},
        };
        for (const auto& [caption, entries] : submenus) {
            // Checked first because Captions follows the pointer it is given; a missing submenu
            // then fails with its caption.
            QVERIFY2(Submenu(form->MainMenu(), caption), caption);
            QCOMPARE(Captions(Submenu(form->MainMenu(), caption)), entries);
        }

        QCOMPARE(Captions(form->ViewMenu()),
                 QStringList({"< Prev", "Next >", "-", "Copy to Clipboard", "Paste from Clipboard", "-", "Delete", "-",
                              "Desktop Screenshot", "Website Screenshot", "Youtube Screenshot", "-",
                              "Count colors used", "Antyaliasing on Zoom", "Open with", "Open as BMP with", "-",
                              "Zoom In", "Zoom 100%", "Zoom Out", "Fit to Screen", "-", "FullScreen"}));
        for (const char* caption : {"Open with", "Open as BMP with"})
            QCOMPARE(Captions(Submenu(form->ViewMenu(), caption)),
                     QStringList({"Associated Program", "Associated Editor", "-", "Add Program"}));
        QCOMPARE(Captions(form->GridMenu()), QStringList({"Delete"}));

        // Each opening reads the states afresh: a submenu with nothing that
        // can run shows disabled (ASCII art needs a picture).
        emit form->MainMenu()->aboutToShow();
        QVERIFY(Action(form->MainMenu(), "Keyboard shortcuts")->isEnabled());
        QVERIFY(Action(form->MainMenu(), "About")->isEnabled());
        QVERIFY(!Action(form->MainMenu(), "Export As")->isEnabled());
        QVERIFY(Action(form->MainMenu(), "Settings")->isEnabled());
        QVERIFY(Action(form->MainMenu(), "Toolbar")->isChecked());
        // The key stands after a tab in the entry's own text, which is why the lists above are
        // compared through Captions.
        QCOMPARE(Action(form->MainMenu(), "Open Image")->text(), QString("Open Image\tCtrl+O"));
    }

    void TheShortcutsDialogListsEveryKey()
    {
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        TShortcutsPop* pop = form->ShortcutsPop();
        const QStringList columns[] = {pop->Lines(0), pop->Lines(1)};
        // The lines the window has always had come first, as they read.
        const QStringList left = {"Ctrl + O\tOpen file",
                                  "Ctrl + S\tSave file as",
                                  "Ctrl + B\tBrowse files",
                                  "Ctrl + P\tPrint file",
                                  "Ctrl + C\tCopy to Clipboard",
                                  "Ctrl + V\tPaste from Clipboard",
                                  "+\tZoom in",
                                  "-\tZoom out",
                                  "Del\tDelete opened file",
                                  "F9\tDelete without confirmation",
                                  "Ctrl + T\tAlways on Top / Never on Top"};
        const QStringList right = {"BkSpace\tPrevious file",
                                   "Space\tNext file",
                                   "Home\tFirst file",
                                   "End\tLast file",
                                   "F11\tEnter/leave fullscreen",
                                   "Escape\tLeave fullscreen / Hide Selector",
                                   "E\tShow Effects",
                                   "F\tFit to Sceen",
                                   "Shift + X\tCrop Selection"};
        // Only the leading lines are compared, 11 on the left and 9 on the right, so later keys
        // may be added below them but not between.
        QCOMPARE(columns[0].mid(0, left.size()), left);
        QCOMPARE(columns[1].mid(0, right.size()), right);
        // Every key of the table has its line; a row without a name is one
        // more key of the line above it.
        for (const TKeyRow& row : KeyTable())
            if (row.Keys)
                QVERIFY2(columns[row.Column].contains(QString(row.Keys) + '\t' + row.Text), row.Keys);
        // A nameless row belongs to the line above it, so the first row must have a name.
        QVERIFY(KeyTable().front().Keys);
        QVERIFY(columns[1].contains("Drag\tMove a zoomed picture"));
        // The width is fixed, while the height has only a lower bound and may grow with the number
        // of lines.
        QCOMPARE(pop->width(), 623);
        QVERIFY(pop->height() >= 362);

        // The menu entry shows it; "OK" closes it.
        bool shown = false;
        // Set up before the entry is triggered, because the modal dialog holds trigger() until it
        // is closed. The timer fires inside the dialog's own event loop and presses "OK" there;
        // set up afterwards, it would never get its turn.
        QTimer::singleShot(0, [&] {
            auto* modal = qobject_cast<TShortcutsPop*>(QApplication::activeModalWidget());
            shown = modal != nullptr;
            if (!modal)
                return;
            for (QPushButton* b : modal->findChildren<QPushButton*>())
                if (b->text() == "OK")
                    b->click();
        });
        Action(form->MainMenu(), "Keyboard shortcuts")->trigger();
        QVERIFY(shown);
        QVERIFY(!pop->isVisible());
    }

    void TheWindowsDialogsShareOneLook()
    {
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        // These two live on the stack with the window as their parent. Declared after the window,
        // they are destroyed first and leave its list of children; in the other order the window
        // would try to delete them itself.
        tools::TWebImagesPop download(form.get());
        tools::TAboutPop about(form.get(), TPluginSettings{}, form->Dialogs(), [](const QUrl&) {});
        // The list's type is written out because the pointers are of different classes and no
        // common type could be deduced from them.
        for (TPopDialog* pop : std::initializer_list<TPopDialog*>{form->ShortcutsPop(), form->ThemePop(),
                                                                  form->Tools().AssociationsPop(), &download, &about}) {
            QVERIFY(pop->windowFlags() & Qt::FramelessWindowHint);
            QVERIFY(pop->isModal());
            QVERIFY(pop->findChild<TPanel*>());
            const QList<QPushButton*> buttons = pop->findChildren<QPushButton*>();
            // Without this, a dialog with no buttons would pass the loop below unchecked.
            QVERIFY(!buttons.isEmpty());
            for (const QPushButton* b : buttons) {
                QVERIFY(b->isFlat());
                QCOMPARE(b->cursor().shape(), Qt::PointingHandCursor);
                // name() writes the colour as "#e9e9e9" (233 is E9 in hexadecimal), so the style
                // sheet must spell it in that lower-case form.
                QVERIFY(b->styleSheet().contains(QColor(233, 233, 233).name()));
            }
        }
    }

    // QTest calls this before the test of the same name and runs that test once per row. The keys
    // travel as int, and QFETCH must use the same column names and type.
    void ArrowAndPageKeysStepWhileThePictureFits_data()
    {
        QTest::addColumn<int>("next");
        QTest::addColumn<int>("previous");
        QTest::newRow("Right and Left") << int(Qt::Key_Right) << int(Qt::Key_Left);
        QTest::newRow("Page Down and Page Up") << int(Qt::Key_PageDown) << int(Qt::Key_PageUp);
    }
    void ArrowAndPageKeysStepWhileThePictureFits()
    {
        QFETCH(int, next);
        QFETCH(int, previous);
        QTemporaryDir dir;
        // A picture of 40 x 30 fits the window, which is the condition for these keys to step
        // instead of scroll.
        auto form = FolderOfThree(dir, {40, 30});
        QCOMPARE(form->PositionText()->text(), QString("2 / 3"));
        QTest::keyClick(form.get(), Qt::Key(next));
        QVERIFY(Settled(*form));
        QCOMPARE(Shown(*form), QString("c.png"));
        QCOMPARE(form->PositionText()->text(), QString("3 / 3"));
        // Two presses with no wait between them: the second must step on from b.png, where the
        // first one leads, even if that is not shown yet. From 3 the position goes by way of 2 to
        // 1.
        QTest::keyClick(form.get(), Qt::Key(previous));
        QTest::keyClick(form.get(), Qt::Key(previous));
        QVERIFY(Settled(*form));
        QCOMPARE(Shown(*form), QString("a.png"));
        QCOMPARE(form->PositionText()->text(), QString("1 / 3"));
    }

    void ArrowAndPageKeysScrollAZoomedPicture()
    {
        QTemporaryDir dir;
        auto form = FolderOfThree(dir, {200, 150});
        form->Modes().Zoom100();
        // The picture must end up overhanging the view by at least the distances scrolled below,
        // or the bars would stop at their ends and the moves come out shorter.
        for (int i = 0; i < 6; ++i)
            form->Modes().ZoomIn();
        QVERIFY(!form->View()->Fits());
        // Zooming may leave the bars anywhere. From zero there is the full range for moving right
        // and down.
        form->View()->horizontalScrollBar()->setValue(0);
        form->View()->verticalScrollBar()->setValue(0);
        const QPoint start = Scrolled(*form);
        QTest::keyClick(form.get(), Qt::Key_Right);
        QTest::keyClick(form.get(), Qt::Key_PageDown);
        QVERIFY(Settled(*form));
        QCOMPARE(Shown(*form), QString("b.png"));
        const QPoint moved = Scrolled(*form) - start;
        // An arrow key moves a tenth of the page step and a page key nine tenths, rounded to whole
        // pixels: for a page step of 400 that is 40 and 360.
        QCOMPARE(moved.x(), qRound(0.1 * form->View()->horizontalScrollBar()->pageStep()));
        QCOMPARE(moved.y(), qRound(0.9 * form->View()->verticalScrollBar()->pageStep()));
        QTest::keyClick(form.get(), Qt::Key_Left);
        QTest::keyClick(form.get(), Qt::Key_PageUp);
        // The opposite keys cover the same distances, so the view comes back exactly, and the file
        // has not changed on the way.
        QCOMPARE(Scrolled(*form), start);
        QCOMPARE(Shown(*form), QString("b.png"));
    }

    void DraggingPansAZoomedPicture()
    {
        QTemporaryDir dir;
        auto form = FolderOfThree(dir, {200, 150});
        QWidget* viewport = form->View()->viewport();
        // While it fits, a drag moves nothing.
        QTest::mousePress(viewport, Qt::LeftButton, {}, {300, 200});
        QTest::mouseMove(viewport, {250, 150});
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, {250, 150});
        QCOMPARE(Scrolled(*form), QPoint(0, 0));

        for (int i = 0; i < 6; ++i)
            form->Modes().ZoomIn();
        // Zooming may already have scrolled the view, so the drag is measured from here and not
        // from zero.
        const QPoint start = Scrolled(*form);
        QTest::mousePress(viewport, Qt::LeftButton, {}, {300, 200});
        // The hand is closed only while the button is held, so this has to be checked between
        // press and release.
        QCOMPARE(viewport->cursor().shape(), Qt::ClosedHandCursor);
        QTest::mouseMove(viewport, {270, 160});
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, {270, 160});
        // The picture follows the pointer: moving it by (-30, -40), from (300, 200) to (270, 160),
        // raises the scroll values by 30 and 40.
        QCOMPARE(Scrolled(*form) - start, QPoint(30, 40));
        QVERIFY(viewport->cursor().shape() != Qt::ClosedHandCursor);
    }

    void TheTaskBarNamesTheFile()
    {
        QTemporaryDir dir;
        auto form = FolderOfThree(dir, {4, 3});
        QCOMPARE(form->windowTitle(), QString("b.png - Pelk Viewer"));
        // A file that cannot be opened must not leave the previous name behind: the title falls
        // back to the program's name alone and the position is emptied.
        QVERIFY(!Opened(*form, dir.filePath("gone.png")));
        QCOMPARE(form->windowTitle(), QString("Pelk Viewer"));
        QVERIFY(form->PositionText()->text().isEmpty());
    }
};

// The class is declared in no header, so the test program gets it through this function. The
// object has no parent, which leaves deleting it to the caller.
QObject* MakeCommandsTest() { return new TCommandsTest; }

} // namespace pelk::app::test

#include "commands_test.moc"
