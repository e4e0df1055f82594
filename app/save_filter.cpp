/*
 * Turns the library's save list into filter texts and takes the extension back out of one.
 */
#include "app/save_filter.h"

#include <QRegularExpression>

#include "formats/save_list.h"

namespace pelk::app {

QStringList SaveDialogFilters()
{
    QStringList filters;
    for (const TSaveEntry& e : SaveDialogEntries())
        filters << QStringLiteral("%1 (%2)").arg(QString::fromStdString(e.Description), QString::fromStdString(e.Pattern));
    return filters;
}

QString FilterExtension(const QString& filter)
{
    // Anchored at the end, so "Old (x) (*.bmp)" gives "bmp"; "(*.a *.b)" does not match and gives
    // an empty string.
    static const QRegularExpression pattern(QStringLiteral("\\(\\*\\.([^ )]+)\\)$"));
    return pattern.match(filter).captured(1);
}

} // namespace pelk::app
