/*
 * Downloads the images of a web page into a folder, one transfer at a time. The page is read into
 * memory and its image addresses collected; then each image goes into a temporary file that is
 * moved to a free name. Both kinds of transfer share one path: Fetch resets the flags and the
 * deadline, Request sends, Received stores, and Ended follows a redirect or passes the outcome to
 * PageEnded or ImageEnded, as onPage_ tells. Results gather in report_, which goes out through
 * finished when the run ends.
 */
#include "tools/web_images.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryFile>
#include <gumbo.h>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace pelk::tools {

namespace {

bool WebScheme(const QUrl& url)
{
    const QString s = url.scheme().toLower();
    return (s == QLatin1String("http") || s == QLatin1String("https")) && !url.host().isEmpty();
}

QString Attribute(const GumboElement& element, const char* name)
{
    const GumboAttribute* a = gumbo_get_attribute(&element.attributes, name);
    // HTML strips blanks around an address.
    return a ? QString::fromUtf8(a->value).trimmed() : QString();
}

// The first `base` with an href, and the src of every `img`, in page order.
void Walk(const GumboNode* node, QString& base, QStringList& sources)
{
    // Only these two node types carry v.element; for text or comments that union member must not
    // be read.
    if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE)
        return;
    const GumboElement& e = node->v.element;
    if (e.tag == GUMBO_TAG_BASE && base.isNull() && gumbo_get_attribute(&e.attributes, "href"))
        base = Attribute(e, "href");
    else if (e.tag == GUMBO_TAG_IMG && gumbo_get_attribute(&e.attributes, "src"))
        sources.append(Attribute(e, "src"));
    for (unsigned i = 0; i < e.children.length; ++i)
        Walk(static_cast<const GumboNode*>(e.children.data[i]), base, sources);
}

// In UTF-8 bytes, below the usual limit of 255 for a file name, so that the number MoveToFreeName
// may add still fits.
constexpr int kMaxNameBytes = 200;

// The process's file creation mask, read without changing it.
unsigned ProcessUmask()
{
    // umask() gives the mask only by setting a new one, which would affect files that other
    // threads create meanwhile. The value is octal text, hence base 8; 022 is assumed when no such
    // line can be read.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("Umask:"))
                return line.mid(6).trimmed().toUInt(nullptr, 8);
    return 022;
}

} // namespace

QList<QUrl> ImageAddresses(const QByteArray& html, const QUrl& page)
{
    GumboOutput* out = gumbo_parse_with_options(&kGumboDefaultOptions, html.constData(), size_t(html.size()));
    QString base;
    QStringList sources;
    Walk(out->root, base, sources);
    gumbo_destroy_output(&kGumboDefaultOptions, out);

    // A base may itself be relative to the page: for a page at /x/p.html, base ../img/ and source
    // 1.png lead to /img/1.png.
    const QUrl against = base.isNull() ? page : page.resolved(QUrl(base));
    std::set<QString> seen;
    QList<QUrl> addresses;
    for (const QString& s : sources) {
        if (s.isEmpty())
            continue;
        QUrl url = against.resolved(QUrl(s));
        // A fragment names a part within the same file, so a.svg#1 and a.svg#2 count as one image.
        url.setFragment({});
        if (url.isValid() && seen.insert(url.toString(QUrl::FullyEncoded)).second)
            addresses.append(url);
    }
    // The order also decides which images are kept when PageEnded cuts the list at MaxImages.
    std::sort(addresses.begin(), addresses.end(), [](const QUrl& a, const QUrl& b) {
        return a.toString(QUrl::FullyEncoded) < b.toString(QUrl::FullyEncoded);
    });
    return addresses;
}

QString SafeFileName(const QUrl& address)
{
    QString name = address.fileName(QUrl::FullyDecoded);
    // Decoding can bring out separators that were escaped in the address, so only what follows the
    // last one is kept: a\b.png becomes b.png.
    name = name.mid(std::max(name.lastIndexOf('/'), name.lastIndexOf('\\')) + 1);
    QString kept;
    for (QChar c : name)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F && !QStringLiteral("<>:\"|?*").contains(c))
            kept += c;
    while (kept.startsWith('.'))
        kept.remove(0, 1);
    kept = kept.trimmed();
    // Long names are cut before the extension, on a character's edge.
    while (kept.toUtf8().size() > kMaxNameBytes) {
        const qsizetype dot = kept.lastIndexOf('.');
        // A dot fewer than 16 places from the end starts an extension, and the character before it
        // goes; otherwise the last character goes. A name of 204 ASCII characters ending in .png
        // loses the four before the dot.
        const qsizetype cut = dot > 0 && kept.size() - dot < 16 ? dot - 1 : kept.size() - 1;
        kept.remove(cut, 1);
    }
    return kept.isEmpty() ? QStringLiteral("image") : kept;
}

