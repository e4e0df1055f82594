// The save dialog's list of formats: what the user picks from when saving
// a picture, in the order the dialog shows them.
#pragma once

#include <QString>
#include <QStringList>
#include <span>

namespace pelk::app {

struct TSaveFilter {
    const char* Description;
    const char* Pattern;
};

std::span<const TSaveFilter> SaveFilters();

// Every row as the toolkit's dialog reads it: "BMP - Windows Bitmap (*.bmp)".
QStringList SaveDialogFilters();

// The extension a dialog filter gives a name typed without one: "bmp".
QString FilterExtension(const QString& filter);

} // namespace pelk::app
