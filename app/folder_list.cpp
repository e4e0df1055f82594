#include "app/folder_list.h"

#include <QCollator>
#include <QDir>
#include <algorithm>

namespace pelk::app {

namespace {

// The C locale compares code points and ignores the numeric mode; names
// then take the English order, which is what file managers show there.
QCollator NameCollator()
{
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English);
    QCollator c(locale);
    c.setNumericMode(true);
    c.setCaseSensitivity(Qt::CaseInsensitive);
    return c;
}

QStringList Sorted(QStringList names, const QCollator& collator)
{
    // Names equal but for case ("a.png", "A.png") keep one fixed order.
    std::sort(names.begin(), names.end(), [&](const QString& a, const QString& b) {
        const int c = collator.compare(a, b);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

} // namespace

void ListFiles(TFolderList& list, const QString& folder, const QString& select)
{
    list.Entries.clear();
    list.CurrentIndex = 0;
    const QDir dir(folder);
    list.Entries.push_back({dir.filePath(".."), kThumbFolder});
    const QCollator collator = NameCollator();
    for (const QString& name : Sorted(dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden), collator))
        list.Entries.push_back({dir.filePath(name), kThumbFolder});
    // Files only: pipes, sockets and devices are no pictures.
    for (const QString& name : Sorted(dir.entryList(QDir::Files | QDir::Hidden), collator)) {
        const bool cache = name.toLower().endsWith(QLatin1String(".tdb"));
        if (name == select)
            list.CurrentIndex = int(list.Entries.size());
        list.Entries.push_back({dir.filePath(name), cache ? kThumbCache : kThumbFile});
    }
}

void RemoveEntry(TFolderList& list, int index)
{
    if (index < 0 || index >= int(list.Entries.size()))
        return;
    list.Entries.erase(list.Entries.begin() + index);
    if (index < list.CurrentIndex)
        --list.CurrentIndex;
    list.CurrentIndex = std::min(list.CurrentIndex, int(list.Entries.size()) - 1);
}

} // namespace pelk::app
