// The settings that the plugin download, the maker's endpoints and the
// outside converters read, with their defaults. They live in the section
// "PelkViewer" of the settings file; booleans are written as 1 and 0.
#pragma once

#include <QSettings>
#include <QString>

#include "formats/open_chain.h"

namespace pelk {

inline constexpr char kMainHostKey[] = "MainHost";             // scheme and host, no path
inline constexpr char kScreenshotHostKey[] = "ScreenshotHost"; // scheme and host, no path
inline constexpr char kPluginsDigestKey[] = "PluginsDigest";   // SHA-256 of "Plugins.arr", hex
inline constexpr char kProjectorDigestKey[] = "ProjectorDigest";
inline constexpr char kToolTimeLimitKey[] = "ToolTimeLimit"; // seconds an outside converter may run
inline constexpr char kPluginsAskKey[] = "PluginsAsk";       // the plugin offer has been made

// The value of a key of this list, or its default.
QString PluginSetting(const QSettings& settings, const char* key);
void SetPluginSetting(QSettings& settings, const char* key, const QString& value);

// The opening chain's tool step for the viewer: the tools folder (beside the
// program unless given), the time limit of the settings, and the window's
// events handled while a tool runs.
TToolStep ViewerToolStep(const QSettings& settings, const QString& toolsFolder = {});

} // namespace pelk
