/*
 * Runs an image download from a dialog and words its outcome. OK makes sure the target folder
 * exists and starts images_, whose signals move the progress bar and end in Finished, which passes
 * the text from Summary to report_. Both buttons go by images_.Running(): during a run OK does
 * nothing and Cancel stops the run instead of closing the dialog.
 */
#include "tools/web_images_pop.h"

#include <QBoxLayout>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>

namespace pelk::tools {

namespace {

// With 25 failures the summary says 25 failed, lists the first 20 and ends with a line of three
// dots.
constexpr int kFailuresShown = 20;

} // namespace

TWebImagesPop::TWebImagesPop(QWidget* parent, TWebImageLimits limits, std::function<void(const QString&)> report)
    : TPopDialog(parent, QStringLiteral("Download from Webpage"), {520, 262}), images_(limits),
      report_(std::move(report))
{
    if (!report_)
        report_ = [this](const QString& text) { QMessageBox::information(this, windowTitle(), text); };
    Body()->addWidget(new QLabel(QStringLiteral("Input file")));
    address_ = new QLineEdit;
    Body()->addWidget(address_);
    Body()->addWidget(new QLabel(QStringLiteral("Output file")));
    auto* row = new QHBoxLayout;
    folder_ = new QLineEdit;
    folder_->setReadOnly(true);
    QPushButton* browse = MakeButton(QStringLiteral("..."));
    browse->setMinimumSize(40, 24);
    browse->setAutoDefault(false);
    row->addWidget(folder_, 1);
    row->addWidget(browse);
    Body()->addLayout(row);
    Body()->addSpacing(8);
    progress_ = new QProgressBar;
    progress_->setTextVisible(false);
    progress_->setValue(0);
    Body()->addWidget(progress_);
    ok_ = AddButton(QStringLiteral("OK"));
    cancel_ = AddButton(QStringLiteral("Cancel"));
    // Enter in the address field would otherwise click an auto-default button.
    for (QPushButton* b : {ok_, cancel_})
        b->setAutoDefault(false);

    connect(browse, &QPushButton::clicked, this, [this] {
        const QString chosen = QFileDialog::getExistingDirectory(this, windowTitle(), folder_->text());
        if (!chosen.isEmpty())
            folder_->setText(QDir::toNativeSeparators(chosen));
    });
    connect(ok_, &QPushButton::clicked, this, &TWebImagesPop::OkClick);
    connect(cancel_, &QPushButton::clicked, this, &TWebImagesPop::CancelClick);
    // A page without images gives total 0, and a QProgressBar whose minimum and maximum are both 0
    // shows a busy animation, hence at least 1.
    connect(&images_, &TWebImages::pageRead, this, [this](int total) {
        progress_->setMaximum(std::max(total, 1));
        progress_->setValue(0);
    });
    connect(&images_, &TWebImages::progress, this, [this](int done, int) { progress_->setValue(done); });
    connect(&images_, &TWebImages::finished, this, &TWebImagesPop::Finished);
}

void TWebImagesPop::OkClick()
{
    if (images_.Running())
        return;
    // The empty test has to come first: a QDir of an empty path is the working directory, which
    // exists.
    const QString folder = QDir::fromNativeSeparators(folder_->text());
    // One level only.
    if (folder.isEmpty() || (!QDir(folder).exists() && !QDir().mkdir(folder))) {
        report_(QStringLiteral("Could not create directory: ") + folder_->text());
        return;
    }
    // Disabled before Start: if finished came within that call, disabling OK afterwards would
    // leave it off.
    ok_->setEnabled(false);
    progress_->setMaximum(1);
    progress_->setValue(0);
    images_.Start(address_->text(), folder);
}

// After a cancelled run the dialog stays open, as Finished does not accept it; the next click then
// rejects it.
void TWebImagesPop::CancelClick()
{
    if (images_.Running())
        images_.Cancel();
    else
        reject();
}

QString TWebImagesPop::Summary(const TWebImagesReport& r)
{
    if (!r.PageError.isEmpty())
        return r.PageError;
    QString text = QStringLiteral("%1 image(s) saved.").arg(r.Saved.size());
    if (r.Cancelled)
        text += QStringLiteral(" The download was cancelled.");
    if (!r.Failed.isEmpty()) {
        text += QStringLiteral("\n%1 failed:").arg(r.Failed.size());
        // The two-argument arg fills both places in one pass, so a %2 inside an address is not
        // taken for a placeholder.
        for (qsizetype i = 0; i < std::min<qsizetype>(r.Failed.size(), kFailuresShown); ++i)
            text += QStringLiteral("\n%1: %2").arg(r.Failed[i].Address.left(200), r.Failed[i].Reason);
        if (r.Failed.size() > kFailuresShown)
            text += QStringLiteral("\n...");
    }
    return text;
}

// Failed images alone do not keep the dialog open; it closes once report_ has returned.
void TWebImagesPop::Finished(const TWebImagesReport& report)
{
    ok_->setEnabled(true);
    report_(Summary(report));
    // An address the run could not start with stays for correcting.
    if (report.PageError.isEmpty() && !report.Cancelled)
        accept();
}

} // namespace pelk::tools
