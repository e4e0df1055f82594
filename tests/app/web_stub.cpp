/*
 * Answers HTTP requests on a local port from a table of prepared answers, all within the event
 * loop of the stub's thread, so a test that blocks that loop gets no answer. Each connection
 * collects its own bytes until a request is whole, which is then recorded, looked up by path and
 * answered. A finite answer ends by closing the connection; an endless one refills the socket as
 * it drains.
 */
#include "tests/app/web_stub.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTimer>

namespace pelk::app::test {

namespace {

constexpr qint64 kEndlessLimitMs = 30000;

} // namespace

TWebStub::TWebStub()
{
    server_.listen(QHostAddress::LocalHost);
    connect(&server_, &QTcpServer::newConnection, this, &TWebStub::Accept);
}

QString TWebStub::Host() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }

void TWebStub::Accept()
{
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, received = QByteArray()]() mutable {
            received += socket->readAll();
            const qsizetype headEnd = received.indexOf("\r\n\r\n");
            if (headEnd < 0)
                return;
            qint64 bodySize = 0;
            for (const QByteArray& line : received.left(headEnd).split('\n'))
                if (line.toLower().startsWith("content-length:"))
                    bodySize = line.mid(15).trimmed().toLongLong();
            // The 4 is the blank line after the head. A body may come in several reads, so nothing
            // is answered before all of it is here.
            if (received.size() < headEnd + 4 + bodySize)
                return;
            // "GET /a.png HTTP/1.1" gives "/a.png", with its query and escapes untouched.
            const QByteArray path = received.left(received.indexOf("\r\n")).split(' ').value(1);
            requests_.append(received);
            received.clear();
            asked_.append(path);
            const TWebAnswer answer = answers_.value(path, fallback_);
            QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.Status) + " Stub\r\nConnection: close\r\n";
            if (!answer.Location.isEmpty())
                head += "Location: " + answer.Location + "\r\n";
            if (!answer.Endless)
                head += "Content-Length: " + QByteArray::number(answer.Body.size()) + "\r\n";
            socket->write(head + "\r\n");
            if (!answer.Endless) {
                // The head has already promised the full length, so a client can tell that a cut
                // body is short.
                socket->write(answer.CutAfter < 0 ? answer.Body : answer.Body.left(answer.CutAfter));
                socket->disconnectFromHost();
                return;
            }
            // More whenever the last has gone out, until the client closes.
            auto* clock = new QElapsedTimer;
            clock->start();
            // Runs when bytes have gone out, so the time limit is checked then. Less than two
            // bodies are ever waiting in the socket.
            const auto more = [socket, body = answer.Body, clock] {
                if (clock->elapsed() > kEndlessLimitMs) {
                    socket->abort();
                    return;
                }
                if (socket->bytesToWrite() < body.size())
                    socket->write(body);
            };
            connect(socket, &QTcpSocket::bytesWritten, socket, more);
            // The clock lives exactly as long as the socket whose handler uses it.
            connect(socket, &QObject::destroyed, [clock] { delete clock; });
            more();
        });
    }
}

} // namespace pelk::app::test
