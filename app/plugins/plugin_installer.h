// Installing the plugin package: "Plugins.arr" in the tools folder is
// downloaded from the maker's site unless it is already there, checked and
// unpacked. A download that fails or ends early leaves no package file, so
// the next attempt downloads again; so does a package that fails its check.
#pragma once

#include "app/plugins/plugin_settings.h"

#include <QObject>
#include <QPointer>
#include <QSaveFile>
#include <memory>

#include "app/plugins/maker_client.h"

class QNetworkReply;

namespace pelk {

inline constexpr char kDownloadFailedMessage[] = "Could not connect to the server. Try again later";
inline constexpr char kCorruptedMessage[] = "Archive is corrupted";
inline constexpr char kInstalledMessage[] = "Plugins installed";

enum class TInstallOutcome { Installed, DownloadFailed, Corrupted, Cancelled };

class TPluginInstaller : public QObject {
    Q_OBJECT
public:
    TPluginInstaller(const TPluginSettings& settings, const QString& toolsFolder, QObject* parent = nullptr);
    ~TPluginInstaller() override;

    QString PackagePath() const;
    bool Running() const { return running_; }

    // Begins an installation; finished follows, also when it fails at once.
    void Start();
    // Stops a download that is under way; finished reports Cancelled.
    void Cancel();

    // The message shown for an outcome; empty for Cancelled.
    static QString Message(TInstallOutcome outcome);

signals:
    // While downloading: bytes so far and the announced size (0 until known).
    void progress(qint64 received, qint64 total);
    void finished(pelk::TInstallOutcome outcome);

private:
    void Received();
    void DownloadEnded();
    void Install();
    void Finish(TInstallOutcome outcome);

    TMakerClient client_;
    QString toolsFolder_, expectedDigest_;
    QPointer<QNetworkReply> reply_;
    std::unique_ptr<QSaveFile> file_;
    bool running_ = false, writeFailed_ = false;
};

} // namespace pelk
