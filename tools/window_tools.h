// The window's side of the secondary tools: the command handlers of
// screenshots, the web page image download, print and scan, file
// associations, the about box and the maker's pages. What needs the
// network, print support or SANE runs in the tools module, loaded on first
// use; the captures and the scan come back as unsaved pictures.
#pragma once

#include <QImage>
#include <QObject>
#include <functional>

#include "app/dialogs.h"
#include "app/plugins/plugin_settings.h"

class QWidget;

namespace pelk::tools {

class TAssociationsPop;
class TDesktopCapture;
class TToolsModule;

inline constexpr char kUnsupportedProtocolMessage[] = "Unsupported protocol. Supported are https:// and http://";
inline constexpr char kCaptureFailedMessage[] = "Eror";
inline constexpr char kNoToolsModuleMessage[] = "The tools module is not installed beside the program.";

// What the tools need of the window.
struct TToolsHost {
    QWidget* Window = nullptr;
    const app::TDialogs* Dialogs = nullptr;
    const TPluginSettings* Plugins = nullptr;
    std::function<QImage()> Picture;        // the shown picture; null when none is loaded
    std::function<bool()> AskSaveChanges;   // false: the user keeps the changes and the command stops
    std::function<void(const QImage&)> ShowUnsaved; // a picture without a file of its own
};

class TWindowTools : public QObject {
    Q_OBJECT
public:
    explicit TWindowTools(TToolsHost host, QObject* parent = nullptr);
    ~TWindowTools() override;

    // The module used from now on, instead of the one beside the program.
    void SetModule(TToolsModule* module) { module_ = module; }

    void DesktopScreenshot1Click();
    void WebsiteScreenshot1Click();
    void YoutubeScreenshot1Click();
    void DownloadImages1Click();
    void PrintImage1Click();
    void ScanImage1Click();
    void RegisterFormats1Click();
    void About1Click();
    void Website1Click();
    void RoyaltyFreeImages1Click();

    // A capture or a scan is on its way.
    bool Busy() const { return busy_; }
    TAssociationsPop* AssociationsPop();

private:
    TToolsModule* Module();
    // The answer to the address question; empty when nothing is to be sent.
    QString AskAddress(const QString& title);
    void Captured(const QImage& picture, const QString& error);
    void OpenMakerPage(bool photoPage);
    void ShowBytes(const QByteArray& body, bool png);

    TToolsHost host_;
    TToolsModule* module_ = nullptr;
    TDesktopCapture* capture_;
    TAssociationsPop* associationsPop_ = nullptr;
    bool busy_ = false;
};

} // namespace pelk::tools