QString MoveToFreeName(const QString& from, const QString& folder, const QString& name)
{
    const QFileInfo info(name);
    // a.tar.gz splits into a.tar and gz, so the second try is a.tar (2).gz.
    const QString stem = info.completeBaseName().isEmpty() ? name : info.completeBaseName();
    const QString suffix = info.completeBaseName().isEmpty() || info.suffix().isEmpty() ? QString() : "." + info.suffix();
    const QDir dir(folder);
    const QByteArray source = QFile::encodeName(from);
    for (int n = 1; n < 10000; ++n) {
        const QString target =
            dir.filePath(n == 1 ? name : QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(suffix));
        const QByteArray to = QFile::encodeName(target);
        // Never onto an existing name, a link included, also not one made
        // after any check of ours: the kernel refuses it in the move itself.
        if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
            return target;
        if (errno == EINVAL || errno == ENOSYS) {
            // A file system without that rename: a hard link refuses an
            // existing name as well.
            if (::link(source.constData(), to.constData()) == 0) {
                ::unlink(source.constData());
                return target;
            }
        }
        // After a failed link, errno is the link's own. Only a taken name leads on to the next
        // number; another error ends the search with an empty result.
        if (errno != EEXIST)
            return {};
    }
    return {};
}

TWebImages::TWebImages(TWebImageLimits limits, QObject* parent) : QObject(parent), limits_(limits), deadline_(this)
{
    deadline_.setSingleShot(true);
    // The flag is set before the abort, because the abort makes the reply finish and Ended then
    // asks for the reason.
    connect(&deadline_, &QTimer::timeout, this, [this] {
        timedOut_ = true;
        if (reply_)
            reply_->abort();
    });
}

TWebImages::~TWebImages()
{
    // Disconnected first, since abort emits finished and Ended must not run on an object being
    // destroyed.
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
        reply_->deleteLater();
    }
}

void TWebImages::Start(const QString& pageAddress, const QString& folder)
{
    if (running_)
        return;
    running_ = true;
    report_ = {};
    folder_ = folder;
    addresses_.clear();
    next_ = 0;
    const QUrl page(pageAddress.trimmed());
    if (!page.isValid() || !WebScheme(page)) {
        report_.PageError = QStringLiteral("Invalid URL: ") + pageAddress;
        // Not from inside Start: the caller may connect or wait afterwards.
        QMetaObject::invokeMethod(this, &TWebImages::Finish, Qt::QueuedConnection);
        return;
    }
    onPage_ = true;
    page_.clear();
    Fetch(page);
}

void TWebImages::Cancel()
{
    if (!running_)
        return;
    // Between two transfers there is no reply to abort; the flag is then seen by Next, which ends
    // the run.
    report_.Cancelled = true;
    if (reply_)
        reply_->abort();
}

void TWebImages::Fetch(const QUrl& address)
{
    current_ = address;
    // Flags and deadline are set here and not in Request, so all redirects of one address share
    // one time limit.
    tooLarge_ = timedOut_ = writeFailed_ = false;
    redirects_ = 0;
    deadline_.start(limits_.TimeLimit);
    Request(address);
}

void TWebImages::Request(const QUrl& address)
{
    QNetworkRequest request(address);
    // Each hop is checked here: its scheme, and how many there were.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("PelkViewer"));
    reply_ = network_.get(request);
    connect(reply_, &QNetworkReply::metaDataChanged, this, [this] {
        // A missing length reads as 0 and passes; Received then counts the bytes that really come
        // in.
        if (reply_->header(QNetworkRequest::ContentLengthHeader).toLongLong() > limits_.MaxBytes) {
            tooLarge_ = true;
            reply_->abort();
        }
    });
    connect(reply_, &QNetworkReply::readyRead, this, &TWebImages::Received);
    connect(reply_, &QNetworkReply::finished, this, &TWebImages::Ended);
}

bool TWebImages::FollowRedirect(QString& error)
{
    const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray location = reply_->rawHeader("Location");
    if (status < 300 || status > 399 || location.isEmpty() || reply_->error() != QNetworkReply::NoError)
        return false;
    // Location may be relative, so it is resolved against the address just asked. Returning false
    // with error set means a refused redirect; false alone means there is none to follow.
    const QUrl to = reply_->url().resolved(QUrl::fromEncoded(location));
    if (!WebScheme(to))
        error = QStringLiteral("redirected to %1, which is neither http nor https").arg(to.toString());
    else if (redirects_ >= limits_.MaxRedirects)
        error = QStringLiteral("more than %1 redirects").arg(limits_.MaxRedirects);
    else {
        // Counted after the check above: with a limit of 5, five hops are followed and the sixth
        // is refused.
        ++redirects_;
        reply_->deleteLater();
        Request(to);
        return true;
    }
    return false;
}

void TWebImages::Received()
{
    if (!reply_ || !reply_->isOpen() || tooLarge_ || writeFailed_)
        return;
    // A redirect's own body is not the image.
    const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 300 && status <= 399) {
        reply_->readAll();
        return;
    }
    const QByteArray bytes = reply_->readAll();
    const qint64 had = onPage_ ? page_.size() : (file_ ? file_->size() : 0);
    if (had + bytes.size() > limits_.MaxBytes) {
        tooLarge_ = true;
        // abort can run Ended, and even start the next image, before it returns, so nothing of
        // this transfer may be touched after it.
        reply_->abort();
        return;
    }
    if (onPage_) {
        page_ += bytes;
        return;
    }
    if (!file_)
        OpenFile();
    if (writeFailed_ || file_->write(bytes) != bytes.size()) {
        writeFailed_ = true;
        reply_->abort();
    }
}

