// Cisco IP phone images (XML with the pixels as hexadecimal text, four
// two-bit greys a byte) and Palm ImageViewer databases (a Palm database
// whose first record holds a picture of one, two or four bits a pixel,
// plain or run-length packed).
#include <algorithm>
#include <string>
#include <vector>

#include "core/decode.h"
#include "core/picture_size.h"
#include "formats/calc_phone.h"
#include "formats/result_codes.h"
#include "formats/retro/retro_common.h"

namespace pelk {

namespace {

// The text of the first <tag> up to the next "</", or empty.
std::string TagText(const std::string& text, const std::string& tag)
{
    const size_t at = text.find("<" + tag + ">");
    if (at == std::string::npos)
        return {};
    const size_t from = at + tag.size() + 2, to = text.find("</", from);
    return text.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

// The document element must come first, after an XML declaration at most;
// the tags may be on lines of their own or all on one, ending in LF or CR LF.
bool IsCiscoImage(const std::string& text)
{
    size_t at = text.find_first_not_of(" \t\r\n");
    if (at != std::string::npos && text.compare(at, 5, "<?xml") == 0) {
        const size_t end = text.find("?>", at);
        at = end == std::string::npos ? end : text.find_first_not_of(" \t\r\n", end + 2);
    }
    return at != std::string::npos && text.compare(at, 19, "<CiscoIPPhoneImage>") == 0;
}

int ReadCIP(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const std::string text(reinterpret_cast<const char*>(file.Data()), size_t(file.Size()));
    if (!IsCiscoImage(text))
        return kUnreadable;
    if (StrToIntDef0(TrimChars(TagText(text, "Depth"), " \t\r\n")) != 2)
        return kUnsupportedSubformat;
    const int64_t width = StrToIntDef0(TrimChars(TagText(text, "Width"), " \t\r\n"));
    const int64_t height = StrToIntDef0(TrimChars(TagText(text, "Height"), " \t\r\n"));
    std::string digits;
    for (char c : TagText(text, "Data"))
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            digits += c;
    // Four pixels a byte, two digits a byte; a row's last byte may be part full.
    const int64_t rowDigits = (width + 3) / 4 * 2;
    if (width <= 0 || height <= 0 || !SetSizeForRaster(image, width, height, rowDigits, int64_t(digits.size()), false))
        return kUnreadable;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t at = size_t(y * rowDigits + x / 4 * 2);
            const int b = at + 1 < digits.size() ? int(HexToInt(digits.substr(at, 2))) : 0;
            image.SetPixelFast(x, y, Grey((b >> (2 * (x % 4)) & 3) * 85));
        }
    return kReadOk;
}

// The picture record's run-length packing: a count byte c; up to 128 the
// c + 1 bytes that follow, above it the next byte c - 127 times.
std::vector<uint8_t> UnpackImageViewer(TQFile& file, size_t limit)
{
    std::vector<uint8_t> out;
    out.reserve(limit);
    while (out.size() < limit && !file.Eof()) {
        const int c = file.ReadByte();
        if (c > 128) {
            const uint8_t v = file.ReadByte();
            out.insert(out.end(), std::min(size_t(c - 127), limit - out.size()), v);
        } else {
            for (int i = 0; i <= c && out.size() < limit; ++i)
                out.push_back(file.ReadByte());
        }
    }
    out.resize(limit, 0);
    return out;
}

// Palm database: a 32-byte name, attributes, version, ten 32-bit values
// (dates, counters, type "vIMG" and creator "View" of ImageViewer files),
// the record count and eight bytes a record. The picture record: a name, a
// packing version, a type, 20 bytes, the anchor, big-endian width and
// height, the rows. Value 0 is white, the highest value black.
int ReadPDB(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    const std::string name = file.ReadString(32);
    const bool named = name.find(".pdb") != std::string::npos || name.find(".PDB") != std::string::npos;
    file.Seek(60);
    if (!named && file.ReadString(8) != "vIMGView")
        return kUnreadable;
    const int64_t records = bytes.WordBE(76), listEnd = 78 + 8 * records;
    const int64_t first = bytes.LongBE(78);
    // The first record's offset where it has one; files without follow
    // their list at once.
    const int64_t record = records > 0 && first >= listEnd && first < bytes.Size() ? first : listEnd;
    const int packing = bytes[record + 32], type = bytes[record + 33];
    const int bits = type == 0 ? 2 : type == 2 ? 4 : type == 0xFF ? 1 : 0;
    if (bits == 0 || packing > 1)
        return kUnsupportedSubformat;
    const int64_t width = bytes.WordBE(record + 54), height = bytes.WordBE(record + 56);
    const int64_t rowBytes = (width * bits + 7) / 8, start = record + 58;
    // A packed pair of bytes stands for up to 128 bytes.
    const bool fits = packing ? PackedFits(width, height, 64 * 8 / bits, bytes.Size() - start)
                              : RasterFits(width, height, rowBytes, bytes.Size() - start);
    if (width == 0 || height == 0 || !fits)
        return kUnreadable;
    std::vector<uint8_t> data;
    file.Seek(start);
    if (packing)
        data = UnpackImageViewer(file, size_t(rowBytes * height));
    else
        file.ReadBytes(rowBytes * height, data);
    const int top = (1 << bits) - 1, step = 255 / top, perByte = 8 / bits;
    image.SetSizeUncleared(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t b = data[size_t(y * rowBytes + x / perByte)];
            const int v = b >> (8 - bits * (x % perByte + 1)) & top;
            image.SetPixelFast(x, y, Grey(255 - step * v));
        }
    return kReadOk;
}

constexpr TReadRow kRows[] = {
    {"CIP", ReadCIP},
    {"PDB", ReadPDB},
};

} // namespace

std::span<const TReadRow> CiscoPalmReaders() { return kRows; }

} // namespace pelk
