/*
 * Waits on a single-shot timer, asks the question and, on a yes, opens a dialog whose class is not
 * known here. The dialog comes from makeDialog_, by default a function resolved from a library at
 * run time, so its signal and its ShowModal method are reached by name. Offer() and outside
 * callers share ShowDialog(), which keeps the dialog for later calls.
 */
#include "app/plugins/plugin_offer.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLibrary>
#include <QMessageBox>

#include "app/plugins/plugin_settings.h"
#include "formats/external_tools.h"

namespace pelk {

TPluginsDialogMaker DownloadModule()
{
    return [](const TPluginSettings& settings, const QString& toolsFolder, QWidget* parent) -> QDialog* {
        using TMake = QDialog* (*)(const TPluginSettings&, const QString&, QWidget*);
        // Destroying the QLibrary does not unload the library, so the dialog's code stays
        // available after this call.
        QLibrary module(QCoreApplication::applicationDirPath() + QStringLiteral("/pelkviewer-download"));
        // The cast is unchecked: the exported function must have exactly the parameters of TMake.
        // A missing library or symbol gives null.
        const auto make = reinterpret_cast<TMake>(module.resolve("PelkMakePluginsDialog"));
        return make ? make(settings, toolsFolder, parent) : nullptr;
    };
}

TPluginOffer::TPluginOffer(const TPluginSettings& settings, bool alreadyAsked, QWidget* window,
                           const QString& toolsFolder, TPluginsDialogMaker makeDialog)
    : QObject(window), settings_(settings), asked_(alreadyAsked), window_(window),
      toolsFolder_(toolsFolder.isEmpty() ? QString::fromStdString(TToolOptions::DefaultToolsFolder()) : toolsFolder),
      timer_(this), makeDialog_(std::move(makeDialog))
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
    // Set and announced before the message box, which runs its own event loop; a question left
    // unanswered thus counts as asked.
    asked_ = true;
    emit offerMade();
    if (QMessageBox::question(window_, QStringLiteral("Pelk Viewer"), QString::fromLatin1(kPluginOfferQuestion),
                              QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
        ShowDialog(true);
}

void TPluginOffer::ShowDialog(bool autoStart)
{
    if (!dialog_) {
        dialog_ = makeDialog_(settings_, toolsFolder_, window_);
        // A failure is not remembered, so the next call tries to make the dialog again.
        if (!dialog_) {
            QMessageBox::warning(window_, QStringLiteral("Pelk Viewer"),
                                 QStringLiteral("The plugin download is not installed beside the program."));
            return;
        }
        // By name: the dialog's class lives in the module.
        connect(dialog_, SIGNAL(installed()), this, SIGNAL(pluginsInstalled()));
    }
    // Name and argument type are matched only at run time. On the same thread the call returns
    // when the modal dialog closes.
    QMetaObject::invokeMethod(dialog_, "ShowModal", Q_ARG(bool, autoStart));
}

} // namespace pelk
