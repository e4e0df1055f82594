// The four "Convert video" dialogs: an input and an output file, each
// chosen with its "..." button, the codec list for an AVI, a progress bar
// and "OK" and "Cancel". The conversion runs on a worker; "Cancel" (or
// Escape) while it runs stops it, and the dialog closes once it has
// stopped, which leaves no output. A failure shows its message and keeps
// the dialog open. The fields keep their values between uses.
#pragma once

#include <QFutureWatcher>
#include <functional>

#include "app/conversions_module.h"
#include "app/pop_dialog.h"
#include "formats/run_and_wait.h"
#include "tools/tool_result.h"

class QComboBox;
class QLineEdit;
class QProgressBar;

namespace pelk::app {

struct TVideoRow;

class TVideoPop : public TPopDialog {
    Q_OBJECT
public:
    TVideoPop(TVideoKind kind, const TDialogs& dialogs, std::function<QString()> near, QWidget* parent);
    ~TVideoPop() override;

    // A conversion is on its way.
    bool Running() const { return running_; }

    void reject() override;

private:
    void ChooseInput();
    void ChooseOutput();
    void Convert();
    void Finished(const TToolResult& result);
    // The controls' enabled states for the lines and the running state.
    void Refresh();
    QString StartFolder(const QString& line) const;

    const TVideoRow& row_;
    const TDialogs& dialogs_;
    std::function<QString()> near_;
    QLineEdit* input_;
    QLineEdit* output_;
    QPushButton* chooseInput_;
    QPushButton* chooseOutput_;
    QComboBox* codec_ = nullptr;
    QProgressBar* progress_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QFutureWatcher<TToolResult> watcher_;
    TCancel stop_;
    bool running_ = false;
    bool closeWhenStopped_ = false;
};

} // namespace pelk::app
