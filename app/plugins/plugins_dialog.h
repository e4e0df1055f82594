// "Download plugins": the ten outside programs of the plugin package with
// their authors, licences and home pages, a progress bar, and the buttons
// that close the dialog or install the package.
#pragma once

#include "app/plugins/plugin_settings.h"

#include "app/pop_dialog.h"
#include <span>

#include "app/plugins/plugin_installer.h"

class QProgressBar;
class QPushButton;

namespace pelk {

struct TPlugin {
    const char* Name;
    const char* Authors;
    const char* Licence;
    const char* HomePage;
};

// The rows the dialog lists, in its order.
std::span<const TPlugin> PluginRows();

class TPluginsPop : public app::TPopDialog {
    Q_OBJECT
public:
    TPluginsPop(const TPluginSettings& settings, const QString& toolsFolder, QWidget* parent = nullptr);

    // Shows the dialog modally; with autoStart the installation begins once
    // it is up. Called by name, across the download module's edge.
    Q_INVOKABLE void ShowModal(bool autoStart);

signals:
    void installed();

private:
    void Install();
    void Progress(qint64 received, qint64 total);
    void Finished(TInstallOutcome outcome);

    TPluginInstaller installer_;
    QProgressBar* progress_;
    QPushButton* download_;
};

} // namespace pelk
