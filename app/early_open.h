// The command line's file, decoded off the window's thread from the very
// start of the program, so that decoding overlaps the toolkit's start-up
// and the window can show itself while the picture is still on its way.
// The window's worker takes the decode over.
#pragma once

#include <QFuture>
#include <QString>

#include "app/decode_job.h"
#include "app/jpeg_preview.h"

namespace pelk::app {

struct TEarlyOpen {
    QString FileName; // absolute
    // The opening chain without the outside tools: they need the settings,
    // which are read later.
    QFuture<TDecoded> Result;
    TCancel Cancel;
    QFuture<TPreview> Preview; // for a large JPEG, a quick reduced look
};

TEarlyOpen StartEarlyOpen(const QString& fileName);

} // namespace pelk::app
