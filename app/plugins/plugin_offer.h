// The one-time offer to install the plugin package, ten seconds after the
// main window was made (once the settings name the maker's host and the
// package's digest), and the "Download plugins" dialog it leads to. The
// main window owns one, calls start() when it is created, and ShowDialog()
// from its "Download Plugins" menu entry.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

#include "app/plugins/plugin_settings.h"

class QDialog;
class QWidget;

namespace pelk {

inline constexpr int kPluginOfferDelayMs = 10000;

// Makes the "Download plugins" dialog (a TPluginsPop); null when it cannot.
using TPluginsDialogMaker = std::function<QDialog*(const TPluginSettings&, const QString& toolsFolder, QWidget*)>;

// The download, the installation and the maker's endpoints live in a module
// beside the window program, loaded with the first dialog: Qt's network
// library and the eight it brings would cost every start 3 ms.
TPluginsDialogMaker DownloadModule();
inline constexpr char kPluginOfferQuestion[] = "Do you want to install free plugins and have more features?";

class TPluginOffer : public QObject {
    Q_OBJECT
public:
    // window is the dialogs' parent; alreadyAsked is the "PluginsAsk"
    // setting; the tools folder is the one beside the program unless given.
    TPluginOffer(const TPluginSettings& settings, bool alreadyAsked, QWidget* window, const QString& toolsFolder = {},
                 TPluginsDialogMaker makeDialog = DownloadModule());

    // Arms the one-shot offer timer.
    void start();
    // The dialog, modal over the window; autoStart begins the installation.
    void ShowDialog(bool autoStart);

signals:
    // The offer has been made: the window keeps "PluginsAsk" set from now on.
    void offerMade();
    // The package has been unpacked: menus that depend on a tool can refresh.
    void pluginsInstalled();

private:
    void Offer();

    TPluginSettings settings_;
    bool asked_;
    QWidget* window_;
    QString toolsFolder_;
    QTimer timer_;
    TPluginsDialogMaker makeDialog_;
    QDialog* dialog_ = nullptr; // made on first use, owned by the window
};

} // namespace pelk
