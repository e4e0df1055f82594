// The format registry: the families' read and write rows, joined once into
// the tables both dispatchers, the save dialog, the association list and
// `pelk formats` are views of. A family unit publishes its rows through one
// function; adding a family is one line in registry.cpp.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "formats/format_table.h"

namespace pelk {

// In the order the extension table lists them: the first row that claims
// an extension serves it.
std::span<const TFormatFamily* const> FormatFamilies();

struct TReadEntry {
    std::string Extension;
    const TReadRow* Row;
};

// Every extension of every read row in table order, duplicates included.
const std::vector<TReadEntry>& ReadTable();
// The row serving an upper-case extension, or null.
const TReadRow* FindReader(const std::string& upperExtension);
// Every row claiming the extension, first claimant first: a file the first
// cannot read goes to the next (Amiga and C64 pictures share MON).
std::span<const TReadRow* const> ReadersFor(const std::string& upperExtension);

// Every write row in table order.
const std::vector<const TWriteRow*>& WriteTable();
const TWriteRow* FindWriter(const std::string& key);

} // namespace pelk
