// The module's side of TToolsModule; the tests use it without the module.
#pragma once

#include <QPointer>

#include "tools/tools_module.h"

namespace pelk::tools {

class TWebImagesPop;

// Keeps nothing between calls except the image download dialog; settings, windows and callbacks
// come in with each call.
class TToolsModuleImpl : public TToolsModule {
public:
    void WebsiteScreenshot(const TPluginSettings& settings, const QString& page, QObject* context,
                           TFetched done) override;
    void VideoPreviewAddress(const TPluginSettings& settings, const QString& page, QObject* context,
                             TFetched done) override;
    void Fetch(const QUrl& address, QObject* context, TFetched done) override;
    void OpenPage(const TPluginSettings& settings, bool photoPage) override;
    void DownloadImages(QWidget* window) override;
    void About(QWidget* window, const TPluginSettings& settings, const app::TDialogs& dialogs) override;
    void Print(QWidget* window, const QImage& picture) override;
    void Scan(const app::TDialogs& dialogs, QObject* context, TScanned done) override;

private:
    // Becomes null by itself when the parent window deletes the dialog, so the next DownloadImages
    // makes a new one and does not use a dead pointer.
    QPointer<TWebImagesPop> downloadPop_;
};

} // namespace pelk::tools
