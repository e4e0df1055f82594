/*
 * Turns a theme setting into an icon set and a scheme, and repaints pictures pixel by pixel in
 * that scheme's colours. ParseThemeSetting normalizes the setting and splits it; its code is
 * checked against the table later, in FindTheme, and a row of that table is what RecolourPicture
 * works from. The two recolouring functions return a new ARGB32 image and leave their argument
 * alone, while FloodFillWhite changes the image it is given. No state is kept between calls.
 */
#include "app/theme_table.h"

#include <cstring>
#include <vector>

namespace pelk::app {

namespace {

// FindTheme falls back to the first row, so "WH" has to stay there. The colours carry no alpha;
// the painting code adds it.
const TTheme kThemes[] = {
    {"WH", "White", 0x000000, 0x808080, 0xFFFFFF},
    {"BL", "Black", 0x808080, 0x4F4F4F, 0x1E1E1E},
    {"VI", "Violet", 0xFFFFFF, 0xC3C3C3, 0x7E57C2},
    {"NE", "Dark Violet", 0x8919D1, 0x551573, 0x19000A},
    {"EM", "Emerald", 0x14757B, 0x2E8B81, 0x212121},
    {"BU", "Blue", 0x46BDDF, 0x386D9F, 0x1E2A5A},
    {"RD", "Red", 0xC51A4A, 0xD35577, 0xFFFFFF},
    {"BB", "Blue Night", 0x0396FF, 0x0B82D8, 0x303030},
    {"OR", "Orange", 0xFF9603, 0xD8820B, 0x303030},
    {"GR", "Green", 0x03FF96, 0x0BD882, 0x303030},
    {"LM", "Lime", 0x96FF03, 0x82D80B, 0x303030},
    {"PK", "Pink", 0xFF0396, 0xD90B83, 0x303030},
    {"FB", "Face Blue", 0xFFFFFF, 0x47639E, 0x3B5998},
    {"SV", "Silver", 0x9D9F92, 0x49525C, 0x3B424B},
    {"YW", "Yellow", 0xFF7C06, 0xFF9F02, 0xFFDF3C},
    {"LV", "Light Violet", 0xFFFFFF, 0xA3638D, 0x420C5C},
    {"PP", "Purple", 0x7345FF, 0x808080, 0xFFFFFF},
    {"BM", "Blue Moon", 0x04AAE8, 0x7BD1F7, 0x000011},
};

// Old one-word settings and what they mean now.
const struct {
    const char* Old;
    const char* Full;
} kOldSettings[] = {{"HD", "HD_WH"}, {"SM", "SM_WH"}, {"VI", "HD_VI"}, {"NE", "HD_NE"}};

// Averages each channel, rounding down: 0x4F and 0x1E give (79 + 30) / 2 = 54. qRgb makes the
// result opaque.
QRgb HalvedSum(QRgb a, QRgb b)
{
    return qRgb((qRed(a) + qRed(b)) / 2, (qGreen(a) + qGreen(b)) / 2, (qBlue(a) + qBlue(b)) / 2);
}

} // namespace

std::span<const TTheme> Themes() { return kThemes; }

const TTheme& FindTheme(const QString& code)
{
    for (const TTheme& t : kThemes)
        if (code.compare(QLatin1String(t.Code), Qt::CaseInsensitive) == 0)
            return t;
    return kThemes[0];
}

QString NormalizeThemeSetting(const QString& setting)
{
    if (setting.isEmpty())
        return QStringLiteral("SM");
    // The old words match whole and in upper case only; "HD_EM" passes through unchanged.
    for (const auto& o : kOldSettings)
        if (setting == QLatin1String(o.Old))
            return QLatin1String(o.Full);
    return setting;
}

TThemeSetting ParseThemeSetting(const QString& setting)
{
    const QString s = NormalizeThemeSetting(setting);
    // Only two sets exist; anything else would name missing pictures.
    const QString set = s.left(2).toUpper() == QLatin1String("HD") ? QStringLiteral("HD") : QStringLiteral("SM");
    // Skips the separator: "VI" became "HD_VI" above and gives "HD" and "VI".
    return {set, s.mid(3, 2)};
}

QImage RecolourPicture(const QImage& reference, const TTheme& theme)
{
    QImage out = reference.convertToFormat(QImage::Format_ARGB32);
    // Going through the loop would shift silver from 0xC0 to (128 + 255) / 2 = 0xBF.
    if (std::strcmp(theme.Code, "WH") == 0)
        return out;
    const QRgb silver = HalvedSum(theme.Middle, theme.Background);
    for (int y = 0; y < out.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            // Alpha is ignored in the comparison, but a pixel that matches nothing keeps its own.
            const QRgb c = row[x] | 0xFF000000;
            if (c == kRefBlack)
                row[x] = theme.Text | 0xFF000000;
            else if (c == kRefGrey)
                row[x] = theme.Middle | 0xFF000000;
            else if (c == kRefWhite)
                row[x] = theme.Background | 0xFF000000;
            else if (c == kRefSilver)
                row[x] = silver | 0xFF000000;
        }
    }
    return out;
}

QImage RecolourPurple(const QImage& reference, const QImage& background)
{
    QImage out = reference.convertToFormat(QImage::Format_ARGB32);
    if (background.isNull())
        return out;
    for (int y = 0; y < out.height(); ++y) {
        // A picture taller than the background keeps its last row's colour.
        const QRgb bg = background.pixel(0, std::min(y, background.height() - 1));
        QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            // The red channel alone decides; a red of 128 over a background red of 32 becomes 80.
            const int red = qRed(row[x]);
            if (red == 0)
                row[x] = bg | 0xFF000000;
            else if (red == 128)
                row[x] = HalvedSum(row[x], bg) | 0xFF000000;
        }
    }
    return out;
}

void FloodFillWhite(QImage& image, QRgb colour)
{
    // The validity test also turns away pictures smaller than 2 x 2.
    if (!image.valid(1, 1) || (image.pixel(1, 1) | 0xFF000000) != kRefWhite)
        return;
    image = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb fill = colour | 0xFF000000;
    // Filled pixels would still count as white, and the loop below would never end.
    if (fill == kRefWhite)
        return;
    // An explicit stack keeps a large area from exhausting the call stack. A point may be pushed
    // several times; the test after popping drops repeats and points outside.
    std::vector<QPoint> stack{{1, 1}};
    while (!stack.empty()) {
        const QPoint p = stack.back();
        stack.pop_back();
        if (!image.valid(p) || (image.pixel(p) | 0xFF000000) != kRefWhite)
            continue;
        image.setPixel(p, fill);
        stack.insert(stack.end(), {{p.x() + 1, p.y()}, {p.x() - 1, p.y()}, {p.x(), p.y() + 1}, {p.x(), p.y() - 1}});
    }
}

} // namespace pelk::app
