// Every key the program saves, on fixed pictures, through the whole save
// path onto the disk: the files must stay byte for byte what they were when
// the table in writer_output_sums.h was made, so that work on the save path
// (how the work image is prepared, how bytes reach the file) changes no
// output. A key without a row fails and prints the row its output gives.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <map>
#include <string>

#include "formats/extension.h"
#include "formats/save_as.h"
#include "tests/test_support.h"

namespace pelk {
namespace {

struct TSum {
    const char* Key;
    const char* Picture;
    int64_t Size; // -1: the save was refused
    uint64_t Hash;
};

#include "tests/formats/writer_output_sums.h"

uint64_t Fnv1a(const uint8_t* p, size_t n)
{
    uint64_t h = 0xCBF29CE484222325ull;
    for (size_t i = 0; i < n; ++i)
        h = (h ^ p[i]) * 0x100000001B3ull;
    return h;
}

uint64_t PixelHash(const TQBitmap& image)
{
    return Fnv1a(reinterpret_cast<const uint8_t*>(image.Data()), size_t(image.PixelCount()) * 4) ^
           uint64_t(image.Width) << 32 ^ uint64_t(image.Height);
}

// Smooth colour areas with fine grain, as in a photo: the reductions and
// the stretching writers all have work on it. Large enough that its files
// cross any write buffer several times.
TQBitmap Photo(int width, int height)
{
    TQBitmap image;
    image.SetSize(width, height);
    uint32_t seed = 4711;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int grain = int(seed >> 28) - 8;
            image.SetRGBA(x, y, ClampByte(x * 255 / width + grain), ClampByte(y * 255 / height - grain),
                          ClampByte(((x + y) * 3 & 0x1FF) / 2 + grain), 255);
        }
    return image;
}

const std::map<std::string, TQBitmap>& Pictures()
{
    static const std::map<std::string, TQBitmap> pictures = [] {
        std::map<std::string, TQBitmap> p;
        p["ramp"] = test::Ramp(97, 61, true);
        p["photo"] = Photo(720, 480);
        p["dot"] = test::Ramp(1, 1);
        p["thin"] = test::Ramp(5, 2, true);
        return p;
    }();
    return pictures;
}

// Saves through the same calls as the program: the direct savers by file
// name, every other key through the write dispatcher; a picture kept, or a
// copy given up, as the command-line tool gives its picture up.
bool Save(const std::string& path, const std::string& key, const TQBitmap& picture, bool givenUp)
{
    if (givenUp) {
        TQBitmap copy = picture;
        return (FindWriter(key) ? WriteImageFile(path, key, std::move(copy)) : SaveImageAs(path, std::move(copy))).Ok;
    }
    return (FindWriter(key) ? WriteImageFile(path, key, picture) : SaveImageAs(path, picture)).Ok;
}

TEST(WriterOutput, EveryKeyWritesTheBytesItAlwaysWrote)
{
    std::map<std::pair<std::string, std::string>, const TSum*> table;
    for (const TSum& s : kWriterSums)
        table[{s.Key, s.Picture}] = &s;
    test::TempDir dir;
    std::string missing;
    for (const TSaveFormat& format : SaveFormats())
        for (const auto& [name, picture] : Pictures()) {
            SCOPED_TRACE(format.Key + " " + name);
            const uint64_t before = PixelHash(picture);
            const std::string path = dir.File("out." + LowerCase(format.Key));
            int64_t size = -1, sizeGivenUp = -1;
            uint64_t hash = 0, hashGivenUp = 0;
            for (bool givenUp : {false, true}) {
                std::remove(path.c_str());
                if (!Save(path, format.Key, picture, givenUp))
                    continue;
                const test::Bytes bytes = test::ReadAll(path);
                (givenUp ? sizeGivenUp : size) = int64_t(bytes.size());
                (givenUp ? hashGivenUp : hash) = Fnv1a(bytes.data(), bytes.size());
            }
            EXPECT_EQ(PixelHash(picture), before) << "the save changed the picture";
            EXPECT_TRUE(sizeGivenUp == size && hashGivenUp == hash) << "a picture given up writes another file";
            char line[160];
            std::snprintf(line, sizeof line, "    {\"%s\", \"%s\", %" PRId64 ", 0x%016" PRIx64 "ull},\n",
                          format.Key.c_str(), name.c_str(), size, hash);
            const auto it = table.find({format.Key, name});
            if (it == table.end()) {
                missing += line;
                continue;
            }
            EXPECT_EQ(size, it->second->Size);
            EXPECT_EQ(hash, it->second->Hash) << "now: " << line;
            table.erase(it);
        }
    EXPECT_TRUE(missing.empty()) << "keys without a row; made by code known to be right, they would be:\n"
                                 << missing;
    for (const auto& [what, sum] : table)
        ADD_FAILURE() << "a row for a key that is no longer saved: " << what.first << " " << what.second;
}

} // namespace
} // namespace pelk
