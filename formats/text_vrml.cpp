// VRML pixel textures: the "image" field holds the width, the height and
// the number of components (1 grey, 2 grey and alpha, 3 RGB, 4 RGBA), then
// one number per pixel, decimal or hexadecimal, the lowest row first. The
// numbers may follow on the field's own line and are separated by any
// blanks or commas.
#include <cstdio>
#include <string>

#include "core/picture_size.h"
#include "formats/result_codes.h"
#include "formats/text_units.h"

namespace pelk {

namespace {

bool IsNameChar(char c) { return IsDigit(c) || c == '_' || (Lower(c) >= 'a' && Lower(c) <= 'z'); }

// Finds the "image" field and its three numbers; pos ends after them.
bool FindImageField(std::string_view t, size_t& pos, uint32_t (&size)[3])
{
    for (size_t at = t.find("image"); at != std::string_view::npos; at = t.find("image", at + 1)) {
        const size_t after = at + 5;
        if ((at > 0 && IsNameChar(t[at - 1])) || after >= t.size() || !IsBlank(t[after]))
            continue;
        pos = after;
        if (ReadNumber(t, pos, size[0]) && ReadNumber(t, pos, size[1]) && ReadNumber(t, pos, size[2]))
            return true;
    }
    return false;
}

TColor PixelOf(uint32_t v, uint32_t components)
{
    switch (components) {
    case 1:
        return 0xFF000000u | (v & 0xFF) * 0x010101u;
    case 2:
        return (v & 0xFF) << 24 | (v >> 8 & 0xFF) * 0x010101u;
    case 3:
        return 0xFF000000u | (v & 0xFFFFFF);
    default:
        return (v & 0xFF) << 24 | v >> 8;
    }
}

} // namespace

int ReadVRML(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const std::string_view t = TextOf(file);
    if (t.substr(0, 5) != "#VRML")
        return kUnreadable;
    size_t pos = 0;
    uint32_t size[3] = {};
    if (!FindImageField(t, pos, size) || size[0] == 0 || size[2] < 1 || size[2] > 4)
        return kUnsupportedSubformat;
    if (size[0] > kMaxReaderSide || size[1] > kMaxReaderSide)
        return kTooBig;
    // Every pixel takes a digit and a separator at least.
    if (size[1] == 0 || !SetSizeForRaster(image, size[0], size[1], int64_t(size[0]) * 2, int64_t(t.size() - pos)))
        return kUnreadable;
    image.Fill(0xFF000000u);
    uint32_t v = 0;
    for (int y = image.Height - 1; y >= 0; --y)
        for (int x = 0; x < image.Width; ++x) {
            if (!ReadNumber(t, pos, v))
                return kReadOk; // a texture cut short keeps black
            image.SetPixelFast(x, y, PixelOf(v, size[2]));
        }
    return kReadOk;
}

// A Group with one Shape: a white Material, the PixelTexture, an empty Box.
// Lines end with CR; four values to a line.
void WriteVRML(const TWriteRow&, const TQBitmap&, TQBitmap& work, TQFile& out)
{
    static const char* const kHead[] = {
        "#VRML V2.0 utf8",         "Group {",           "  children [",
        "    Shape {",             "      appearance Appearance {",
        "        material Material {", "          diffuseColor 1.0 1.0 1.0", "        }",
        "        texture PixelTexture {",
    };
    for (const char* line : kHead)
        out.WriteString(std::string(line) + "\r");
    out.WriteString("          image " + std::to_string(work.Width) + " " + std::to_string(work.Height) + " 3\r");
    std::string text;
    char value[16];
    int64_t count = 0;
    for (int y = work.Height - 1; y >= 0; --y) {
        text.clear();
        for (int x = 0; x < work.Width; ++x) {
            const TColor c = work.GetPixel(x, y);
            std::snprintf(value, sizeof value, "0x%.2x%.2x%.2x", RedOf(c), GreenOf(c), BlueOf(c));
            text += value;
            text += ++count % 4 == 0 ? '\r' : ' ';
        }
        out.WriteString(text);
    }
    out.WriteString("        }\r      }\r      geometry Box {}\r    }\r  ]\r}");
}

} // namespace pelk
