// The command line's file, decoded off the window's thread from the very
// start of the program, so that decoding overlaps the toolkit's start-up
// and the window can show itself while the picture is still on its way.
#pragma once

#include <QFuture>
#include <QString>

#include "app/jpeg_preview.h"
#include "formats/open_chain.h"

namespace pelk::app {

struct TEarlyOpen {
    QString FileName; // absolute
    QFuture<TOpenResult> Result; // the library's part of the opening chain
    QFuture<TPreview> Preview;   // for a large JPEG, a quick reduced look
};

TEarlyOpen StartEarlyOpen(const QString& fileName);

} // namespace pelk::app
