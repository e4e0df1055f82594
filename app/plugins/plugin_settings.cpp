#include "app/plugins/plugin_settings.h"

#include "formats/external_tools.h"

namespace pelk {

TToolStep ViewerToolStep(const TPluginSettings& settings, const QString& toolsFolder, const TCancel& cancel)
{
    TToolOptions options;
    if (!toolsFolder.isEmpty())
        options.ToolsFolder = toolsFolder.toStdString();
    if (settings.ToolTimeLimit > 0)
        options.TimeLimit = std::chrono::seconds(settings.ToolTimeLimit);
    options.Cancel = cancel;
    return MakeToolStep(std::move(options));
}

} // namespace pelk
