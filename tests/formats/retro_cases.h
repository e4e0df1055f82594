// Fixtures of the home-computer family tests: files of a fixed size built
// from a few patches, and a case table run through the read table's reader
// for an extension.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "formats/read_dispatcher.h"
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
        const TReader reader = FindReader(c.Extension);
        ASSERT_NE(reader, nullptr) << c.Extension;
        TQFile f{std::span(c.File)};
        TQBitmap image;
        ASSERT_EQ(reader("x", f, image), c.Code);
        if (c.Code != kReadOk)
            continue;
        ASSERT_EQ(image.Width, c.Width);
        ASSERT_EQ(image.Height, c.Height);
        for (const Probe& p : c.Probes)
            EXPECT_EQ(image.GetPixel(p.X, p.Y), p.Colour) << std::hex << "at " << std::dec << p.X << "," << p.Y;
    }
}

} // namespace pelk::test
