// A web server on 127.0.0.1 for the tests of everything that downloads:
// each path has its own answer, or every path the one answer; one may
// redirect, one may be dropped after its first bytes, and one may send
// without end until the client lets go (or for at most the stub's own time
// limit).
#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <QTcpServer>

namespace pelk::app::test {

struct TWebAnswer {
    int Status = 200;
    QByteArray Body;
    QByteArray Location = {}; // for a redirect
    bool Endless = false; // the body sent again and again, no length given
    qint64 CutAfter = -1; // >= 0: only that many bytes of the body, then the connection is dropped
};

class TWebStub : public QObject {
    Q_OBJECT
public:
    TWebStub();

    // "http://127.0.0.1:<port>"
    QString Host() const;
    void Serve(const QByteArray& path, TWebAnswer answer) { answers_[path] = std::move(answer); }
    // The answer to every path that has none of its own.
    void Serve(int status, const QByteArray& body, qint64 cutAfter = -1)
    {
        fallback_ = {status, body, {}, false, cutAfter};
    }
    // The paths asked for, in order, and each request whole.
    const QList<QByteArray>& Asked() const { return asked_; }
    const QList<QByteArray>& Requests() const { return requests_; }

private:
    void Accept();

    QTcpServer server_;
    QMap<QByteArray, TWebAnswer> answers_;
    TWebAnswer fallback_{404, "not here"};
    QList<QByteArray> asked_, requests_;
};

} // namespace pelk::app::test
