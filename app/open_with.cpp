#include "app/open_with.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>

#include "app/bitmap32.h"
#include "formats/codec_bmp.h"

namespace pelk::app {

QString ProgramCaption(const QString& program)
{
    return QStringLiteral("Open with ") + QFileInfo(program).completeBaseName();
}

bool StartProgram(const QString& program, const QString& file)
{
    return QProcess::startDetached(program, {file});
}

QString WriteTemporaryBitmap(const QImage& image)
{
    const TQBitmap bitmap = Bitmap32ToQBitmap(image);
    const auto header = BmpHeader(bitmap);
    QTemporaryFile file(QDir::tempPath() + "/TmpBmp_XXXXXX.bmp");
    file.setAutoRemove(false);
    if (!file.open())
        return {};
    const qint64 pixels = bitmap.PixelCount() * 4;
    const bool written =
        file.write(reinterpret_cast<const char*>(header.data()), qint64(header.size())) == qint64(header.size()) &&
        file.write(reinterpret_cast<const char*>(bitmap.Data()), pixels) == pixels && file.flush();
    const QString name = file.fileName();
    file.close();
    if (written)
        return name;
    QFile::remove(name);
    return {};
}

} // namespace pelk::app
