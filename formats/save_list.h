// The save dialog's list of formats, derived from what can be saved: the
// dialog's own order for the keys it has always listed (a key without a
// writer is left out), then every other savable key in table order, so a
// new writer row is in the dialog without a second list to keep.
#pragma once

#include <string>
#include <vector>

namespace pelk {

struct TSaveEntry {
    std::string Key;         // "KOA"
    std::string Description; // "KOA - Koala Painter"
    std::string Pattern;     // "*.koa"
};

const std::vector<TSaveEntry>& SaveDialogEntries();

} // namespace pelk
