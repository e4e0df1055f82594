// The settings that the plugin download, the maker's endpoints and the
// outside converters read. They live in the section "PelkViewer" of the
// settings file under these keys; the viewer reads them with its other
// settings and never writes them, so a user sets them by hand.
#pragma once

#include <QString>

#include "formats/external_tools.h"
#include "formats/open_chain.h"
#include "formats/run_and_wait.h"

namespace pelk {

inline constexpr char kMainHostKey[] = "MainHost";             // scheme and host, no path
inline constexpr char kScreenshotHostKey[] = "ScreenshotHost"; // scheme and host, no path
inline constexpr char kPluginsDigestKey[] = "PluginsDigest";   // SHA-256 of "Plugins.arr", hex
inline constexpr char kProjectorDigestKey[] = "ProjectorDigest";
inline constexpr char kToolTimeLimitKey[] = "ToolTimeLimit"; // seconds an outside converter may run

struct TPluginSettings {
    QString MainHost = QStringLiteral("https://www.pelkviewer.com");
    QString ScreenshotHost = QStringLiteral("https://shot.pelkviewer.com");
    // The expected digests are those of the files the maker publishes with a
    // release; until one is set, nothing downloaded is trusted.
    QString PluginsDigest;
    QString ProjectorDigest;
    int ToolTimeLimit = 60;
};

// How the viewer runs the outside converters: from the tools folder (beside
// the program unless given), within the settings' time limit.
TToolOptions ViewerToolOptions(const TPluginSettings& settings, const QString& toolsFolder = {});

// The opening chain's tool step for one decode of the viewer: the tools
// folder (beside the program unless given), the settings' time limit, and
// the decode's cancel flag, which stops the running tool.
TToolStep ViewerToolStep(const TPluginSettings& settings, const QString& toolsFolder = {},
                         const TCancel& cancel = {});

} // namespace pelk
