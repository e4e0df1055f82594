/*
 * Turns pixels into characters row by row, and offers the same conversion as a table writer that
 * receives an already reduced work image.
 */
#include "formats/ascii_art.h"

namespace pelk {

std::string AsciiArtText(const TQBitmap& image)
{
    std::string text;
    text.reserve(size_t(image.Height) * (size_t(image.Width) + 2));
    for (int y = 0; y < image.Height; ++y) {
        const TColor* row = image.Row(y);
        // The mean is 0 to 255, so the index stays within 0 to 3: (200, 100, 60) averages 120 and
        // gives 1, "+".
        for (int x = 0; x < image.Width; ++x)
            text += kAsciiRamp[(RedOf(row[x]) + GreenOf(row[x]) + BlueOf(row[x])) / 3 / 64];
        text += "\r\n";
    }
    return text;
}

namespace {

// The work image holds the four grey levels already.
void WriteTXT(const TWriteRow&, const TQBitmap&, TQBitmap& work, TQFile& out) { out.WriteString(AsciiArtText(work)); }

const TWriteRow kWriters[] = {
    {"TXT", "TXT - ASCII Art", kTextCanvas, TReduction::Grey4, WriteTXT},
};

} // namespace

const TFormatFamily& AsciiArtFamily()
{
    static const TFormatFamily family{"ascii art", {}, kWriters};
    return family;
}

} // namespace pelk
