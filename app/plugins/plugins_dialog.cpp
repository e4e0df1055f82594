/*
 * Lists the plugins and drives a TPluginInstaller from a modal dialog. The DOWNLOAD button or the
 * automatic start leads to Install(), the installer's signals come back through Progress() and
 * Finished(), and closing by rejection cancels a running download. Success closes the dialog,
 * while a failure leaves it open for another try. The DOWNLOAD button is disabled from Install()
 * until Finished().
 */
#include "app/plugins/plugins_dialog.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <climits>

namespace pelk {

namespace {

// The order here is the order on screen, and the index becomes part of each label's object name,
// from "plugin0" on.
const TPlugin kPlugins[] = {
    {"Recoil", "Piotr Fusik, Adrian Matoga", "GNU/GPL", "https://recoil.sourceforge.net"},
    {"FLIF", "Jon Sneyers, Pieter Wuille", "LGPLv3+", "https://flif.info"},
    {"Potrace", "Peter Selinger", "GNU/GPL", "https://potrace.sourceforge.net"},
    {"Xpdf", "Glyph & Cog, LLC", "GNU/GPL", "https://www.xpdfreader.com"},
    {"ImageMagick", "ImageMagick Studio LLC", "ImageMagick License", "https://imagemagick.org"},
    {"dwebp", "Google", "BSD-like", "https://developers.google.com/speed/webp"},
    {"Lepton", "Dropbox", "Apache 2.0", "https://github.com/dropbox/lepton"},
    {"BMF", "Dmitry Shkarin", "NonCommercial", "http://compression.ru/ds/"},
    {"dcraw", "Dave Coffin", "Freeware", "https://www.dechifro.org/dcraw/"},
    {"deark", "Jason Summers", "MIT", "https://entropymine.com/deark/"},
};

constexpr int kAutoStartDelayMs = 500;

} // namespace

std::span<const TPlugin> PluginRows() { return kPlugins; }

TPluginsPop::TPluginsPop(const TPluginSettings& settings, const QString& toolsFolder, QWidget* parent)
    : TPopDialog(parent, QStringLiteral("Download plugins"), {600, 440}), installer_(settings, toolsFolder)
{
    auto* rows = new QWidget;
    int rowsWidth = 0;
    for (size_t i = 0; i < std::size(kPlugins); ++i) {
        const TPlugin& p = kPlugins[i];
        auto* label = new QLabel(QStringLiteral("%1 by %2, License: %3\n%4")
                                     .arg(QString::fromUtf8(p.Name), QString::fromUtf8(p.Authors),
                                          QString::fromUtf8(p.Licence), QString::fromUtf8(p.HomePage)),
                                 rows);
        label->setObjectName(QStringLiteral("plugin%1").arg(i));
        // Rows are 50 pixels apart, with tops at 5, 55, 105 and so on.
        label->move(10, 50 * int(i) + 5);
        label->adjustSize();
        rowsWidth = std::max(rowsWidth, label->geometry().right() + 10);
    }
    // The labels are placed without a layout, so this minimum is what gives the scroll area an
    // extent to scroll: ten rows make a height of 505.
    rows->setMinimumSize(rowsWidth, 50 * int(std::size(kPlugins)) + 5);
    auto* scroll = new QScrollArea;
    scroll->setWidget(rows);
    Body()->addWidget(scroll, 1);
    Body()->addWidget(new QLabel(QStringLiteral("Total size: 7,6 MB")));
    progress_ = new QProgressBar;
    progress_->setTextVisible(false);
    Body()->addWidget(progress_);
    auto* cancel = AddButton(QStringLiteral("CANCEL"));
    download_ = AddButton(QStringLiteral("DOWNLOAD"));
    // Buttons in a QDialog are auto-default, so without this the Enter key could press one of
    // them.
    for (QPushButton* b : {cancel, download_})
        b->setAutoDefault(false);

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(download_, &QPushButton::clicked, this, &TPluginsPop::Install);
    // CANCEL and the Escape key both end in reject(), so this one connection stops the download
    // for either.
    connect(this, &QDialog::rejected, &installer_, &TPluginInstaller::Cancel);
    connect(&installer_, &TPluginInstaller::progress, this, &TPluginsPop::Progress);
    connect(&installer_, &TPluginInstaller::finished, this, &TPluginsPop::Finished);
}

void TPluginsPop::ShowModal(bool autoStart)
{
    // The timer is set before exec(), which blocks until the dialog closes; it fires within
    // exec()'s event loop.
    if (autoStart)
        QTimer::singleShot(kAutoStartDelayMs, this, &TPluginsPop::Install);
    exec();
}

void TPluginsPop::Install()
{
    // The delayed start and a click can both arrive here, and the later one is ignored.
    if (installer_.Running())
        return;
    // Disabled before Start(), which may emit finished before it returns; in the opposite order
    // the button would stay disabled after such a run.
    download_->setEnabled(false);
    installer_.Start();
}

void TPluginsPop::Progress(qint64 received, qint64 total)
{
    // QProgressBar counts in int; large packages are shown in kilobytes.
    const int shift = total > INT_MAX ? 10 : 0;
    // A total of 3 GiB, 3221225472, exceeds an int and becomes 3145728 after the shift. A total of
    // 0 gives the range 0 to 0, which QProgressBar shows as busy.
    progress_->setMaximum(int(total >> shift));
    // QProgressBar ignores a value above its maximum, so received is capped at total.
    progress_->setValue(int(std::min(received, total) >> shift));
}

void TPluginsPop::Finished(TInstallOutcome outcome)
{
    // Done for every outcome, since the same dialog can be shown again after a cancel or a
    // success.
    download_->setEnabled(true);
    const QString message = TPluginInstaller::Message(outcome);
    switch (outcome) {
    case TInstallOutcome::Installed:
        progress_->setValue(progress_->maximum());
        QMessageBox::information(this, windowTitle(), message);
        // Emitted once the message has been dismissed and before the dialog closes.
        emit installed();
        accept();
        break;
    case TInstallOutcome::DownloadFailed:
    case TInstallOutcome::Corrupted:
        QMessageBox::critical(this, windowTitle(), message);
        break;
    case TInstallOutcome::Cancelled:
        break;
    }
}

} // namespace pelk
