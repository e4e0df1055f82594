#include "app/theme.h"

#include <QResource>

#include "app/bitmap32.h"
#include "app/theme_table.h"
#include "formats/codec_png.h"

namespace pelk::app {

QImage LoadPictureResource(const QString& name)
{
    // Decoded by the library's own PNG codec: the toolkit's image reader
    // would first look through its format plugins, which costs the start
    // 2 ms.
    const QByteArray png = QResource(":/pictures/" + name.toLower() + ".png").uncompressedData();
    TQBitmap picture;
    if (!DecodePNG({reinterpret_cast<const uint8_t*>(png.constData()), size_t(png.size())}, picture))
        return {};
    return QBitmapToBitmap32(std::move(picture));
}

QImage LoadThemedPicture(const QString& name, const QString& setting)
{
    const TThemeSetting s = ParseThemeSetting(setting);
    const QImage reference = LoadPictureResource(name + "_" + s.IconSet.toLower());
    const TTheme& row = FindTheme(s.Code);
    if (QLatin1String(row.Code) == QLatin1String("PP"))
        return RecolourPurple(reference, LoadPictureResource("BG_PP"));
    return RecolourPicture(reference, row);
}

QImage LoadGridIcon(const QString& name, const QString& code)
{
    const QString lower = code.toLower();
    for (const char* own : kGridIconCodes)
        if (lower == QLatin1String(own))
            return LoadPictureResource(name + "_" + lower).convertToFormat(QImage::Format_ARGB32);
    QImage icon = LoadPictureResource(name + "_wh").convertToFormat(QImage::Format_ARGB32);
    FloodFillWhite(icon, FindTheme(code).Background);
    return icon;
}

} // namespace pelk::app
