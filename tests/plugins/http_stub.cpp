/*
 * Answers HTTP requests from the event loop of the thread it lives on. Accept gathers each
 * connection's bytes until the head and its declared body are in, records them, then sends what
 * Serve stored last.
 */
#include "tests/plugins/http_stub.h"

#include <QTcpSocket>

namespace pelk::test {

THttpStub::THttpStub()
{
    server_.listen(QHostAddress::LocalHost);
    connect(&server_, &QTcpServer::newConnection, this, &THttpStub::Accept);
}

QString THttpStub::Host() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }

void THttpStub::Serve(int status, const QByteArray& body, qint64 cutAfter)
{
    status_ = status;
    body_ = body;
    cutAfter_ = cutAfter;
}

void THttpStub::Accept()
{
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // TCP may split a request over several signals, so the closure keeps a buffer of its own
        // for each connection.
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, received = QByteArray()]() mutable {
            received += socket->readAll();
            const qsizetype headEnd = received.indexOf("\r\n\r\n");
            if (headEnd < 0)
                return;
            qint64 bodySize = 0;
            for (const QByteArray& line : received.left(headEnd).split('\n'))
                if (line.toLower().startsWith("content-length:"))
                    bodySize = line.mid(15).trimmed().toLongLong();
            if (received.size() < headEnd + 4 + bodySize)
                return;
            requests_.append(received);
            const QByteArray sent = cutAfter_ < 0 ? body_ : body_.left(cutAfter_);
            // The length is always the full body's: with 1000 bytes and cutAfter 100 it announces
            // 1000, so the client can tell that the answer ended early.
            socket->write("HTTP/1.1 " + QByteArray::number(status_) + " Stub\r\nContent-Length: " +
                          QByteArray::number(body_.size()) + "\r\nConnection: close\r\n\r\n" + sent);
            socket->disconnectFromHost();
        });
    }
}

} // namespace pelk::test
