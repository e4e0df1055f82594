// The download module's one entry, which the window finds by name
// (DownloadModule in plugin_offer.h): it makes the "Download plugins"
// dialog.
#include "app/plugins/plugins_dialog.h"

extern "C" Q_DECL_EXPORT QDialog* PelkMakePluginsDialog(const pelk::TPluginSettings& settings,
                                                       const QString& toolsFolder, QWidget* parent)
{
    return new pelk::TPluginsPop(settings, toolsFolder, parent);
}
