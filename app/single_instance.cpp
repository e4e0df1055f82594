#include "app/single_instance.h"

#include <QFile>
#include <QLockFile>
#include <QSocketNotifier>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

#include "app/instance_channel.h"

namespace pelk::app {

TSingleInstance::TSingleInstance(QString name) : name_(std::move(name)) {}

TSingleInstance::~TSingleInstance() { Release(); }

QString TSingleInstance::DefaultName() { return QFile::decodeName(InstanceSocketPath().c_str()); }

bool TSingleInstance::Claim(const std::string& request)
{
    // Two copies starting at once must not both take over the socket.
    QLockFile lock(name_ + ".lock");
    lock.tryLock(kHandOverTimeoutMs);
    const std::string path = QFile::encodeName(name_).toStdString();
    if (HandOver(path, request, kHandOverTimeoutMs))
        return false;
    // Nobody answers: whatever socket file is there is left from a crash.
    listener_ = Listen(path);
    if (listener_ >= 0) {
        waiting_ = new QSocketNotifier(listener_, QSocketNotifier::Read, this);
        connect(waiting_, &QSocketNotifier::activated, this, [this] {
            for (int connection; (connection = Accept(listener_)) >= 0;)
                Serve(connection);
        });
    }
    // Without a socket this copy still runs; it just cannot be found.
    return true;
}

void TSingleInstance::Release()
{
    if (listener_ < 0)
        return;
    delete waiting_;
    waiting_ = nullptr;
    ::close(listener_);
    listener_ = -1;
    QFile::remove(name_);
}

void TSingleInstance::Serve(int connection)
{
    auto* reading = new QSocketNotifier(connection, QSocketNotifier::Read, this);
    auto pending = std::make_shared<std::string>();
    connect(reading, &QSocketNotifier::activated, this, [this, reading, connection, pending] {
        char buffer[4096];
        const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n > 0)
            pending->append(buffer, size_t(n));
        const size_t end = pending->find(kMessageEnd);
        // No start sends more than a path; anything longer is no request.
        if (n > 0 && end == std::string::npos && pending->size() <= 65536)
            return;
        const std::optional<std::string> file =
            end == std::string::npos ? std::nullopt : RequestedFile(pending->substr(0, end));
        // Taken: the other start may end now, before the window asks anything.
        if (file)
            Answer(connection);
        reading->setEnabled(false);
        reading->deleteLater();
        ::close(connection);
        if (!file)
            return;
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
