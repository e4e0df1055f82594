/*
 * Turns the signals of one network reply into a single call of done. The size and time limits both
 * record their reason in the shared cut and abort the reply, and the finished handler picks its
 * message from that. The timer and the connections belong to the reply, so deleting it ends them
 * too.
 */
#include "tools/screenshot_services.h"

#include <QNetworkReply>
#include <QTimer>
#include <memory>

namespace pelk::tools {

// The reply must not have emitted finished yet, or done is never called.
void DeliverReply(QNetworkReply* reply, QObject* context, TFetched done, qint64 limit,
                  std::chrono::milliseconds timeLimit)
{
    enum class TCut { None, TooLarge, TooSlow };
    auto cut = std::make_shared<TCut>(TCut::None);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, limit, cut](qint64 received, qint64) {
        if (received > limit && *cut == TCut::None) {
            *cut = TCut::TooLarge;
            // This emits finished at once, so cut has to be set first.
            reply->abort();
        }
    });
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, [reply, cut] {
        if (*cut == TCut::None) {
            *cut = TCut::TooSlow;
            reply->abort();
        }
    });
    deadline->start(timeLimit);
    QObject::connect(reply, &QNetworkReply::finished, reply,
                     [reply, guard = QPointer<QObject>(context), done = std::move(done), limit, timeLimit, cut] {
                         reply->deleteLater();
                         if (!guard)
                             return;
                         const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                         // The cuts are tested before the reply's own error, since an aborted
                         // reply carries one too and its text would hide the reason.
                         if (*cut == TCut::TooLarge)
                             done({}, QStringLiteral("The answer is larger than %1 bytes.").arg(limit));
                         else if (*cut == TCut::TooSlow)
                             done({}, QStringLiteral("The answer did not come within %1 seconds.")
                                          .arg(timeLimit.count() / 1000.0));
                         else if (reply->error() != QNetworkReply::NoError)
                             done({}, reply->errorString());
                         else if (status >= 300)
                             done({}, QStringLiteral("The server answered %1.").arg(status));
                         else
                             done(reply->readAll(), {});
                     });
}

} // namespace pelk::tools
