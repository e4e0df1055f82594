#include "tools/screenshot_services.h"

#include <QNetworkReply>
#include <memory>

namespace pelk::tools {

void DeliverReply(QNetworkReply* reply, QObject* context, TFetched done, qint64 limit)
{
    auto tooLarge = std::make_shared<bool>(false);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, limit, tooLarge](qint64 received, qint64) {
        if (received > limit && !*tooLarge) {
            *tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, reply,
                     [reply, guard = QPointer<QObject>(context), done = std::move(done), limit, tooLarge] {
                         reply->deleteLater();
                         if (!guard)
                             return;
                         const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                         if (*tooLarge)
                             done({}, QStringLiteral("The answer is larger than %1 bytes.").arg(limit));
                         else if (reply->error() != QNetworkReply::NoError)
                             done({}, reply->errorString());
                         else if (status >= 300)
                             done({}, QStringLiteral("The server answered %1.").arg(status));
                         else
                             done(reply->readAll(), {});
                     });
}

} // namespace pelk::tools
