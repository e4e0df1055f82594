#include "app/trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <unistd.h>

namespace pelk::app {

namespace {

// The home trash, or a top folder's $topdir/.Trash/$uid or
// $topdir/.Trash-$uid; each holds "files" and "info" with one
// NAME.trashinfo per trashed file.
bool LiesInTrash(const QString& trashed, const QString& homeTrash)
{
    const QFileInfo file(trashed);
    QDir trash = file.absoluteDir();
    if (trash.dirName() != QLatin1String("files") || !trash.cdUp())
        return false;
    if (!QFileInfo::exists(trash.filePath("info/" + file.fileName() + ".trashinfo")))
        return false;
    const QString uid = QString::number(::getuid());
    const QString name = trash.dirName();
    if (name == ".Trash-" + uid)
        return true;
    if (name == uid && QFileInfo(trash.absolutePath()).dir().dirName() == QLatin1String(".Trash"))
        return true;
    return QFileInfo(trash.absolutePath()).canonicalFilePath() == QFileInfo(homeTrash).canonicalFilePath();
}

} // namespace

QString MoveToTrash(const QString& path)
{
    // The toolkit makes only the last folder of the home trash: without the
    // user's data folder it falls back to the current folder and still
    // reports success. Making the whole path first avoids that.
    const QString home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash";
    if (!QFileInfo::exists(home) && QDir().mkpath(home))
        QFile::setPermissions(home, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir().mkpath(home + "/files");
    QDir().mkpath(home + "/info");

    QString trashed;
    if (!QFile::moveToTrash(path, &trashed))
        return {};
    if (LiesInTrash(trashed, home))
        return trashed;
    // Moved somewhere that is no trash: put it back.
    if (!trashed.isEmpty() && QFile::rename(trashed, path)) {
        const QFileInfo t(trashed);
        QFile::remove(t.absoluteDir().absoluteFilePath("../info/" + t.fileName() + ".trashinfo"));
    }
    return {};
}

} // namespace pelk::app
