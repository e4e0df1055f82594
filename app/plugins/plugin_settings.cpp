/*
 * Turns the user's settings into options for running the outside converters, overriding the
 * defaults of TToolOptions only where a value was given.
 */
#include "app/plugins/plugin_settings.h"

namespace pelk {

TToolOptions ViewerToolOptions(const TPluginSettings& settings, const QString& toolsFolder)
{
    TToolOptions options;
    if (!toolsFolder.isEmpty())
        options.ToolsFolder = toolsFolder.toStdString();
    // Zero or a negative number keeps the default limit; 60 gives 60 seconds.
    if (settings.ToolTimeLimit > 0)
        options.TimeLimit = std::chrono::seconds(settings.ToolTimeLimit);
    return options;
}

TToolStep ViewerToolStep(const TPluginSettings& settings, const QString& toolsFolder, const TCancel& cancel)
{
    TToolOptions options = ViewerToolOptions(settings, toolsFolder);
    options.Cancel = cancel;
    return MakeToolStep(std::move(options));
}

} // namespace pelk
