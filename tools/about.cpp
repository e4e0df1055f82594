/*
 * Builds the about box and runs its update check. A click on "UPDATE?" sends the version shown to
 * the maker's endpoint, and the reply ends in Answered, which turns its text into an error, a
 * notice or a question that may open the product page. Failures are folded into the one-letter
 * answer "T", so there is a single path for showing results. One request at a time is kept in
 * reply_.
 */
#include "tools/about.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPlainTextEdit>

#include "tools/screenshot_services.h"

namespace pelk::tools {

namespace {

constexpr char kNotice[] =
    "This software is provided as-is, without any express or implied warranty. In no event will the authors "
    "be held liable for any damages arising from the use of this software.\n\n"
    "Pelk Viewer is freeware for private and commercial use.\n\n"
    "Copyright the Pelk Viewer authors.\n\n"
    "Pictures can also be edited online in Pelk Editor, on the maker's web site.\n\n"
    "Thanks to everyone who wrote, tested and documented the picture formats this program reads.";

constexpr int kUpdateTimeoutMs = 15000;
// An answer is a word or a version; more is not an answer.
constexpr qint64 kMaxAnswer = 4096;

} // namespace

TLinkLabel::TLinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setCursor(Qt::PointingHandCursor);
    Colour(Qt::black);
}

// Changes just the text colour in a copy of the label's palette and sets it back, so the other
// colours stay.
void TLinkLabel::Colour(QColor colour)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, colour);
    setPalette(p);
}

void TLinkLabel::enterEvent(QEnterEvent*) { Colour(Qt::red); }
void TLinkLabel::leaveEvent(QEvent*) { Colour(Qt::black); }

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // A press that is dragged off the label and let go elsewhere is no click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

// The box keeps a reference to dialogs, which must therefore outlive it.
TAboutPop::TAboutPop(QWidget* parent, const TPluginSettings& settings, const app::TDialogs& dialogs,
                     std::function<void(const QUrl&)> openPage)
    : TPopDialog(parent, QStringLiteral("About"), {460, 400}), client_(settings, this), dialogs_(dialogs),
      openPage_(std::move(openPage)), hosted_(!settings.MainHost.isEmpty())
{
    auto* titles = new QHBoxLayout;
    auto* name = new QLabel(QStringLiteral("Pelk Viewer"));
    QFont big = name->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    name->setFont(big);
    version_ = new QLabel(QStringLiteral("version ") + QStringLiteral(PELK_VERSION));
    version_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    titles->addWidget(name);
    titles->addWidget(version_, 1);
    Body()->addLayout(titles);
    auto* notice = new QPlainTextEdit(QString::fromUtf8(kNotice));
    notice->setReadOnly(true);
    Body()->addWidget(notice, 1);
    link_ = new TLinkLabel(client_.Url(TEndpoint::ProductPage).toString());
    Body()->addWidget(link_);
    // Without the maker's host there is no page to link to.
    link_->setVisible(hosted_);
    update_ = AddButton(QStringLiteral("UPDATE?"));
    auto* ok = AddButton(QStringLiteral("OK"));
    for (QPushButton* b : {update_, ok})
        b->setAutoDefault(false);
    // The address is asked for at the click, not taken from the label's text.
    connect(link_, &TLinkLabel::clicked, this, [this] { openPage_(client_.Url(TEndpoint::ProductPage)); });
    connect(update_, &QPushButton::clicked, this, &TAboutPop::UpdateClick);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TAboutPop::UpdateClick()
{
    // A check is still running. reply_ is a QPointer and turns null once the reply object is
    // deleted, so it can't dangle here.
    if (reply_)
        return;
    // With no host set there is nothing to ask, so the click is answered like a failed connection.
    if (!hosted_) {
        Answered(QStringLiteral("T"));
        return;
    }
    // The label reads "version " and the number; the request carries the number alone.
    const QString versionText = version_->text().remove(QStringLiteral("version "));
    reply_ = client_.Request(TEndpoint::UpdateCheck, versionText, std::chrono::milliseconds(kUpdateTimeoutMs));
    update_->setEnabled(false);
    // Any failure reads as the one-letter answer "T".
    DeliverReply(reply_, this, [this](const QByteArray& body, const QString& error) {
        update_->setEnabled(true);
        Answered(error.isEmpty() ? QString::fromUtf8(body) : QStringLiteral("T"));
    }, kMaxAnswer, std::chrono::milliseconds(kUpdateTimeoutMs));
}

void TAboutPop::Answered(const QString& answer)
{
    // An empty body counts as a failure too. Any text other than "T" and "UpToDate" is taken as
    // news of a newer version.
    if (answer.isEmpty() || answer == QLatin1String("T"))
        dialogs_.ShowError(QLatin1String(kConnectFailedMessage));
    else if (answer == QLatin1String("UpToDate"))
        dialogs_.Inform(QLatin1String(kUpToDateMessage));
    else if (dialogs_.AskYesNo(QLatin1String(kNewVersionQuestion)))
        openPage_(client_.Url(TEndpoint::ProductPage));
}

} // namespace pelk::tools
