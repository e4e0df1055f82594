// Atari 8-bit one-bit pictures: fixed-size bitmaps of paint and CAD
// programs (one row of offsets each), graphics 8 dumps plain and packed,
// and the two kinds of HR files.
#include <memory>
#include <vector>

#include "core/rle.h"
#include "formats/result_codes.h"
#include "formats/retro/atari8.h"
#include "formats/retro/retro_common.h"

namespace pelk {

namespace {

struct TMonoSize {
    int64_t FileSize;
    int Width, Height;
};

struct TMonoLayout {
    const char* Extensions;
    TMonoSize Sizes[2]; // the file's size selects the picture's
    int Start;
    bool SetWhite;
};

constexpr TMonoLayout kMonoLayouts[] = {
    {"DRG", {{6400, 320, 160}}, 0, true},
    {"KFX", {{420, 56, 60}}, 0, true},
    {"MAX", {{6154, 256, 192}}, 5, true},
    {"P41", {{6155, 256, 192}}, 5, true},
    {"MBG", {{16384, 512, 256}}, 0, true},
    // CUT files of other sizes are Dr. Halo pictures, not this one.
    {"CUT", {{1188, 96, 99}}, 0, true},
    {"PSA PSB", {{272, 48, 45}, {574, 88, 52}}, 2, false},
};

int ReadMonoRow(const TReadRow& row, const std::string&, TQFile& file, TQBitmap& image)
{
    const TMonoLayout& l = LayoutOf<TMonoLayout>(row);
    const TByteView bytes(file);
    for (const TMonoSize& s : l.Sizes)
        if (s.FileSize == bytes.Size() && s.Width > 0) {
            DecodeOneBitRows(bytes, l.Start, image, s.Width, s.Height, (s.Width + 7) / 8,
                             l.SetWhite ? kWhite : kBlack, l.SetWhite ? kBlack : kWhite);
            return kReadOk;
        }
    return kUnreadable;
}

// 7682 bytes: the colour byte after the picture gives both luminances.
int ReadGR8(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    TColor set = kWhite, clear = kBlack;
    if (bytes.Size() == 7682) {
        const uint8_t c = bytes[7680];
        clear = AtariLuminance8[(c & 15) >> 1];
        set = AtariLuminance8[c >> 5];
    } else if (bytes.Size() != 7680) {
        return kUnreadable;
    }
    DecodeOneBitRows(bytes, 0, image, 320, 192, 40, set, clear);
    return kReadOk;
}

// Graphics 8 packed: a marker byte 2, then runs counted by the unpacker.
int ReadCPR(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    constexpr int64_t kScreen = 7680;
    if (TByteView(file)[0] != 2)
        return kUnreadable;
    TQFile data(":memory", "w");
    file.Seek(1);
    UnpackRle80W(file, data, file.Size(), kScreen + 1);
    if (data.Size() != kScreen)
        return kUnreadable;
    DecodeOneBitRows(TByteView(data), 0, image, 320, 192, 40, kBlack, kWhite);
    return kReadOk;
}

int ReadHR(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    if (bytes.Size() >= 19200 && bytes.Size() <= 19999) {
        image.SetSizeUncleared(640, 480);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                image.SetPixelFast(x, y, Pixel1(bytes[y / 2 * 80 + x / 8], x % 8) ? kWhite : kBlack);
        return kReadOk;
    }
    if (bytes.Size() == 16384) {
        image.SetSizeUncleared(256, 239);
        for (int y = 0; y < 239; ++y)
            for (int x = 0; x < 256; ++x) {
                const int64_t at = y * 32 + x / 8;
                const int v = Pixel1(bytes[at], x % 8) + 2 * Pixel1(bytes[8192 + at], x % 8);
                image.SetPixelFast(x, y, Grey(64 * v));
            }
        return kReadOk;
    }
    return kUnreadable;
}

// Two-bit pixels of which only the low bit counts, each double width.
int ReadSKP(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    if (bytes.Size() != 7680)
        return kUnreadable;
    image.SetSizeUncleared(320, 192);
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 160; ++x)
            SetWide(image, x, y, Pixel2(bytes[y * 40 + x / 4], x % 4) & 1 ? kWhite : kBlack, 2);
    return kReadOk;
}

constexpr TReadRow kOtherRows[] = {
    {"CPR", ReadCPR},
    {"GR8", ReadGR8},
    {"HR", ReadHR},
    {"SKP", ReadSKP},
};

} // namespace

std::span<const TReadRow> Atari8MonoReaders()
{
    static const std::vector<TReadRow> rows = [] {
        std::vector<TReadRow> r;
        for (const TMonoLayout& l : kMonoLayouts)
            r.push_back({l.Extensions, ReadMonoRow, &l, {{l.Sizes[0].FileSize, l.Sizes[1].FileSize}}});
        r.insert(r.end(), std::begin(kOtherRows), std::end(kOtherRows));
        return r;
    }();
    return rows;
}

} // namespace pelk
