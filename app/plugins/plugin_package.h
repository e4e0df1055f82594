// "Plugins.arr", the package of outside converters: the magic
// "PELKVIEWER_ARCHIVE_1", then exactly eleven entries, each a 50-byte
// zero-padded name, a little-endian 32-bit length N and N bytes of content.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace pelk {

inline constexpr char kPackageMagic[] = "PELKVIEWER_ARCHIVE_1";
inline constexpr int kPackageMagicSize = 20;
inline constexpr int kPackageEntries = 11;
inline constexpr int kPackageNameSize = 50;

enum class TPackageResult {
    Installed, // the entries with a plain name are in the tools folder
    Corrupted, // wrong magic or digest; nothing was written
};

// A name that stays inside the tools folder: no path separator, no drive
// colon, not "..".
bool IsPlainEntryName(const QString& name);

// Checks the magic and the SHA-256 digest (hex, any case) of the whole
// package, then creates or overwrites each entry with a plain name in
// toolsFolder, as an executable file. Entries that cannot be written are
// passed over; installed receives the names written.
TPackageResult InstallPackage(const QString& packagePath, const QString& toolsFolder, const QString& expectedDigest,
                              QStringList* installed = nullptr);

} // namespace pelk
