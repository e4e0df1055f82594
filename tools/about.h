// The about box: the product's name and version from the build, a notice,
// the link to the maker's product page, "UPDATE?" asking the maker's update
// endpoint whether a newer version exists, and "OK".
#pragma once

#include <QLabel>
#include <QNetworkReply>
#include <QPointer>
#include <memory>

#include "app/dialogs.h"
#include "app/plugins/maker_client.h"
#include "app/pop_dialog.h"

namespace pelk::tools {

inline constexpr char kConnectFailedMessage[] = "Could not connect to the server";
inline constexpr char kUpToDateMessage[] = "Your version is up-to-date";
inline constexpr char kNewVersionQuestion[] = "New version is available. Do you want to download?";

// The label that opens a page: red under the mouse, black otherwise.
class TLinkLabel : public QLabel {
    Q_OBJECT
public:
    TLinkLabel(const QString& text, QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Colour(QColor colour);
};

class TAboutPop : public app::TPopDialog {
    Q_OBJECT
public:
    // openPage opens an address in the desktop's browser.
    TAboutPop(QWidget* parent, const TPluginSettings& settings, const app::TDialogs& dialogs,
              std::function<void(const QUrl&)> openPage);

    QLabel* Version() const { return version_; }
    TLinkLabel* Link() const { return link_; }
    QPushButton* UpdateButton() const { return update_; }
    bool Checking() const { return bool(reply_); }

    // "UPDATE?": asks the endpoint; the answer is shown when it comes.
    void UpdateClick();
    // What the answer means, in the box it is shown in.
    void Answered(const QString& answer);

private:
    TMakerClient client_;
    const app::TDialogs& dialogs_;
    std::function<void(const QUrl&)> openPage_;
    QLabel* version_;
    TLinkLabel* link_;
    QPushButton* update_;
    QPointer<QNetworkReply> reply_;
    bool hosted_;
};

} // namespace pelk::tools
