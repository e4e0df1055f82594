#include "app/plugins/plugin_offer.h"

#include <QMessageBox>

#include "app/plugins/plugin_settings.h"
#include "app/plugins/plugins_dialog.h"
#include "formats/external_tools.h"

namespace pelk {

TPluginOffer::TPluginOffer(const TPluginSettings& settings, bool alreadyAsked, QWidget* window,
                           const QString& toolsFolder)
    : QObject(window), settings_(settings), asked_(alreadyAsked), window_(window),
      toolsFolder_(toolsFolder.isEmpty() ? QString::fromStdString(TToolOptions::DefaultToolsFolder()) : toolsFolder),
      timer_(this)
{
    timer_.setObjectName(QStringLiteral("pluginOfferTimer"));
    timer_.setSingleShot(true);
    timer_.setInterval(kPluginOfferDelayMs);
    connect(&timer_, &QTimer::timeout, this, &TPluginOffer::Offer);
}

void TPluginOffer::start() { timer_.start(); }

void TPluginOffer::Offer()
{
    // Without the maker's host or the digest to trust the package by, an
    // installation could only fail: no question takes the keyboard for
    // that, and the offer waits for a start where it can succeed.
    if (asked_ || settings_.MainHost.isEmpty() || settings_.PluginsDigest.isEmpty())
        return;
    asked_ = true;
    emit offerMade();
    if (QMessageBox::question(window_, QStringLiteral("Pelk Viewer"), QString::fromLatin1(kPluginOfferQuestion),
                              QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
        ShowDialog(true);
}

void TPluginOffer::ShowDialog(bool autoStart)
{
    if (!dialog_) {
        dialog_ = new TPluginsPop(settings_, toolsFolder_, window_);
        connect(dialog_, &TPluginsPop::installed, this, &TPluginOffer::pluginsInstalled);
    }
    dialog_->ShowModal(autoStart);
}

} // namespace pelk
