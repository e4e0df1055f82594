/*
 * Checks a package file and unpacks it entry by entry. InstallPackage() compares the magic and
 * then the digest of the whole file before it writes anything, so a mismatch leaves the folder
 * untouched. After that it walks the entries by file position, and one that is refused or cannot
 * be written does not stop the rest.
 */
#include "app/plugins/plugin_package.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>

namespace pelk {

namespace {

constexpr qint64 kChunk = 1 << 16;

bool DigestMatches(QFile& package, const QString& expected)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    package.seek(0);
    // Hashing starts at byte 0 and leaves the position at the end, so the caller has to seek
    // afterwards. An empty expected digest matches nothing.
    if (expected.isEmpty() || !hash.addData(&package))
        return false;
    return hash.result().toHex() == expected.trimmed().toLatin1().toLower();
}

// Copies the next size bytes of the package into a fresh file; a package
// that ends early leaves no file.
bool WriteEntry(QFile& package, const QString& path, qint64 size)
{
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // Copies in pieces of at most 65536 bytes: 150000 bytes go as 65536, 65536 and 18928.
    // Returning early leaves out uncommitted, so a file already at path keeps its old content.
    for (qint64 left = size; left > 0;) {
        const QByteArray chunk = package.read(std::min(left, kChunk));
        if (chunk.isEmpty() || out.write(chunk) != chunk.size())
            return false;
        left -= chunk.size();
    }
    // The package carries programs.
    return out.commit() &&
           QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                           QFileDevice::ExeOther);
}

} // namespace

bool IsPlainEntryName(const QString& name)
{
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1Char(':')) &&
           name != QLatin1String("..");
}

TPackageResult InstallPackage(const QString& packagePath, const QString& toolsFolder, const QString& expectedDigest,
                              QStringList* installed)
{
    QFile package(packagePath);
    if (!package.open(QIODevice::ReadOnly) || package.read(kPackageMagicSize) != QByteArray(kPackageMagic) ||
        !DigestMatches(package, expectedDigest))
        return TPackageResult::Corrupted;
    package.seek(kPackageMagicSize);
    const QDir folder(toolsFolder);
    for (int i = 0; i < kPackageEntries; ++i) {
        const QByteArray head = package.read(kPackageNameSize + 4);
        if (head.size() < kPackageNameSize + 4)
            break;
        // A name that fills all 50 bytes has no terminating zero, hence the bounded length.
        const QString name = QString::fromLatin1(head.left(kPackageNameSize).constData(),
                                                 qsizetype(qstrnlen(head.constData(), kPackageNameSize)));
        const qint64 size = qFromLittleEndian<quint32>(head.constData() + kPackageNameSize);
        // The next header is found from the length alone, whatever happens to this entry. The
        // first header starts at 20 and its content at 74, so a length of 1000 puts the next
        // header at 1074.
        const qint64 next = package.pos() + size;
        // installed is tested last, so the entry is written even when no list was given.
        if (IsPlainEntryName(name) && WriteEntry(package, folder.filePath(name), size) && installed)
            installed->append(name);
        package.seek(next);
    }
    return TPackageResult::Installed;
}

} // namespace pelk
