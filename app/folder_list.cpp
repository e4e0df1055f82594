#include "app/folder_list.h"

#include <QDir>

namespace pelk::app {

void ListFiles(TFolderList& list, const QString& folder, const QString& select)
{
    list.Entries.clear();
    list.CurrentIndex = 0;
    const QDir dir(folder);
    list.Entries.push_back({dir.filePath(".."), kThumbFolder});
    const auto order = QDir::Name | QDir::IgnoreCase;
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, order))
        list.Entries.push_back({dir.filePath(name), kThumbFolder});
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, order)) {
        const bool cache = name.toLower().endsWith(QLatin1String(".tdb"));
        if (name == select)
            list.CurrentIndex = int(list.Entries.size());
        list.Entries.push_back({dir.filePath(name), cache ? kThumbCache : kThumbFile});
    }
}

} // namespace pelk::app
