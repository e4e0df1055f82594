// A one-answer HTTP server on 127.0.0.1 for the download tests: every
// request gets the answer set last, or only its first bytes before the
// connection is dropped.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QTcpServer>

namespace pelk::test {

class THttpStub : public QObject {
    Q_OBJECT
public:
    THttpStub();

    // "http://127.0.0.1:<port>"
    QString Host() const;
    // cutAfter >= 0 sends only that many bytes of the body, then closes.
    void Serve(int status, const QByteArray& body, qint64 cutAfter = -1);
    // Each request's head and body as received.
    const QList<QByteArray>& Requests() const { return requests_; }

private:
    void Accept();

    QTcpServer server_;
    int status_ = 404;
    QByteArray body_;
    qint64 cutAfter_ = -1;
    QList<QByteArray> requests_;
};

} // namespace pelk::test
