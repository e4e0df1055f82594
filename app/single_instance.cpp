#include "app/single_instance.h"

#include <QDir>
#include <QLocalSocket>
#include <QLockFile>
#include <unistd.h>

namespace pelk::app {

namespace {

// The same in every copy of the program.
constexpr char kGuid[] = "{5b8e2f41-7c3a-4d96-a1e0-93f6c2d87b14}";
constexpr int kAnswerMs = 1000;

} // namespace

TSingleInstance::TSingleInstance(QString name) : name_(std::move(name)) {}

QString TSingleInstance::DefaultName()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists())
        return runtime + "/PelkViewer-" + kGuid;
    return QDir::tempPath() + "/PelkViewer-" + kGuid + "-" + QString::number(::getuid());
}

bool TSingleInstance::Claim()
{
    // Two copies starting at once must not both take over the socket.
    QLockFile lock(name_ + ".lock");
    lock.tryLock(3 * kAnswerMs);

    QLocalSocket probe;
    probe.connectToServer(name_);
    if (probe.waitForConnected(kAnswerMs)) {
        probe.write("raise\n");
        probe.waitForBytesWritten(kAnswerMs);
        probe.disconnectFromServer();
        return false;
    }
    // Nobody answers: whatever socket file is there is left from a crash.
    QLocalServer::removeServer(name_);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (server_.listen(name_))
        connect(&server_, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* s = server_.nextPendingConnection()) {
                connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
                emit RaiseRequested();
            }
        });
    // Without a server this copy still runs; it just cannot be found.
    return true;
}

} // namespace pelk::app
