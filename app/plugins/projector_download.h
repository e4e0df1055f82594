// The screen saver's projector program, fetched whole into memory from the
// maker's main host. A body that announces or reaches more than the
// largest projector is stopped there; a failed, cut or refused transfer
// gives nothing. The window reaches it through the download module.
#pragma once

#include <QByteArray>
#include <functional>
#include <optional>

#include "app/plugins/plugin_settings.h"

class QObject;

namespace pelk {

// The body, or none when the download failed; on the window's thread.
using TProjectorDone = std::function<void(std::optional<QByteArray> projector)>;
// Starts the download, a child of `context`; deleting it (or context)
// stops it, and then done never runs.
using TProjectorFetch = std::function<QObject*(const TPluginSettings& settings, QObject* context, TProjectorDone done)>;

QObject* DownloadProjector(const TPluginSettings& settings, QObject* context, TProjectorDone done);

inline constexpr char kProjectorEntry[] = "PelkDownloadProjector";

} // namespace pelk
