/*
 * Fetches the projector into memory with one self-deleting object per download. The size limit is
 * applied to the announced length, to the bytes as they arrive and to the remainder at the end,
 * and going over it aborts the reply. An abort also emits finished, so success, failure and
 * refusal all meet in Ended(), which calls done once.
 */
#include "app/plugins/projector_download.h"

#include <QNetworkReply>
#include <QPointer>

#include "app/plugins/maker_client.h"
#include "tools/screen_saver.h"

namespace pelk {

namespace {

class TProjectorDownload : public QObject {
public:
    TProjectorDownload(const TPluginSettings& settings, QObject* context, TProjectorDone done)
        : QObject(context), client_(settings), done_(std::move(done))
    {
        reply_ = client_.Request(TEndpoint::Projector);
        // A reply without a Content-Length reads as 0 here and passes; the check on arriving bytes
        // then sets the limit.
        connect(reply_, &QNetworkReply::metaDataChanged, this, [this] {
            if (reply_->header(QNetworkRequest::ContentLengthHeader).toLongLong() > kMaxProjectorSize)
                reply_->abort();
        });
        connect(reply_, &QNetworkReply::readyRead, this, [this] {
            if (body_.size() + reply_->bytesAvailable() > kMaxProjectorSize) {
                // Ended() can run inside abort() and clear reply_, so nothing may use reply_ after
                // this.
                reply_->abort();
                return;
            }
            body_ += reply_->readAll();
        });
        connect(reply_, &QNetworkReply::finished, this, &TProjectorDownload::Ended);
    }

    ~TProjectorDownload() override
    {
        // Disconnecting first keeps abort() from reaching Ended(), so done is not called after a
        // deletion.
        if (reply_) {
            reply_->disconnect(this);
            reply_->abort();
        }
    }

private:
    void Ended()
    {
        QNetworkReply* reply = reply_;
        reply_ = nullptr;
        // Deleted later because this runs inside the reply's own signal.
        reply->deleteLater();
        // A body shorter than announced ends in an error of its own.
        const bool whole = reply->error() == QNetworkReply::NoError &&
                           reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
        if (whole && body_.size() + reply->bytesAvailable() <= kMaxProjectorSize)
            body_ += reply->readAll();
        else
            body_.clear();
        // The callback and the result move to locals and done runs last, so it may delete the
        // context, and this object with it. An empty body is reported as none.
        const TProjectorDone done = std::move(done_);
        const std::optional<QByteArray> projector =
            whole && !body_.isEmpty() ? std::optional(std::move(body_)) : std::nullopt;
        deleteLater();
        done(projector);
    }

    TMakerClient client_;
    QPointer<QNetworkReply> reply_;
    QByteArray body_;
    TProjectorDone done_;
};

} // namespace

// The object deletes itself after done has run, so the caller must not keep the plain pointer
// beyond that.
QObject* DownloadProjector(const TPluginSettings& settings, QObject* context, TProjectorDone done)
{
    return new TProjectorDownload(settings, context, std::move(done));
}

} // namespace pelk
