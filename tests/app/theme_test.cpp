// The theme setting, the recolouring of the reference pictures, the grid
// icons and the "Change Theme" dialog.
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <QTemporaryDir>
#include <QTest>

#include "app/chrome.h"
#include "app/edit_session.h"
#include "app/folder_stepping.h"
#include "app/form1.h"
#include "app/view_modes.h"
#include "app/theme.h"
#include "app/theme_pop.h"
#include "app/theme_table.h"
#include "tests/app/suites.h"

namespace pelk::app::test {

namespace {

// A row of the four reference colours and one colour that is none of them.
QImage ReferenceRow()
{
    QImage image(5, 2, QImage::Format_RGB32);
    const QRgb row[] = {kRefBlack, kRefGrey, kRefWhite, kRefSilver, qRgb(10, 128, 20)};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x)
            image.setPixel(x, y, row[x]);
    return image;
}

} // namespace

class TThemeTest : public QObject {
    Q_OBJECT
private slots:
    void SettingsAreParsed_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("iconSet");
        QTest::addColumn<QString>("scheme");
        QTest::newRow("HD_VI") << "HD_VI" << "HD" << "VI";
        QTest::newRow("unknown code is White") << "SM_XX" << "SM" << "WH";
        QTest::newRow("empty is small White") << "" << "SM" << "WH";
        QTest::newRow("old VI") << "VI" << "HD" << "VI";
        QTest::newRow("old NE") << "NE" << "HD" << "NE";
        QTest::newRow("old HD") << "HD" << "HD" << "WH";
        QTest::newRow("old SM") << "SM" << "SM" << "WH";
        QTest::newRow("unknown set is small") << "XL_BB" << "SM" << "BB";
    }
    void SettingsAreParsed()
    {
        QFETCH(QString, setting);
        QFETCH(QString, iconSet);
        QFETCH(QString, scheme);
        const TThemeSetting s = ParseThemeSetting(setting);
        QCOMPARE(s.IconSet, iconSet);
        QCOMPARE(QString(FindTheme(s.Code).Code), scheme);
    }

    void TheTableHoldsEighteenSchemes()
    {
        QCOMPARE(int(Themes().size()), 18);
        QCOMPARE(QString(Themes()[16].Name), QString("Purple"));
        QCOMPARE(FindTheme("BM").Background, QRgb(0x000011));
    }

    void ReferenceColoursTakeTheSchemes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QList<QRgb>>("expected");
        QTest::newRow("White leaves all") << "WH"
                                          << QList<QRgb>{kRefBlack, kRefGrey, kRefWhite, kRefSilver, qRgb(10, 128, 20)};
        // Silver: the halved sum of #4F4F4F and #1E1E1E.
        QTest::newRow("Black") << "BL" << QList<QRgb>{0xFF808080, 0xFF4F4F4F, 0xFF1E1E1E, 0xFF363636, qRgb(10, 128, 20)};
        QTest::newRow("Yellow") << "YW" << QList<QRgb>{0xFFFF7C06, 0xFFFF9F02, 0xFFFFDF3C, 0xFFFFBF1F, qRgb(10, 128, 20)};
    }
    void ReferenceColoursTakeTheSchemes()
    {
        QFETCH(QString, code);
        QFETCH(QList<QRgb>, expected);
        const QImage out = RecolourPicture(ReferenceRow(), FindTheme(code));
        for (int x = 0; x < 5; ++x)
            QCOMPARE(out.pixel(x, 1), expected[x]);
    }

    void PurpleTakesTheBackgroundPicturesRows()
    {
        QImage background(3, 2, QImage::Format_RGB32);
        background.fill(qRgb(1, 2, 3));
        background.setPixel(0, 0, qRgb(0x70, 0x40, 0xF0));
        background.setPixel(0, 1, qRgb(0xA0, 0x30, 0xD1));
        const QImage out = RecolourPurple(ReferenceRow(), background);
        QCOMPARE(out.pixel(0, 0), qRgb(0x70, 0x40, 0xF0)); // red 0: the row's first background pixel
        QCOMPARE(out.pixel(0, 1), qRgb(0xA0, 0x30, 0xD1));
        QCOMPARE(out.pixel(1, 1), qRgb((0xA0 + 128) / 2, (0x30 + 128) / 2, (0xD1 + 128) / 2)); // red 128: averaged
        QCOMPARE(out.pixel(2, 1), kRefWhite);
        QCOMPARE(out.pixel(3, 1), kRefSilver);
        QCOMPARE(out.pixel(4, 1), qRgb(10, 128, 20)); // red neither 0 nor 128: stays
    }

    void EveryWindowPictureExistsInBothSets()
    {
        const char* const names[] = {"more",     "open",    "save",     "min",      "max",    "close",  "undo",
                                     "thumbs",   "drop",    "copy",     "paste",    "prev",   "next",   "prev_img",
                                     "next_img", "print",   "scan",     "zoom_out", "zoom",   "zoom_in", "web",
                                     "youtube",  "screen",  "selector", "scr",      "full",   "delete", "separator"};
        QCOMPARE(int(std::size(names)), 28);
        for (const char* name : names)
            for (const char* set : {"_sm", "_hd"}) {
                const QImage picture = LoadPictureResource(QString(name) + set);
                QVERIFY2(!picture.isNull(), name);
                // Drawn in the four reference colours only, so every pixel recolours.
                for (int y = 0; y < picture.height(); ++y)
                    for (int x = 0; x < picture.width(); ++x) {
                        const QRgb c = picture.pixel(x, y) | 0xFF000000;
                        QVERIFY2(c == kRefBlack || c == kRefGrey || c == kRefWhite || c == kRefSilver, name);
                    }
            }
        QVERIFY(!LoadPictureResource("BG_PP").isNull());
        QVERIFY(!LoadThemedPicture("Close", "hd_pp").isNull());
    }

    void GridIconsPerScheme()
    {
        // Emerald has drawings of its own.
        QCOMPARE(LoadGridIcon("ico_file", "EM"), LoadPictureResource("ico_file_em").convertToFormat(QImage::Format_ARGB32));
        QCOMPARE(LoadGridIcon("ico_dir", "NE"), LoadPictureResource("ico_dir_ne").convertToFormat(QImage::Format_ARGB32));
        // Red: the white ones, their white surround filled with white.
        const QImage white = LoadPictureResource("ico_file_wh").convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(LoadGridIcon("ico_file", "RD"), white);
        // Lime: the surround takes #303030, the white page inside stays white.
        const QImage lime = LoadGridIcon("ico_file", "LM");
        QCOMPARE(lime.pixel(1, 1), 0xFF303030);
        QCOMPARE(lime.pixel(0, 63), 0xFF303030);
        QCOMPARE(lime.pixel(32, 40), white.pixel(32, 40));
        QCOMPARE(white.pixel(32, 40) | 0xFF000000, kRefWhite);
    }

    void TheDialogListsEveryCombination()
    {
        QTemporaryDir dir;
        TForm1 form(dir.filePath("PelkViewer.ini"), {});
        TThemePop* pop = form.ThemePop();
        // Read while the dialog is up, checked once it has closed: a dialog
        // that did not wait for the user would leave nothing read.
        bool modal = false;
        QStringList lines;
        QTimer::singleShot(0, pop, [&] {
            modal = QApplication::activeModalWidget() == pop;
            for (int i = 0; i < pop->List()->count(); ++i)
                lines << pop->List()->item(i)->text();
            pop->accept();
        });
        form.Commands().Run(TCommand::ChangeTheme);
        QVERIFY(modal);
        QCOMPARE(lines.size(), 36);
        QCOMPARE(lines[0], QString("Small White"));
        QCOMPARE(lines[1], QString("Big White"));
        QCOMPARE(lines[5], QString("Big Violet"));
        QCOMPARE(TThemePop::SettingOfLine(9), QString("HD_EM"));
        QCOMPARE(TThemePop::SettingOfLine(12), QString("SM_RD"));
    }

    void ApplyWithNoLineChosenTakesBigViolet()
    {
        QTemporaryDir dir;
        TForm1 form(dir.filePath("PelkViewer.ini"), {});
        form.SetTheme("SM_BL");
        TThemePop* pop = form.ThemePop();
        pop->show();
        // The list gets the focus from the keyboard, which makes a line
        // current without choosing it.
        QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(pop->List(), &focus);
        QVERIFY(pop->List()->selectedItems().isEmpty());
        pop->Apply();
        QCOMPARE(form.Settings().Theme, QString("HD_VI"));
        pop->hide();
    }

    void ApplyingALineThemesTheWindow()
    {
        QTemporaryDir dir;
        TForm1 form(dir.filePath("PelkViewer.ini"), {});
        TThemePop* pop = form.ThemePop();
        pop->show();
        pop->List()->setCurrentRow(9); // Big Emerald
        pop->Apply();
        QVERIFY(pop->isVisible()); // the dialog stays open
        QCOMPARE(form.Settings().Theme, QString("HD_EM"));
        QCOMPARE(form.FileIcon(), LoadGridIcon("ico_file", "em"));
        QCOMPARE(form.FolderIcon(), LoadGridIcon("ico_dir", "em"));
        QCOMPARE(form.Picture("Close")->Picture(), LoadThemedPicture("close", "HD_EM"));
        pop->List()->setCurrentRow(12); // Small Red
        pop->Apply();
        QCOMPARE(form.Settings().Theme, QString("SM_RD"));
        QCOMPARE(form.FileIcon(), LoadPictureResource("ico_file_wh").convertToFormat(QImage::Format_ARGB32));
        // Nothing selected: line 5, Big Violet.
        pop->List()->setCurrentRow(-1);
        pop->Apply();
        QCOMPARE(form.Settings().Theme, QString("HD_VI"));
        QCOMPARE(form.ResolutionText()->palette().color(QPalette::WindowText), QColor(0xFFFFFF));
        pop->hide();
    }
};

QObject* MakeThemeTest() { return new TThemeTest; }

} // namespace pelk::app::test

#include "theme_test.moc"
