// The save dialog's list of formats as the toolkit's dialog reads it.
#pragma once

#include <QString>
#include <QStringList>

namespace pelk::app {

// Every entry of the library's save list: "BMP - Windows Bitmap (*.bmp)".
QStringList SaveDialogFilters();

// The extension a dialog filter gives a name typed without one: "bmp".
QString FilterExtension(const QString& filter);

} // namespace pelk::app
