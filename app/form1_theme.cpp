// The theme: every picture in the scheme's colours, and the scheme's
// colours on the panels.
#include <QLabel>

#include "app/chrome.h"
#include "app/edit_session.h"
#include "app/form1.h"
#include "app/image_view.h"
#include "app/theme.h"
#include "app/theme_pop.h"
#include "app/theme_table.h"
#include "app/thumbnail_browser.h"

namespace pelk::app {

void TForm1::ApplyTheme()
{
    if (settings_.Theme.isEmpty())
        settings_.Theme = QStringLiteral("SM");
    for (const TPictureEntry& e : pictures_)
        e.Picture->SetPicture(LoadThemedPicture(e.Name, settings_.Theme));
    const TThemeSetting setting = ParseThemeSetting(settings_.Theme);
    const TTheme& row = FindTheme(setting.Code);
    const QColor background(row.Background), text(row.Text), middle(row.Middle);
    textColour_ = text;
    for (TPanel* panel : {titleBar_, toolbar_, statusLine_})
        panel->SetColours(background, text);
    for (QLabel* label : {resolutionText_, formatText_}) {
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, text);
        label->setPalette(pal);
    }
    // A failure (no current file) keeps its red.
    if (!session_->CurrentFile().isEmpty())
        SetStatusColour(text);
    for (const TPictureEntry& e : pictures_)
        e.Picture->SetHighlight(text);
    for (TGrip* grip : {viewGrip_, statusGrip_})
        grip->SetColour(middle);
    browser_->SetColours(background, text, middle);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, middle);
    setPalette(pal);
    // Pictures look best on a neutral ground, light or dark as the scheme is.
    const bool light = qGray(row.Background) > 150;
    view_->SetBackground(light ? QColor(0xE4, 0xE4, 0xE4) : QColor(0x1C, 0x1C, 0x1C));
    view_->SetScrollBarColours(middle, light ? QColor(0xE4, 0xE4, 0xE4) : QColor(0x1C, 0x1C, 0x1C));
    // Made anew when next asked for.
    fileIcon_ = folderIcon_ = {};
    update();
}

const QImage& TForm1::FileIcon() const
{
    if (fileIcon_.isNull())
        fileIcon_ = LoadGridIcon(QStringLiteral("ico_file"), ParseThemeSetting(settings_.Theme).Code);
    return fileIcon_;
}

const QImage& TForm1::FolderIcon() const
{
    if (folderIcon_.isNull())
        folderIcon_ = LoadGridIcon(QStringLiteral("ico_dir"), ParseThemeSetting(settings_.Theme).Code);
    return folderIcon_;
}

TThemePop* TForm1::ThemePop()
{
    if (!themePop_) {
        themePop_ = new TThemePop(this);
        connect(themePop_, &TThemePop::ThemeChosen, this, &TForm1::SetTheme);
    }
    return themePop_;
}

void TForm1::SetTheme(const QString& setting)
{
    settings_.Theme = setting;
    ApplyTheme();
    // The other icon set has pictures of another size.
    Resizer();
}

} // namespace pelk::app