void TWebImages::OpenFile()
{
    // Made in the target folder itself, so the later move stays within one file system. The mode
    // set below is 0666 without the mask's bits: 0644 for a mask of 022.
    file_ = std::make_unique<QTemporaryFile>(QDir(folder_).filePath(QStringLiteral(".pelk-download-XXXXXX")));
    // A saved image gets the mode any new file would, not the temporary's.
    if (!file_->open() || ::fchmod(file_->handle(), 0666 & ~mode_t(ProcessUmask())) != 0)
        writeFailed_ = true;
}

QString TWebImages::Failure() const
{
    // The flags come first, since after an abort the reply holds only a general cancel error.
    // ImageEnded calls this when reply_ is null, but only with writeFailed_ set, so it returns
    // before reply_ is used.
    if (tooLarge_)
        return QStringLiteral("larger than %1 bytes").arg(limits_.MaxBytes);
    if (timedOut_)
        return QStringLiteral("not received within %1 seconds").arg(limits_.TimeLimit.count() / 1000.0);
    if (writeFailed_)
        return QStringLiteral("could not be written into %1").arg(QDir::toNativeSeparators(folder_));
    if (reply_->error() != QNetworkReply::NoError)
        return reply_->errorString();
    const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 300)
        return QStringLiteral("the server answered %1").arg(status);
    return {};
}

void TWebImages::Ended()
{
    Received();
    QString error;
    if (!report_.Cancelled && !tooLarge_ && !timedOut_ && FollowRedirect(error))
        return;
    deadline_.stop();
    if (error.isEmpty())
        error = report_.Cancelled ? QStringLiteral("cancelled") : Failure();
    reply_->deleteLater();
    const QUrl finalUrl = reply_->url();
    reply_ = nullptr;
    if (onPage_) {
        // Relative image addresses count from where the page was found after redirects.
        current_ = finalUrl;
        PageEnded(page_, error);
    } else
        ImageEnded(error);
}

void TWebImages::PageEnded(const QByteArray& page, const QString& error)
{
    onPage_ = false;
    if (!error.isEmpty()) {
        report_.PageError = QStringLiteral("%1: %2").arg(current_.toString(), error);
        Finish();
        return;
    }
    // page is page_ itself, so page_ is cleared only after it has been parsed.
    addresses_ = ImageAddresses(page, current_);
    page_.clear();
    if (addresses_.size() > limits_.MaxImages) {
        for (qsizetype i = limits_.MaxImages; i < addresses_.size(); ++i)
            report_.Failed.append({addresses_[i].toString(), QStringLiteral("more than %1 images on the page")
                                                                 .arg(limits_.MaxImages)});
        addresses_.resize(limits_.MaxImages);
    }
    emit pageRead(int(addresses_.size()));
    Next();
}

void TWebImages::ImageEnded(const QString& error)
{
    const QString address = addresses_[next_].toString();
    if (error.isEmpty() && !file_)
        OpenFile(); // nothing received: an empty file still is the image
    QString failure = error.isEmpty() && writeFailed_ ? Failure() : error;
    if (failure.isEmpty()) {
        file_->close();
        const QString saved = MoveToFreeName(file_->fileName(), folder_, SafeFileName(addresses_[next_]));
        if (saved.isEmpty())
            failure = QStringLiteral("could not be written into %1").arg(QDir::toNativeSeparators(folder_));
        else {
            // The file now has its final name, so the temporary's destructor must not remove
            // anything.
            file_->setAutoRemove(false);
            report_.Saved.append(saved);
        }
    }
    file_.reset(); // removes what was not saved
    // An image cut off by a cancel is not listed as failed.
    if (!failure.isEmpty() && !report_.Cancelled)
        report_.Failed.append({address, failure});
    ++next_;
    emit progress(next_, int(addresses_.size()), address);
    if (report_.Cancelled) {
        Finish();
        return;
    }
    Next();
}

void TWebImages::Next()
{
    if (report_.Cancelled || next_ >= addresses_.size()) {
        Finish();
        return;
    }
    const QUrl address = addresses_[next_];
    if (!WebScheme(address)) {
        report_.Failed.append({address.toString(), QStringLiteral("neither http nor https")});
        ++next_;
        emit progress(next_, int(addresses_.size()), address.toString());
        // Queued, so that a page of many such addresses does not recurse.
        QMetaObject::invokeMethod(this, &TWebImages::Next, Qt::QueuedConnection);
        return;
    }
    Fetch(address);
}

void TWebImages::Finish()
{
    // running_ is cleared before the signal and the report sent as a copy, so that a connected
    // slot can call Start, which resets report_.
    running_ = false;
    const TWebImagesReport report = report_;
    emit finished(report);
}

} // namespace pelk::tools
