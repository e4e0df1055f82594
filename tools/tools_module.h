// The tools that need Qt's network or print support or SANE live in a
// module beside the window program, loaded when one of them is first used:
// linked into the window, their libraries would cost every start several
// milliseconds. The window sees them through this interface only.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUrl>
#include <functional>

#include "app/dialogs.h"
#include "app/plugins/plugin_settings.h"

class QObject;
class QWidget;

namespace pelk::tools {

// A transfer's body, or what failed.
using TFetched = std::function<void(const QByteArray& body, const QString& error)>;
// A scanned picture, or what failed (empty when the user cancelled).
using TScanned = std::function<void(const QImage& picture, const QString& error)>;

class TToolsModule {
public:
    virtual ~TToolsModule() = default;

    // The maker's web page screenshot service: a POST of the address.
    virtual void WebsiteScreenshot(const TPluginSettings& settings, const QString& page, QObject* context,
                                   TFetched done) = 0;
    // The maker's video preview service: the address of a picture, as text.
    virtual void VideoPreviewAddress(const TPluginSettings& settings, const QString& page, QObject* context,
                                     TFetched done) = 0;
    // GET of an http or https address.
    virtual void Fetch(const QUrl& address, QObject* context, TFetched done) = 0;
    // The maker's product page, or its photo page, in the desktop's browser.
    virtual void OpenPage(const TPluginSettings& settings, bool photoPage) = 0;

    // "Download from Webpage", modal over window.
    virtual void DownloadImages(QWidget* window) = 0;
    // The about box with its update check, modal over window.
    virtual void About(QWidget* window, const TPluginSettings& settings, const app::TDialogs& dialogs) = 0;
    // The system's print dialog, then the picture on one page.
    virtual void Print(QWidget* window, const QImage& picture) = 0;
    // One page from a scanner the user picks; done follows on the window's
    // thread, the device list and the acquisition run on a worker.
    virtual void Scan(const app::TDialogs& dialogs, QObject* context, TScanned done) = 0;
};

// The module beside the program; null when it is not there.
TToolsModule* LoadToolsModule();

} // namespace pelk::tools
