// One decode for the view, as the worker runs it: the opening chain with
// the outside tools made for this decode, and the picture converted for
// the view on the worker's thread too.
#pragma once

#include <QImage>
#include <QString>
#include <functional>
#include <memory>

#include "formats/open_chain.h"
#include "formats/run_and_wait.h"

namespace pelk::app {

// Makes the tool step of one decode, which the decode's cancel flag stops;
// empty: no outside tools.
using TToolsFactory = std::function<TToolStep(const TCancel& cancel)>;

struct TDecoded {
    bool Ok = false;
    QString Message;    // why it failed, in the user's words
    bool Refused = false; // an extension that is never an image
    QString FormatWord; // "JPEG" for x.jpeg
    QImage Picture;     // of an animation, its frame 0
    std::shared_ptr<TAnimation> Animation; // set for an animation that plays
    QString Escaped;    // the text of an error the chain let escape
};

TDecoded DecodeForView(const QString& fileName, const TToolsFactory& tools, const TCancel& cancel);

} // namespace pelk::app
