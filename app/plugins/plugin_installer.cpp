/*
 * Runs one installation at a time as a chain of steps driven by network signals. Start() goes
 * straight to Install() when the package file exists; otherwise it opens a temporary file and
 * requests the download, Received() appends the bytes, and DownloadEnded() commits the file and
 * hands over to Install(). Unless the object is destroyed first, a run ends in Finish(), which
 * emits the outcome. That can happen inside Start() itself, so listeners must be connected before
 * it is called.
 */
#include "app/plugins/plugin_installer.h"

#include <QDir>
#include <QFile>
#include <QNetworkReply>

#include "app/plugins/plugin_package.h"
#include "app/plugins/plugin_settings.h"

namespace pelk {

TPluginInstaller::TPluginInstaller(const TPluginSettings& settings, const QString& toolsFolder, QObject* parent)
    : QObject(parent), client_(settings), toolsFolder_(toolsFolder),
      expectedDigest_(settings.PluginsDigest)
{
}

TPluginInstaller::~TPluginInstaller()
{
    // abort() emits finished, so the connections go first; otherwise DownloadEnded() would run on
    // an object that is being destroyed.
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
    }
}

QString TPluginInstaller::PackagePath() const { return QDir(toolsFolder_).filePath(QStringLiteral("Plugins.arr")); }

QString TPluginInstaller::Message(TInstallOutcome outcome)
{
    switch (outcome) {
    case TInstallOutcome::Installed:
        return QString::fromLatin1(kInstalledMessage);
    case TInstallOutcome::DownloadFailed:
        return QString::fromLatin1(kDownloadFailedMessage);
    case TInstallOutcome::Corrupted:
        return QString::fromLatin1(kCorruptedMessage);
    case TInstallOutcome::Cancelled:
        break;
    }
    return QString();
}

void TPluginInstaller::Start()
{
    if (running_)
        return;
    running_ = true;
    // QSaveFile does not create missing folders, so this comes before the file is opened.
    QDir().mkpath(toolsFolder_);
    if (QFile::exists(PackagePath())) {
        emit progress(0, 100);
        Install();
        return;
    }
    // The bytes go to a temporary file beside the package, which becomes the
    // package only once the whole body has arrived.
    file_ = std::make_unique<QSaveFile>(PackagePath());
    writeFailed_ = false;
    if (!file_->open(QIODevice::WriteOnly)) {
        Finish(TInstallOutcome::DownloadFailed);
        return;
    }
    reply_ = client_.Request(TEndpoint::PluginPackage);
    connect(reply_, &QNetworkReply::readyRead, this, &TPluginInstaller::Received);
    connect(reply_, &QNetworkReply::downloadProgress, this,
            [this](qint64 received, qint64 total) { emit progress(received, std::max<qint64>(total, 0)); });
    connect(reply_, &QNetworkReply::finished, this, &TPluginInstaller::DownloadEnded);
}

void TPluginInstaller::Cancel()
{
    if (reply_)
        reply_->abort();
}

void TPluginInstaller::Received()
{
    const QByteArray bytes = reply_->readAll();
    // One failed or short write spoils the whole download, so the flag stays set; the reply is
    // still drained.
    if (!writeFailed_ && file_->write(bytes) != bytes.size())
        writeFailed_ = true;
}

void TPluginInstaller::DownloadEnded()
{
    // Picks up bytes left since the last readyRead, and must come before reply_ is cleared because
    // Received() reads through it.
    Received();
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    reply->deleteLater();
    if (reply->error() == QNetworkReply::OperationCanceledError) {
        file_.reset(); // discards what had arrived
        Finish(TInstallOutcome::Cancelled);
        return;
    }
    // A body shorter than announced ends in an error of its own.
    const bool complete = reply->error() == QNetworkReply::NoError &&
                          reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200 && !writeFailed_;
    // commit() is skipped for an incomplete body, and destroying an uncommitted QSaveFile drops
    // its temporary file.
    const bool saved = complete && file_->commit();
    file_.reset();
    if (!saved) {
        Finish(TInstallOutcome::DownloadFailed);
        return;
    }
    Install();
}

void TPluginInstaller::Install()
{
    if (InstallPackage(PackagePath(), toolsFolder_, expectedDigest_) == TPackageResult::Installed) {
        Finish(TInstallOutcome::Installed);
        return;
    }
    // A package that fails its check would otherwise stop every later attempt.
    QFile::remove(PackagePath());
    Finish(TInstallOutcome::Corrupted);
}

void TPluginInstaller::Finish(TInstallOutcome outcome)
{
    // Cleared before the signal so that a listener can call Start() again from its slot.
    running_ = false;
    emit finished(outcome);
}

} // namespace pelk
