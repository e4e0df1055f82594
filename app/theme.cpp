/*
 * Loads pictures stored as raw pixels and brings them into a theme's colours. LoadThemedPicture
 * and LoadGridIcon choose the resource name, load it through LoadPictureResource and recolour it
 * where the scheme calls for that. A resource that is absent or of the wrong length gives a null
 * image.
 */
#include "app/theme.h"

#include <QResource>
#include <QtEndian>
#include <cstring>

#include "app/theme_table.h"

namespace pelk::app {

QImage LoadPictureResource(const QString& name)
{
    // Stored as plain pixels by the build (icons/render_icons.cpp): some
    // forty pictures decoded from PNG at every start cost it 1.5 ms.
    const QByteArray data = QResource(":/pictures/" + name.toLower() + ".argb").uncompressedData();
    // The first eight bytes are the width and the height, four bytes each.
    if (data.size() < 8)
        return {};
    const quint32 width = qFromLittleEndian<quint32>(data.constData());
    const quint32 height = qFromLittleEndian<quint32>(data.constData() + 4);
    // The length has to match exactly, so the copy below cannot run past the data: 16 by 16 pixels
    // need 8 + 1024 = 1032 bytes.
    if (width == 0 || height == 0 || width > 4096 || height > 4096 ||
        qint64(data.size()) != 8 + qint64(width) * height * 4)
        return {};
    QImage picture(int(width), int(height), QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y)
        std::memcpy(picture.scanLine(y), data.constData() + 8 + qint64(y) * width * 4, width * 4);
    return picture;
}

QImage LoadThemedPicture(const QString& name, const QString& setting)
{
    const TThemeSetting s = ParseThemeSetting(setting);
    const QImage reference = LoadPictureResource(name + "_" + s.IconSet.toLower());
    const TTheme& row = FindTheme(s.Code);
    // Tests the code of the row that was found, not the text of the setting.
    if (QLatin1String(row.Code) == QLatin1String("PP"))
        return RecolourPurple(reference, LoadPictureResource("BG_PP"));
    return RecolourPicture(reference, row);
}

QImage LoadGridIcon(const QString& name, const QString& code)
{
    const QString lower = code.toLower();
    // A scheme with its own drawing gets it as stored, with no recolouring.
    for (const char* own : kGridIconCodes)
        if (lower == QLatin1String(own))
            return LoadPictureResource(name + "_" + lower).convertToFormat(QImage::Format_ARGB32);
    QImage icon = LoadPictureResource(name + "_wh").convertToFormat(QImage::Format_ARGB32);
    FloodFillWhite(icon, FindTheme(code).Background);
    return icon;
}

} // namespace pelk::app
