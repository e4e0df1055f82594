// The single-instance guard: a local socket named per user. A second start
// finds the running copy through it, asks it to come to the front and
// ends; a socket left behind by a copy that crashed is taken over.
#pragma once

#include <QLocalServer>
#include <QObject>

namespace pelk::app {

class TSingleInstance : public QObject {
    Q_OBJECT
public:
    explicit TSingleInstance(QString name = DefaultName());
    // True when this process is now the running copy; false when another
    // copy answered and was asked to come to the front.
    bool Claim();

    // In the user's runtime folder, or the temp folder with the user's id.
    static QString DefaultName();

signals:
    void RaiseRequested();

private:
    QString name_;
    QLocalServer server_;
};

} // namespace pelk::app
