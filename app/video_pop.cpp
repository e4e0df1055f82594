/*
 * Runs one of several video conversions on a worker thread behind a common dialog. A table row per
 * kind supplies the texts, the naming of files and the function to run, so the dialog code itself
 * hardly differs between kinds. Convert copies the fields into the worker, the watcher brings
 * progress and the result back to the dialog, and Finished decides whether it closes. The flags
 * running_ and closeWhenStopped_ hold the state, and Refresh has to follow a change to them or to
 * the file lines, as it alone enables the buttons.
 */
#include "app/video_pop.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QtConcurrent/QtConcurrentRun>
#include <utility>

#include "app/dialogs.h"
#include "tools/avi_video.h"
#include "tools/video_conversions.h"

namespace pelk::app {

// What differs between the kinds. The functions are plain pointers, so the lambdas in the table
// cannot capture anything.
struct TVideoRow {
    const TVideoDialog& Texts;
    // What the input line shows for the chosen file, and the output line.
    std::string (*InputLine)(const std::string& chosen);
    std::string (*OutputLine)(const std::string& chosen);
    // Adds the codec box and makes the dialog taller, 250 instead of 214.
    bool Codecs;
    // codec is an index in the order of AviCodecs(); rows without a codec box ignore it.
    TToolResult (*Run)(const std::string& input, const std::string& output, int codec, const TProgress& progress);
};

namespace {

std::string AsChosen(const std::string& chosen) { return chosen; }

// In the order of TVideoKind.
const TVideoRow kRows[] = {
    {kGifToAviDialog, AsChosen, AviName, true,
     [](const std::string& in, const std::string& out, int codec, const TProgress& p) {
         return GifToAvi(in, out, codec, p);
     }},
    {kAviToGifDialog, AsChosen, GifName, false,
     [](const std::string& in, const std::string& out, int, const TProgress& p) { return AviToGif(in, out, p); }},
    {kGifToFramesDialog, AsChosen, FramesPattern, false,
     [](const std::string& in, const std::string& out, int, const TProgress& p) { return GifToFrames(in, out, p); }},
    {kFramesToGifDialog, FramesFolderLine, GifName, false,
     [](const std::string& in, const std::string& out, int, const TProgress& p) {
         // The input is the text FramesFolderLine made for the field, so FramesFolder has to
         // derive the folder from it first.
         return FramesToGif(FramesFolder(in), out, p);
     }},
};

QString FromStd(const std::string& s) { return QString::fromStdString(s); }

} // namespace

// The base class is built before row_, so its arguments read the table directly. A new kind needs
// its row at the matching position.
TVideoPop::TVideoPop(TVideoKind kind, const TDialogs& dialogs, std::function<QString()> near, QWidget* parent)
    : TPopDialog(parent, QString::fromLatin1(kRows[size_t(kind)].Texts.Caption),
                 {560, kRows[size_t(kind)].Codecs ? 250 : 214}),
      row_(kRows[size_t(kind)]), dialogs_(dialogs), near_(std::move(near))
{
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(10);
    const auto line = [&](int at, const char* label, QLineEdit*& edit, QPushButton*& choose) {
        grid->addWidget(new QLabel(QString::fromLatin1(label), this), at, 0);
        edit = new QLineEdit(this);
        // Paths enter only through the choosers, so the text has always passed through the row's
        // InputLine or OutputLine.
        edit->setReadOnly(true);
        grid->addWidget(edit, at, 1);
        choose = MakeButton(QStringLiteral("..."));
        choose->setFixedSize(40, edit->sizeHint().height());
        choose->setStyleSheet(choose->styleSheet() + QStringLiteral("QPushButton{padding:0}"));
        grid->addWidget(choose, at, 2);
    };
    line(0, "Input file", input_, chooseInput_);
    line(1, "Output file", output_, chooseOutput_);
    if (row_.Codecs) {
        grid->addWidget(new QLabel(QStringLiteral("Codec"), this), 2, 0);
        codec_ = new QComboBox(this);
        // Entries are added in list order, so the box's current index can serve as the codec
        // number.
        for (const TAviCodec& c : AviCodecs())
            codec_->addItem(QString::fromLatin1(c.Entry));
        grid->addWidget(codec_, 2, 1);
    }
    Body()->addLayout(grid);
    Body()->addSpacing(14);
    progress_ = new QProgressBar(this);
    progress_->setFixedHeight(14);
    progress_->setTextVisible(false);
    progress_->setValue(0);
    Body()->addWidget(progress_);
    Body()->addStretch();

    ok_ = AddButton(QStringLiteral("OK"));
    cancel_ = AddButton(QStringLiteral("Cancel"));
    connect(chooseInput_, &QPushButton::clicked, this, &TVideoPop::ChooseInput);
    connect(chooseOutput_, &QPushButton::clicked, this, &TVideoPop::ChooseOutput);
    connect(ok_, &QPushButton::clicked, this, &TVideoPop::Convert);
    connect(cancel_, &QPushButton::clicked, this, &TVideoPop::reject);
    connect(&watcher_, &QFutureWatcherBase::progressRangeChanged, progress_, &QProgressBar::setRange);
    connect(&watcher_, &QFutureWatcherBase::progressValueChanged, progress_, &QProgressBar::setValue);
    // The worker adds one result before it ends, so result() has a value here unless the run was
    // broken off by an exception.
    connect(&watcher_, &QFutureWatcherBase::finished, this, [this] { Finished(watcher_.result()); });
    Refresh();
}

TVideoPop::~TVideoPop()
{
    // A conversion still running stops at its next frame and removes what
    // it had written; its result is no longer wanted.
    stop_.Cancel();
}

void TVideoPop::reject()
{
    // Escape and the window's close button come here too. During a conversion the dialog only asks
    // for a stop and stays open; Finished closes it once the worker has ended.
    if (!running_) {
        TPopDialog::reject();
        return;
    }
    closeWhenStopped_ = true;
    stop_.Cancel();
    Refresh();
}

QString TVideoPop::StartFolder(const QString& line) const
{
    return line.isEmpty() ? near_() : QFileInfo(line).absolutePath();
}

void TVideoPop::ChooseInput()
{
    const QString chosen = dialogs_.ChooseFileToOpen(DialogFilter(row_.Texts.InputFilter), StartFolder(input_->text()));
    if (chosen.isEmpty())
        return;
    input_->setText(FromStd(row_.InputLine(chosen.toStdString())));
    Refresh();
}

void TVideoPop::ChooseOutput()
{
    // Starts beside the output chosen before, else beside the input, else in the folder near_
    // gives.
    const QString near = output_->text().isEmpty() ? input_->text() : output_->text();
    const QString chosen = dialogs_.ChooseFileToSave({DialogFilter(row_.Texts.OutputFilter)}, StartFolder(near));
    if (chosen.isEmpty())
        return;
    output_->setText(FromStd(row_.OutputLine(chosen.toStdString())));
    Refresh();
}

void TVideoPop::Convert()
{
    // Also covers a direct call while a file is still to be chosen or a conversion is running.
    if (running_ || !ok_->isEnabled())
        return;
    running_ = true;
    closeWhenStopped_ = false;
    // A new object, so a cancel from an earlier run does not stop this one at its first frame.
    stop_ = TCancel();
    progress_->setRange(0, 1);
    progress_->setValue(0);
    Refresh();
    // The worker gets copies and never touches the dialog or its widgets, since it runs on another
    // thread and may outlast them.
    const auto run = row_.Run;
    const std::string input = input_->text().toStdString(), output = output_->text().toStdString();
    // An empty box reports -1, which becomes 0.
    const int codec = codec_ ? std::max(0, codec_->currentIndex()) : 0;
    // Cancelling reaches the worker only through state this copy shares with stop_.
    const TCancel stop = stop_;
    watcher_.setFuture(QtConcurrent::run([run, input, output, codec, stop](QPromise<TToolResult>& promise) {
        bool ranged = false;
        promise.addResult(run(input, output, codec, [&](int done, int total) {
            // exchange() returns false just once, so the first report alone sets the range. With a
            // total of 120 the bar runs from 0 to 120, and later totals are ignored.
            if (!std::exchange(ranged, true))
                promise.setProgressRange(0, total);
            promise.setProgressValue(done);
            // False tells the conversion to stop.
            return !stop.Cancelled();
        }));
    }));
}

void TVideoPop::Finished(const TToolResult& result)
{
    // Cleared before Refresh, which would otherwise leave the buttons disabled.
    running_ = false;
    Refresh();
    // Idle again: a failure before the first frame leaves the bar busy.
    progress_->setRange(0, 1);
    progress_->setValue(0);
    // The message comes before the dialog closes, and is shown even if the user had asked to stop.
    if (result.Status == TToolResult::Failed)
        dialogs_.ShowError(FromStd(result.Message));
    // A failure keeps the dialog open for another try, unless Cancel was pressed. A success closes
    // it as accepted, even if it finished just after Cancel; a stopped run closes it as rejected.
    if (result.Status != TToolResult::Failed || closeWhenStopped_)
        done(result.Ok() ? Accepted : Rejected);
}

void TVideoPop::Refresh()
{
    const bool ready = !input_->text().isEmpty() && !output_->text().isEmpty();
    ok_->setEnabled(!running_ && ready);
    chooseInput_->setEnabled(!running_);
    chooseOutput_->setEnabled(!running_);
    if (codec_)
        codec_->setEnabled(!running_);
    // Cancel works when idle and once during a run; after that it stays disabled until the worker
    // has stopped.
    cancel_->setEnabled(!running_ || !closeWhenStopped_);
}

} // namespace pelk::app
