// The single-instance guard of the window program: the running copy listens
// on the per-user socket of instance_channel.h and takes the requests of
// later starts, each a file to open or a call to come to the front. A start
// that finds a copy listening hands its request over and ends; a socket
// left behind by a copy that crashed is taken over.
#pragma once

#include <QObject>
#include <string>

class QSocketNotifier;

namespace pelk::app {

class TSingleInstance : public QObject {
    Q_OBJECT
public:
    explicit TSingleInstance(QString name = DefaultName());
    ~TSingleInstance() override;
    // True when this process is now the running copy; false when another
    // copy took `request` (HandOverRequest of this start).
    bool Claim(const std::string& request);
    // Stops listening, so that later starts open windows of their own.
    void Release();

    static QString DefaultName();

signals:
    void RaiseRequested();
    void OpenRequested(const QString& file);

private:
    void Serve(int connection);

    QString name_;
    int listener_ = -1;
    QSocketNotifier* waiting_ = nullptr;
};

} // namespace pelk::app
