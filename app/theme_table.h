// The colour schemes and the theme setting: which icon set and which scheme,
// and how a picture drawn in the four reference colours takes a scheme's
// colours. Pure image work, shared by the window and the picture renderer.
#pragma once

#include <QImage>
#include <QString>
#include <span>

namespace pelk::app {

struct TTheme {
    const char* Code;
    const char* Name;
    QRgb Text;
    QRgb Middle;
    QRgb Background;
};

// The 18 schemes in the order the theme dialog lists them.
std::span<const TTheme> Themes();
// The scheme of a code, or "WH" when the code is not in the table.
const TTheme& FindTheme(const QString& code);

// The four colours every picture resource is drawn in.
constexpr QRgb kRefBlack = 0xFF000000, kRefGrey = 0xFF808080, kRefWhite = 0xFFFFFFFF, kRefSilver = 0xFFC0C0C0;

// The schemes whose grid icons are drawn ready-made; the others fill the
// white one's surround.
inline constexpr const char* kGridIconCodes[] = {"wh", "bl", "ne", "vi", "em", "bu"};

struct TThemeSetting {
    QString IconSet; // "SM" or "HD"
    QString Code;    // as the settings file has it; FindTheme resolves unknown codes
};

// Older settings held one word ("HD", "SM", "VI", "NE"); they are read as
// their full form. An empty setting is "SM".
QString NormalizeThemeSetting(const QString& setting);
TThemeSetting ParseThemeSetting(const QString& setting);

// Exact reference colours take the scheme's: black the text colour, grey
// the middle colour, white the background, silver the halved sum of middle
// and background. Other colours stay. "WH" leaves the picture as drawn.
QImage RecolourPicture(const QImage& reference, const TTheme& theme);
// The Purple scheme: pixels with red 0 take the colour of the first pixel of
// the same row of the background picture; pixels with red 128 are averaged
// with it.
QImage RecolourPurple(const QImage& reference, const QImage& background);
// Fills the white area connected to (1, 1) with a colour.
void FloodFillWhite(QImage& image, QRgb colour);

} // namespace pelk::app
