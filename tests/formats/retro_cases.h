// Fixtures of the home-computer family tests: files of a fixed size built
// from a few patches, and a case table run through the read table's reader
// for an extension.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "formats/read_dispatcher.h"
#include "formats/save_as.h"
#include "formats/result_codes.h"
#include "tests/test_support.h"

namespace pelk::test {

struct Patch {
    int64_t At;
    Bytes Data;
};

// size bytes of fill with the patches written over them.
inline Bytes Sized(int64_t size, std::initializer_list<Patch> patches = {}, uint8_t fill = 0)
{
    Bytes b(size_t(size), fill);
    for (const Patch& p : patches)
        for (size_t i = 0; i < p.Data.size(); ++i)
            b.at(size_t(p.At) + i) = p.Data[i];
    return b;
}

inline Bytes Repeat(uint8_t value, size_t count) { return Bytes(count, value); }

struct Probe {
    int X, Y;
    TColor Colour;
};

struct RetroCase {
    const char* Name;
    const char* Extension; // the read table's reader for it decodes the file
    Bytes File;
    int Code;
    int Width = 0, Height = 0;
    std::vector<Probe> Probes = {};
};

inline void CheckCases(std::initializer_list<RetroCase> cases)
{
    for (const RetroCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_NE(FindReader(c.Extension), nullptr) << c.Extension;
        TQBitmap image;
        ASSERT_EQ(ReadAs(c.Extension, c.File, image), c.Code);
        if (c.Code != kReadOk)
            continue;
        ASSERT_EQ(image.Width, c.Width);
        ASSERT_EQ(image.Height, c.Height);
        for (const Probe& p : c.Probes)
            EXPECT_EQ(image.GetPixel(p.X, p.Y), p.Colour) << std::hex << "at " << std::dec << p.X << "," << p.Y;
    }
}

// A writer key and what reading its file back shows: Size bytes, a picture
// of Width x Height (0 x 0: the source's size) whose pixel (x, y) is
// Shown(reduced pixel (x / Factor, y / FactorY)).
struct RoundTrip {
    const char* Key;
    int64_t Size;
    int Width, Height, Factor;
    TColor (*Shown)(TColor reduced);
    int FactorY = 1;
};

inline TColor SameOpaque(TColor c) { return c | 0xFF000000u; }

// Saves each source under every key, checks the file's size and bytes
// against the row's writer on its work image, and reads the file back.
inline void CheckRoundTrips(std::initializer_list<RoundTrip> trips, std::initializer_list<TQBitmap> sources)
{
    TempDir dir;
    for (const TQBitmap& source : sources)
        for (const RoundTrip& t : trips) {
            SCOPED_TRACE(t.Key);
            const TWriteRow* row = FindWriter(t.Key);
            ASSERT_NE(row, nullptr);
            TQBitmap work = PrepareWorkImage(*row, source);
            TQFile out(":memory", "w");
            row->Writer(*row, source, work, out);
            const std::string path = dir.File(std::string("x.") + t.Key);
            ASSERT_TRUE(SaveImageAs(path, source).Ok);
            const Bytes written = ReadAll(path);
            ASSERT_EQ(int64_t(written.size()), t.Size);
            ASSERT_EQ(written, Bytes(out.Data(), out.Data() + out.Size()));
            TQBitmap back;
            ASSERT_EQ(ReadImageFile(path, back), kReadOk);
            ASSERT_EQ(back.Width, t.Width ? t.Width : source.Width);
            ASSERT_EQ(back.Height, t.Height ? t.Height : source.Height);
            int64_t bad = 0;
            for (int y = 0; y < back.Height; ++y)
                for (int x = 0; x < back.Width; ++x) {
                    const TColor want = t.Shown(work.GetPixel(x / t.Factor, y / t.FactorY));
                    if (back.GetPixel(x, y) != want && bad++ < 3)
                        ADD_FAILURE() << "pixel " << x << "," << y << std::hex << ": " << back.GetPixel(x, y)
                                      << " vs " << want;
                }
            EXPECT_EQ(bad, 0);
        }
}

// A flat picture of one grey.
inline TQBitmap Flat(int width, int height, int grey)
{
    TQBitmap image;
    image.SetSize(width, height);
    image.Fill(RGBAToColor(grey, grey, grey, 255));
    return image;
}

} // namespace pelk::test
