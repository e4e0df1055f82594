/*
 * Builds the address of each web endpoint from a fixed table and sends the requests. Url joins the
 * host from the settings with the row's path and, for Get rows, a query. Request uses that address
 * and either fetches it or posts the value as a form. Both find their row through Row, so an
 * endpoint's behaviour is changed in the table, apart from the scheme of PhotoPage.
 */
#include "app/plugins/maker_client.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>

#include "app/plugins/plugin_settings.h"

namespace pelk {

namespace {

enum class THost { Main, Screenshot };
enum class TMethod { Get, PostForm, Browser };

// A PostForm row needs a Key, since Request puts it into the body without testing for null.
struct TEndpointRow {
    TEndpoint Endpoint;
    THost Host;
    TMethod Method;
    const char* Path;
    const char* Key; // the query key or form field that carries the value; null for none
};

// Rows are found by their Endpoint value, so their order is free except for the first, which Row
// falls back to. A new TEndpoint value needs a row here.
const TEndpointRow kEndpoints[] = {
    {TEndpoint::PluginPackage, THost::Main, TMethod::Get, "/blog/Plugins.arr", nullptr},
    {TEndpoint::Projector, THost::Main, TMethod::Get, "/blog/Projector.exe", nullptr},
    {TEndpoint::UpdateCheck, THost::Main, TMethod::Get, "/blog/viewer_update.php", "v"},
    {TEndpoint::VideoPreview, THost::Main, TMethod::Get, "/blog/youtube_thumb.php", "url"},
    {TEndpoint::WebScreenshot, THost::Screenshot, TMethod::PostForm, "/pelkeditor/index.php", "url"},
    {TEndpoint::ProductPage, THost::Main, TMethod::Browser, "/blog/viewer", nullptr},
    {TEndpoint::PhotoPage, THost::Main, TMethod::Browser, "/photo/", nullptr},
};

const TEndpointRow& Row(TEndpoint endpoint)
{
    for (const TEndpointRow& row : kEndpoints)
        if (row.Endpoint == endpoint)
            return row;
    return kEndpoints[0];
}

// key=value with every reserved character of the value percent-encoded, so
// that an address with its own query stays one value.
QByteArray EncodedPair(const char* key, const QString& value)
{
    // "a?b=c&d" is encoded as "a%3Fb%3Dc%26d", so its own separators cannot split the query or
    // form.
    return QByteArray(key) + '=' + QUrl::toPercentEncoding(value);
}

} // namespace

// The hosts are copied here, so later changes to the settings do not reach an existing client.
TMakerClient::TMakerClient(const TPluginSettings& settings, QObject* parent)
    : QObject(parent), mainHost_(settings.MainHost),
      screenshotHost_(settings.ScreenshotHost)
{
}

QUrl TMakerClient::Url(TEndpoint endpoint, const QString& value) const
{
    const TEndpointRow& row = Row(endpoint);
    QUrl url(row.Host == THost::Main ? mainHost_ : screenshotHost_);
    // Replaces whatever scheme the configured host has, for this endpoint alone.
    if (endpoint == TEndpoint::PhotoPage)
        url.setScheme(QStringLiteral("https"));
    url.setPath(QString::fromLatin1(row.Path));
    // A PostForm value stays out of the address and travels in the body. UpdateCheck with "1.2"
    // ends in "?v=1.2"; an endpoint without a key ignores the value.
    if (row.Key && row.Method == TMethod::Get)
        url.setQuery(QString::fromLatin1(EncodedPair(row.Key, value)), QUrl::StrictMode);
    return url;
}

// The reply comes from network_, so the client has to live until the transfer is done.
QNetworkReply* TMakerClient::Request(TEndpoint endpoint, const QString& value, std::chrono::milliseconds readTimeout)
{
    const TEndpointRow& row = Row(endpoint);
    QNetworkRequest request(Url(endpoint, value));
    request.setTransferTimeout(int(readTimeout.count()));
    // Browser rows would also be fetched with GET here; for opening a page, Url alone gives the
    // address.
    if (row.Method != TMethod::PostForm)
        return network_.get(request);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    return network_.post(request, EncodedPair(row.Key, value));
}

} // namespace pelk
