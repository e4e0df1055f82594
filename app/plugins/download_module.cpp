// The download module's entries, which the window finds by name
// (DownloadModuleEntry in plugin_offer.h): the "Download plugins" dialog,
// and the screen saver's projector download.
#include "app/plugins/plugins_dialog.h"
#include "app/plugins/projector_download.h"

extern "C" Q_DECL_EXPORT QDialog* PelkMakePluginsDialog(const pelk::TPluginSettings& settings,
                                                       const QString& toolsFolder, QWidget* parent)
{
    return new pelk::TPluginsPop(settings, toolsFolder, parent);
}

extern "C" Q_DECL_EXPORT QObject* PelkDownloadProjector(const pelk::TPluginSettings& settings, QObject* context,
                                                        pelk::TProjectorDone done)
{
    return pelk::DownloadProjector(settings, context, std::move(done));
}
