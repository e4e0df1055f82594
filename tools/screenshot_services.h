// The transfers behind "Website Screenshot" and "Youtube Screenshot" (the
// maker's two services and the preview picture they point to) and the
// about box's update check, each read whole into memory within a size and
// a time limit.
#pragma once

#include <QPointer>
#include <chrono>

#include "tools/tools_module.h"

class QNetworkReply;

namespace pelk::tools {

// A rendered page or a preview picture is a few megabytes at most.
inline constexpr qint64 kMaxServiceAnswer = qint64(64) << 20;
// The whole transfer: the client's own time-out only counts a silence, so
// an answer that trickles would never end.
inline constexpr std::chrono::milliseconds kServiceTimeLimit{120000};

// Reads the reply whole and hands the body or what failed to done, unless
// context is gone by then; the reply is deleted afterwards.
void DeliverReply(QNetworkReply* reply, QObject* context, TFetched done, qint64 limit = kMaxServiceAnswer,
                  std::chrono::milliseconds timeLimit = kServiceTimeLimit);

} // namespace pelk::tools
