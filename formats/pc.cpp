// The PC family's rows, and its smaller readers: Windows bitmaps under
// their other names (through the bitmap codec), Microsoft Paint 1.x,
// Scitex CT and the PCL raster dump.
#include "formats/pc.h"

#include <vector>

#include "core/decode.h"
#include "core/picture_size.h"
#include "formats/codec_bmp.h"
#include "formats/pc_readers.h"
#include "formats/result_codes.h"
#include "formats/retro/retro_common.h"

namespace pelk {

int ReadWindowsBitmap(TQFile& file, TQBitmap& image)
{
    const int64_t at = file.Position();
    if (file.ReadString(2) != "BM")
        return kUnreadable;
    TQBitmap decoded;
    if (!DecodeBMP({file.Data() + at, size_t(file.Size() - at)}, decoded))
        return kUnreadable;
    // The bitmap's own alpha is not kept.
    TColor* p = decoded.Data();
    for (int64_t i = 0, n = decoded.PixelCount(); i < n; ++i)
        p[i] |= 0xFF000000u;
    image = std::move(decoded);
    return kReadOk;
}

namespace {

int ReadBMP(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    return ReadWindowsBitmap(file, image);
}

// Microsoft Paint 1.x: two keys, width and height in a 32-byte header, then
// plain one-bit rows, set bits white. The packed 2.x files have other keys.
int ReadMSP(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    if (file.ReadWord() != 0x6144 || file.ReadWord() != 0x4D6E)
        return kUnreadable;
    const int width = file.ReadWord(), height = file.ReadWord();
    const int64_t rowBytes = (int64_t(width) + 7) / 8;
    if (width == 0 || height == 0)
        return kUnreadable;
    if (!RasterFits(width, height, rowBytes, file.Size() - 32))
        return kUnreadable;
    DecodeOneBitRows(TByteView(file), 32, image, width, height, rowBytes, kWhite, kBlack);
    return kReadOk;
}

// Scitex CT: "CT" after an 80-byte name, height and width as text, rows
// from offset 2048: one grey plane, or red, green and blue planes when the
// data is large enough for three.
int ReadSCT(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    file.Seek(80);
    if (file.ReadString(2) != "CT")
        return kUnreadable;
    file.Seek(1057);
    const int64_t height = StrToIntDef0(file.ReadString(11));
    file.Skip(1);
    const int64_t width = StrToIntDef0(file.ReadString(11));
    if (width <= 0 || height <= 0)
        return kUnreadable;
    // Three planes when the data after the header holds them; sized on
    // one plane first, so that the product cannot overflow.
    const int64_t present = file.Size() - 2048;
    if (!SetSizeForRaster(image, width, height, width, present, false))
        return kUnreadable;
    const int planes = present < width * height * 3 ? 1 : 3;
    file.Seek(2048);
    ByteArr row;
    for (int y = 0; y < image.Height; ++y) {
        file.ReadBytes(width * planes, row);
        TColor* out = image.Row(y);
        const uint8_t *r = row.data(), *g = r + (planes == 3 ? width : 0), *b = r + (planes == 3 ? 2 * width : 0);
        for (int64_t x = 0; x < width; ++x)
            out[x] = RGBAToColor(r[x], g[x], b[x], 255);
    }
    return kReadOk;
}

// A PCL raster dump: the size sits in the escape sequences of its header;
// rows from the lowest up, each pixel red, green, blue, each row followed by
// the seven bytes of its transfer command.
int ReadPCL(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    file.Skip(1);
    for (int i = 0; i < 6; ++i)
        file.ReadUntil("\x1b");
    file.ReadUntil("r");
    const int64_t width = StrToIntDef0(file.ReadUntil("s"));
    const int64_t height = StrToIntDef0(file.ReadUntil("T"));
    for (int i = 0; i < 5; ++i)
        file.ReadUntil("\x1b");
    file.ReadUntil("W");
    if (width > kMaxReaderSide || height > kMaxReaderSide)
        return kTooBig;
    if (width <= 0 || height <= 0)
        return kUnreadable;
    const int64_t rowBytes = width * 3 + 7;
    if (!SetSizeForRaster(image, width, height, rowBytes, file.Remaining(), false))
        return kUnreadable;
    ByteArr row;
    for (int y = image.Height - 1; y >= 0; --y) {
        file.ReadBytes(rowBytes, row);
        TColor* out = image.Row(y);
        for (int64_t x = 0; x < width; ++x)
            out[x] = RGBAToColor(row[size_t(x) * 3], row[size_t(x) * 3 + 1], row[size_t(x) * 3 + 2], 255);
    }
    return kReadOk;
}

constexpr TReadRow kReaders[] = {
    {"BMP SYS RL4 RL8 VGA RLE BUM", ReadBMP},
    {"TGA TARGA TPIC VDA ICB VST WIN BPX IVB", ReadTGA},
    // VST files the TGA reader refuses: the Vista layout the VST writer makes.
    {"VST", ReadVista},
    {"PCX", ReadPCX},
    {"PCL", ReadPCL},
    {"MSP", ReadMSP},
    {"SCT CT CH", ReadSCT},
    {"PGC", ReadPGC},
    {"PGF", ReadPGF, nullptr, {1920}},
    {"PGX2", ReadPGX},
};

constexpr TWriteRow kWriters[] = {
    {"PCX", "PCX - ZSoft Publisher Paintbrush", {}, TReduction::None, WritePCX},
    {"VST", "VST - Vista", {}, TReduction::None, WriteVST},
};

} // namespace

const TFormatFamily& PcFamily()
{
    static const TFormatFamily family{"pc", kReaders, kWriters};
    return family;
}

} // namespace pelk
