#include "app/plugins/plugin_settings.h"

#include <QCoreApplication>
#include <cstring>

#include "formats/external_tools.h"

namespace pelk {

namespace {

struct TSettingRow {
    const char* Key;
    const char* Default;
};

// The expected digests are those of the files the maker publishes with a
// release; until one is set, nothing downloaded is trusted.
const TSettingRow kDefaults[] = {
    {kMainHostKey, "https://www.pelkviewer.com"},
    {kScreenshotHostKey, "https://shot.pelkviewer.com"},
    {kPluginsDigestKey, ""},
    {kProjectorDigestKey, ""},
    {kToolTimeLimitKey, "60"},
    {kPluginsAskKey, "0"},
};

QString Path(const char* key) { return QStringLiteral("PelkViewer/") + QLatin1String(key); }

} // namespace

QString PluginSetting(const QSettings& settings, const char* key)
{
    for (const TSettingRow& row : kDefaults)
        if (std::strcmp(row.Key, key) == 0)
            return settings.value(Path(key), QString::fromLatin1(row.Default)).toString();
    return settings.value(Path(key)).toString();
}

void SetPluginSetting(QSettings& settings, const char* key, const QString& value) { settings.setValue(Path(key), value); }

TToolStep ViewerToolStep(const QSettings& settings, const QString& toolsFolder)
{
    TToolOptions options;
    if (!toolsFolder.isEmpty())
        options.ToolsFolder = toolsFolder.toStdString();
    const int seconds = PluginSetting(settings, kToolTimeLimitKey).toInt();
    if (seconds > 0)
        options.TimeLimit = std::chrono::seconds(seconds);
    options.Pump = [] { QCoreApplication::processEvents(); };
    return MakeToolStep(std::move(options));
}

} // namespace pelk
