// The requests to the maker's web endpoints: the plugin package, the
// projector program, the update check, the video page preview, the web page
// screenshot service, and the pages opened in the browser. The two hosts
// (scheme and host) come from the settings; paths and query keys are fixed.
#pragma once

#include "app/plugins/plugin_settings.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>
#include <chrono>

class QNetworkReply;

namespace pelk {

enum class TEndpoint {
    PluginPackage, // GET "/blog/Plugins.arr"
    Projector,     // GET "/blog/Projector.exe"
    UpdateCheck,   // GET "/blog/viewer_update.php?v=<version>"
    VideoPreview,  // GET "/blog/youtube_thumb.php?url=<video page>"
    WebScreenshot, // POST "/pelkeditor/index.php", form field "url" = <page>
    ProductPage,   // browser: "/blog/viewer"
    PhotoPage,     // browser: "/photo/", always over https
};

class TMakerClient : public QObject {
    Q_OBJECT
public:
    explicit TMakerClient(const TPluginSettings& settings, QObject* parent = nullptr);

    // The endpoint's address; value fills its query key (percent-encoded).
    QUrl Url(TEndpoint endpoint, const QString& value = {}) const;

    // Starts the request; the reply belongs to the caller. readTimeout ends a
    // transfer that receives nothing for that long.
    QNetworkReply* Request(TEndpoint endpoint, const QString& value = {},
                           std::chrono::milliseconds readTimeout = std::chrono::milliseconds(15000));

private:
    QNetworkAccessManager network_;
    QString mainHost_, screenshotHost_;
};

} // namespace pelk
