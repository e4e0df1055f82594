// "Desktop Screenshot": the window hides, the primary screen is captured,
// and the window comes back. On X11 the capture is Qt's grab of the root
// window; on Wayland, where a program may not read the screen, the desktop
// portal's Screenshot call over D-Bus takes it.
#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantMap>
#include <functional>

class QWidget;

namespace pelk::tools {

// The picture, or what failed.
using TCaptured = std::function<void(const QImage& picture, const QString& error)>;

class TDesktopCapture : public QObject {
    Q_OBJECT
public:
    explicit TDesktopCapture(QObject* parent = nullptr);

    // Hides window, captures, shows window again, then calls done; the
    // window always comes back, also when the capture fails.
    void Start(QWidget* window, TCaptured done);
    bool Running() const { return running_; }

private slots:
    void PortalResponse(uint response, const QVariantMap& results);

private:
    void Capture();
    void CaptureThroughPortal();
    void Finish(const QImage& picture, const QString& error);

    QPointer<QWidget> window_;
    TCaptured done_;
    QTimer settle_, portalDeadline_;
    QString requestPath_;
    bool running_ = false;
};

} // namespace pelk::tools
