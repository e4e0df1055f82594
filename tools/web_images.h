// "Download images from Webpage": one page fetched, the address of every
// `img` in it found by an HTML parser and resolved against the page and its
// `base`, and each image saved once into a folder. What comes from the web
// is hostile: only http and https, a bounded number of redirects, a time
// and a size limit per transfer, names stripped of every path part and of
// characters a file system refuses, and no file overwritten. Used by the
// viewer's dialog and by `pelk fetch-images`.
#pragma once

#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <memory>

class QNetworkReply;
class QTemporaryFile;

namespace pelk::tools {

struct TWebImageLimits {
    int MaxRedirects = 5;
    std::chrono::milliseconds TimeLimit{60000}; // a whole transfer, page or image
    qint64 MaxBytes = qint64(64) << 20;         // a page or an image
    int MaxImages = 10000;                      // the most addresses taken from one page
};

// The page's `img` addresses, resolved against the page's address and its
// first `base` with an href, without fragments, each once, sorted.
QList<QUrl> ImageAddresses(const QByteArray& html, const QUrl& page);

// The file name an address is saved under: its last path part, decoded,
// with every part before a slash or backslash dropped, without control
// characters and those that common file systems refuse, and without
// leading dots; "image" when nothing is left.
QString SafeFileName(const QUrl& address);

struct TWebImageFailure {
    QString Address;
    QString Reason;
};

struct TWebImagesReport {
    QString PageError; // the page could not be fetched; nothing else was tried
    QStringList Saved; // the files written, full paths
    QList<TWebImageFailure> Failed;
    bool Cancelled = false;
};

class TWebImages : public QObject {
    Q_OBJECT
public:
    explicit TWebImages(TWebImageLimits limits = {}, QObject* parent = nullptr);
    ~TWebImages() override;

    // Fetches the page and then each image into folder, which must exist;
    // finished follows, also when the page fails at once.
    void Start(const QString& pageAddress, const QString& folder);
    // Ends the transfer under way; finished reports Cancelled.
    void Cancel();
    bool Running() const { return running_; }

signals:
    // The page is read: total images to fetch.
    void pageRead(int total);
    // One image done, saved or failed.
    void progress(int done, int total, const QString& address);
    void finished(const pelk::tools::TWebImagesReport& report);

private:
    void Fetch(const QUrl& address);
    void Request(const QUrl& address);
    // The redirect a finished reply asks for; false when it asks for none.
    bool FollowRedirect(QString& error);
    void OpenFile();
    void Received();
    void Ended();
    void PageEnded(const QByteArray& page, const QString& error);
    void ImageEnded(const QString& error);
    void Next();
    void Finish();
    QString Failure() const;

    TWebImageLimits limits_;
    QNetworkAccessManager network_;
    QTimer deadline_;
    QPointer<QNetworkReply> reply_;
    QUrl current_;
    QString folder_;
    bool running_ = false, onPage_ = false, tooLarge_ = false, timedOut_ = false, writeFailed_ = false;
    int redirects_ = 0;
    QByteArray page_;
    std::unique_ptr<QTemporaryFile> file_;
    QList<QUrl> addresses_;
    int next_ = 0;
    TWebImagesReport report_;
};

// Moves the finished download to the first free name in folder, name
// itself or "stem (2).ext", "stem (3).ext", ...; never replaces a file.
// The path written, or empty on failure.
QString MoveToFreeName(const QString& from, const QString& folder, const QString& name);

} // namespace pelk::tools
