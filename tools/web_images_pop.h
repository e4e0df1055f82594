// "Download from Webpage": the page's address, the target folder with its
// "..." browser, a progress bar, and "OK" to start or "Cancel" to stop a
// run or close the dialog. A run ends with a summary of what failed.
#pragma once

#include <functional>

#include "app/pop_dialog.h"
#include "tools/web_images.h"

class QLineEdit;
class QProgressBar;

namespace pelk::tools {

class TWebImagesPop : public app::TPopDialog {
    Q_OBJECT
public:
    // report shows the run's outcome; the default is a message box.
    explicit TWebImagesPop(QWidget* parent, TWebImageLimits limits = {},
                           std::function<void(const QString&)> report = {});

    QLineEdit* Address() const { return address_; }
    QLineEdit* Folder() const { return folder_; }
    QProgressBar* Progress() const { return progress_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }
    bool Running() const { return images_.Running(); }

    void OkClick();
    void CancelClick();

    // The outcome in words: how many were saved, and each failure.
    static QString Summary(const TWebImagesReport& report);

private:
    void Finished(const TWebImagesReport& report);

    TWebImages images_;
    std::function<void(const QString&)> report_;
    QLineEdit* address_;
    QLineEdit* folder_;
    QProgressBar* progress_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

} // namespace pelk::tools
