/*
 * Carries out tool actions that need a web service, a dialog or a scanner. Each network call
 * starts one request and passes the reply, the context object and the callback to DeliverReply.
 * Scan works in two background stages with a possible choice of device between them. The two
 * dialogs made here run modally through exec.
 */
#include "tools/tools_module_impl.h"

#include <QDesktopServices>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtConcurrent>

#include "app/plugins/maker_client.h"
#include "tools/about.h"
#include "tools/print_scan.h"
#include "tools/screenshot_services.h"
#include "tools/web_images_pop.h"

namespace pelk::tools {

namespace {

constexpr std::chrono::milliseconds kServiceTimeout{60000};

// A client that lives as long as its one request.
TMakerClient* OneRequestClient(const TPluginSettings& settings, QNetworkReply*& reply, TEndpoint endpoint,
                               const QString& value)
{
    // The client is tied to the reply and not to the caller: it is deleted when the reply is
    // destroyed, and stays for as long as the reply does.
    auto* client = new TMakerClient(settings);
    reply = client->Request(endpoint, value, kServiceTimeout);
    QObject::connect(reply, &QObject::destroyed, client, &QObject::deleteLater);
    return client;
}

} // namespace

void TToolsModuleImpl::WebsiteScreenshot(const TPluginSettings& settings, const QString& page, QObject* context,
                                         TFetched done)
{
    QNetworkReply* reply = nullptr;
    OneRequestClient(settings, reply, TEndpoint::WebScreenshot, page);
    DeliverReply(reply, context, std::move(done));
}

void TToolsModuleImpl::VideoPreviewAddress(const TPluginSettings& settings, const QString& page, QObject* context,
                                           TFetched done)
{
    QNetworkReply* reply = nullptr;
    OneRequestClient(settings, reply, TEndpoint::VideoPreview, page);
    DeliverReply(reply, context, std::move(done));
}

void TToolsModuleImpl::Fetch(const QUrl& address, QObject* context, TFetched done)
{
    // Made at the first call and kept until the process ends. It belongs to the thread of that
    // first call, so later calls have to come from the same thread.
    static QNetworkAccessManager* network = new QNetworkAccessManager;
    QNetworkRequest request(address);
    // Qt counts this time from the last bytes moved, so a slow download that keeps moving can take
    // longer than 60 seconds.
    request.setTransferTimeout(int(kServiceTimeout.count()));
    request.setMaximumRedirectsAllowed(5);
    DeliverReply(network->get(request), context, std::move(done));
}

void TToolsModuleImpl::OpenPage(const TPluginSettings& settings, bool photoPage)
{
    QDesktopServices::openUrl(TMakerClient(settings).Url(photoPage ? TEndpoint::PhotoPage : TEndpoint::ProductPage));
}

void TToolsModuleImpl::DownloadImages(QWidget* window)
{
    // Made once, so that its fields keep their values.
    if (!downloadPop_)
        downloadPop_ = new TWebImagesPop(window);
    downloadPop_->exec();
}

void TToolsModuleImpl::About(QWidget* window, const TPluginSettings& settings, const app::TDialogs& dialogs)
{
    TAboutPop about(window, settings, dialogs, [](const QUrl& url) { QDesktopServices::openUrl(url); });
    about.exec();
}

void TToolsModuleImpl::Print(QWidget* window, const QImage& picture) { PrintWithDialog(window, picture); }

// The watchers are children of context and the handlers are bound to it, so done is not called
// once context is destroyed. dialogs is held by reference and must still exist when the listing
// ends.
void TToolsModuleImpl::Scan(const app::TDialogs& dialogs, QObject* context, TScanned done)
{
    struct TListed {
        QList<TScanDevice> Devices;
        QString Error;
    };
    auto* listing = new QFutureWatcher<TListed>(context);
    QObject::connect(listing, &QFutureWatcherBase::finished, context, [listing, context, &dialogs, done] {
        // The watcher is still emitting finished here, so it is only marked for deletion; its
        // result stays readable.
        listing->deleteLater();
        const TListed listed = listing->result();
        if (listed.Devices.isEmpty()) {
            done({}, listed.Error);
            return;
        }
        QString device = listed.Devices.first().Name;
        if (listed.Devices.size() > 1) {
            QStringList labels;
            for (const TScanDevice& d : listed.Devices)
                labels.append(d.Label);
            // labels has the order of Devices, so the index serves both. A negative one is
            // reported as no picture and no error.
            const int chosen = dialogs.ChooseItem(QStringLiteral("Scan Image"), QStringLiteral("Scanner"), labels);
            if (chosen < 0) {
                done({}, {});
                return;
            }
            device = listed.Devices[chosen].Name;
        }
        struct TAcquired {
            QImage Picture;
            QString Error;
        };
        auto* acquiring = new QFutureWatcher<TAcquired>(context);
        QObject::connect(acquiring, &QFutureWatcherBase::finished, context, [acquiring, done] {
            acquiring->deleteLater();
            const TAcquired a = acquiring->result();
            done(a.Picture, a.Error);
        });
        // The handler is connected before the future is set, so a quick end is not missed. device
        // is copied because the job can outlast this handler.
        acquiring->setFuture(QtConcurrent::run([device] {
            TAcquired a;
            a.Picture = AcquirePage(device, a.Error);
            return a;
        }));
    });
    listing->setFuture(QtConcurrent::run([] {
        TListed l;
        l.Devices = ScanDevices(l.Error);
        return l;
    }));
}

} // namespace pelk::tools
