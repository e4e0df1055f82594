#include "app/single_instance.h"

#include <QFile>
#include <QLocalSocket>
#include <QLockFile>
#include <memory>

#include "app/instance_channel.h"

namespace pelk::app {

TSingleInstance::TSingleInstance(QString name) : name_(std::move(name)) {}

QString TSingleInstance::DefaultName() { return QFile::decodeName(InstanceSocketPath().c_str()); }

bool TSingleInstance::Claim(const std::string& request)
{
    // Two copies starting at once must not both take over the socket.
    QLockFile lock(name_ + ".lock");
    lock.tryLock(kHandOverTimeoutMs);
    if (HandOver(QFile::encodeName(name_).toStdString(), request, kHandOverTimeoutMs))
        return false;
    // Nobody answers: whatever socket file is there is left from a crash.
    QLocalServer::removeServer(name_);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (server_.listen(name_))
        connect(&server_, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* s = server_.nextPendingConnection())
                Serve(s);
        });
    // Without a server this copy still runs; it just cannot be found.
    return true;
}

void TSingleInstance::Release() { server_.close(); }

void TSingleInstance::Serve(QLocalSocket* socket)
{
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    auto pending = std::make_shared<QByteArray>();
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, pending] {
        pending->append(socket->readAll());
        const qsizetype end = pending->indexOf(kMessageEnd);
        if (end < 0) {
            // No start sends more than a path; anything longer is no request.
            if (pending->size() > 65536)
                socket->abort();
            return;
        }
        const std::optional<std::string> file = RequestedFile(pending->left(end).toStdString());
        if (!file) {
            socket->abort();
            return;
        }
        // Taken: the other start may end now, before the window asks anything.
        socket->write(QByteArray(kTakenAnswer) + kMessageEnd);
        socket->flush();
        const QString name = QFile::decodeName(file->c_str());
        QMetaObject::invokeMethod(
            this,
            [this, name] {
                if (name.isEmpty())
                    emit RaiseRequested();
                else
                    emit OpenRequested(name);
            },
            Qt::QueuedConnection);
    });
}

} // namespace pelk::app
