/*
 * Builds the name filter by adding each association's pattern and, where it differs, its
 * lower-case form, then dropping repeats so that no pattern is listed twice.
 */
#include "app/association_list.h"

#include <QStringList>

namespace pelk::app {

QString OpenDialogFilter()
{
    QStringList patterns;
    auto add = [&](const QString& pattern) {
        patterns << pattern;
        if (pattern.toLower() != pattern)
            patterns << pattern.toLower();
    };
    for (const char* e : AssociationList())
        add(QStringLiteral("*.") + QLatin1String(e));
    add(QStringLiteral("*.BMP"));
    patterns.removeDuplicates();
    return QStringLiteral("All files (*);;All supported images (") + patterns.join(' ') + ')';
}

} // namespace pelk::app
