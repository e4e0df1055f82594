/*
 * Captures the screen in steps driven by the event loop. Start hides the window and starts
 * settle_, whose timeout runs Capture; that either grabs at once or sends a portal request and
 * returns. The portal's answer, a failed call or the deadline then ends the run. These paths meet
 * in Finish, which resets the state, shows the window and calls done. A late signal sees from
 * running_ and requestPath_ that its capture is over.
 */
#include "tools/screenshot.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QGuiApplication>
#include <QPixmap>
#include <QRandomGenerator>
#include <QScreen>
#include <QUrl>
#include <QWidget>

namespace pelk::tools {

namespace {

// Time for the window to leave the screen and for what it covered to be
// drawn again.
constexpr int kSettleMs = 400;
// The portal may ask the user first.
constexpr int kPortalTimeLimitMs = 120000;
// The call itself only starts the request.
constexpr int kPortalCallMs = 10000;

constexpr char kPortalService[] = "org.freedesktop.portal.Desktop";
constexpr char kPortalPath[] = "/org/freedesktop/portal/desktop";
constexpr char kRequestInterface[] = "org.freedesktop.portal.Request";

bool OnWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

} // namespace

TDesktopCapture::TDesktopCapture(QObject* parent) : QObject(parent), settle_(this), portalDeadline_(this)
{
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMs);
    connect(&settle_, &QTimer::timeout, this, &TDesktopCapture::Capture);
    portalDeadline_.setSingleShot(true);
    portalDeadline_.setInterval(kPortalTimeLimitMs);
    connect(&portalDeadline_, &QTimer::timeout, this,
            [this] { Finish({}, QStringLiteral("The desktop did not hand over the screenshot.")); });
}

// A call during a running capture is dropped, and its done is never called. window must not be
// null.
void TDesktopCapture::Start(QWidget* window, TCaptured done)
{
    if (running_)
        return;
    running_ = true;
    window_ = window;
    done_ = std::move(done);
    window->hide();
    settle_.start();
}

void TDesktopCapture::Capture()
{
    if (OnWayland()) {
        CaptureThroughPortal();
        return;
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    const QImage picture = screen ? screen->grabWindow(0).toImage() : QImage();
    Finish(picture, picture.isNull() ? QStringLiteral("The screen could not be captured.") : QString());
}

void TDesktopCapture::CaptureThroughPortal()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        Finish({}, QStringLiteral("The screen could not be captured: no session bus."));
        return;
    }
    // The request's path is known before the call, so that its answer
    // cannot come before we listen for it.
    const QString token = QStringLiteral("pelk%1").arg(QRandomGenerator::global()->generate());
    // The portal forms the request path from the caller's unique bus name, without the colon and
    // with dots as underscores: :1.42 with token pelk7 gives
    // /org/freedesktop/portal/desktop/request/1_42/pelk7.
    QString sender = bus.baseService().mid(1);
    sender.replace('.', '_');
    requestPath_ = QStringLiteral("%1/request/%2/%3").arg(QLatin1String(kPortalPath), sender, token);
    bus.connect(QLatin1String(kPortalService), requestPath_, QLatin1String(kRequestInterface),
                QStringLiteral("Response"), this, SLOT(PortalResponse(uint, QVariantMap)));
    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(kPortalService), QLatin1String(kPortalPath),
                                                       QStringLiteral("org.freedesktop.portal.Screenshot"),
                                                       QStringLiteral("Screenshot"));
    call << QString() << QVariantMap{{QStringLiteral("handle_token"), token}, {QStringLiteral("interactive"), false}};
    // Not waited for: the window's thread goes on while the portal answers.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kPortalCallMs), this);
    // The portal's response can arrive before this reply to the call. Finish has then cleared
    // requestPath_, and a newer capture would have set another path, so comparing with the
    // captured copy keeps an old reply from ending the new capture or starting its deadline.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, path = requestPath_](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        if (!running_ || requestPath_ != path)
            return; // answered already, or given up
        if (w->isError())
            Finish({}, QStringLiteral("The screen could not be captured: %1").arg(w->error().message()));
        else
            portalDeadline_.start();
    });
}

void TDesktopCapture::PortalResponse(uint response, const QVariantMap& results)
{
    if (!running_)
        return;
    // Response 1 means that the user cancelled: done then gets a null picture with an empty error,
    // which tells it apart from a failure.
    if (response != 0) {
        Finish({}, response == 1 ? QString() : QStringLiteral("The screen could not be captured."));
        return;
    }
    const QUrl uri(results.value(QStringLiteral("uri")).toString());
    const QImage picture(uri.toLocalFile());
    Finish(picture, picture.isNull() ? QStringLiteral("The screenshot could not be read.") : QString());
}

void TDesktopCapture::Finish(const QImage& picture, const QString& error)
{
    portalDeadline_.stop();
    // Only a portal capture has a path. Each request has its own, so its subscription is dropped
    // here, or they would pile up with every capture.
    if (!requestPath_.isEmpty()) {
        QDBusConnection::sessionBus().disconnect(QLatin1String(kPortalService), requestPath_,
                                                 QLatin1String(kRequestInterface), QStringLiteral("Response"), this,
                                                 SLOT(PortalResponse(uint, QVariantMap)));
        requestPath_.clear();
    }
    running_ = false;
    // A window deleted during the capture reads as null through the QPointer and is skipped; done
    // is still called.
    if (window_) {
        window_->show();
        window_->raise();
        window_->activateWindow();
    }
    // Moved out and cleared before the call, with running_ already false, so that done may call
    // Start again without its new callback being wiped out.
    TCaptured done = std::move(done_);
    done_ = nullptr;
    if (done)
        done(picture, error);
}

} // namespace pelk::tools
