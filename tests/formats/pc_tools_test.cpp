// TGA and PCX files written by netpbm, ImageMagick and Pillow read as an
// independent decoder reads them, and the PCX writer's files read in
// netpbm and ImageMagick as the picture that was saved. Each reference is
// a decoding to PNG made in the scratch folder.
#include <gtest/gtest.h>

#include <cstdlib>

#include "formats/codec_png.h"
#include "formats/read_dispatcher.h"
#include "formats/result_codes.h"
#include "formats/save_as.h"
#include "tests/test_support.h"

namespace pelk {
namespace {

struct ToolCase {
    const char* name;
    const char* file;      // made in the scratch folder from the pictures below
    const char* make;      // shell command writing it to stdout
    const char* reference; // command writing an independent decoding of it as PNG to stdout; null: Pillow's
    int tolerance = 0;     // per channel: decoders widen 5-bit colours each a little differently
};

void ExpectNear(const TQBitmap& ours, const TQBitmap& theirs, int tolerance)
{
    if (tolerance == 0)
        return test::ExpectSamePixels(ours, theirs);
    ASSERT_EQ(ours.Width, theirs.Width);
    ASSERT_EQ(ours.Height, theirs.Height);
    int64_t bad = 0;
    for (int64_t i = 0; i < ours.PixelCount(); ++i)
        for (int s = 0; s < 32; s += 8)
            if (std::abs(int(ours.Data()[i] >> s & 0xFF) - int(theirs.Data()[i] >> s & 0xFF)) > tolerance && bad++ < 3)
                ADD_FAILURE() << "pixel " << i << std::hex << ": " << ours.Data()[i] << " vs " << theirs.Data()[i];
}

// Debian's Python, where python3-pil installs Pillow.
constexpr const char* kPython = "/usr/bin/python3";

std::string Pillow(const std::string& script) { return std::string(kPython) + " -c \"" + script + "\""; }

// Pillow saves the picture in mode, with the TGA options given.
std::string PillowTga(const char* source, const char* mode, const char* options)
{
    return Pillow(std::string("import sys; from PIL import Image; Image.open('") + source + "').convert('" + mode +
                  "').save(sys.stdout.buffer, 'TGA'" + options + ")");
}

void CheckToolCases(const test::TempDir& dir, std::initializer_list<ToolCase> cases)
{
    for (const ToolCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string cd = "cd " + dir.Path() + " && ";
        ASSERT_TRUE(test::Run(cd + "{ " + c.make + "; } > " + c.file + " 2>/dev/null"));
        const std::string reference =
            c.reference ? c.reference
                        : Pillow(std::string("import sys; from PIL import Image; Image.open('") + c.file +
                                 "').save(sys.stdout.buffer, 'PNG')");
        ASSERT_TRUE(test::Run(cd + "{ " + reference + "; } > reference.png 2>/dev/null"));
        TQBitmap ours, theirs;
        ASSERT_EQ(ReadImageFile(dir.File(c.file), ours), kReadOk);
        ASSERT_TRUE(DecodePNG(test::ReadAll(dir.File("reference.png")), theirs));
        ExpectNear(ours, theirs, c.tolerance);
    }
}

class PcTools : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!test::HaveProgram("tgatoppm") || !test::HaveProgram("pamtopng") || !test::HaveProgram("convert"))
            GTEST_SKIP() << "netpbm or ImageMagick is not installed";
        pillow_ = test::Run(std::string(kPython) + " -c 'import PIL' 2>/dev/null");
        // A ramp of many colours, one with alpha, its grey, and one of a
        // few colours for the palette writers.
        std::string error;
        test::WriteAll(dir_.File("base.ppm"), test::WriteAs("PPM", test::Ramp(41, 13)));
        ASSERT_TRUE(SavePNG(dir_.File("alpha.png"), test::Ramp(41, 13, true), error));
        ASSERT_TRUE(test::Run("cd " + dir_.Path() +
                              " && ppmtopgm base.ppm > grey.pgm && pnmquant 12 base.ppm > few.ppm 2>/dev/null"));
    }

    test::TempDir dir_;
    bool pillow_ = false;
};

TEST_F(PcTools, TgaFromNetpbm)
{
    const char* tga = "tgatoppm file.tga | pamtopng";
    CheckToolCases(dir_, {
                             {"run-length colour", "file.tga", "ppmtotga -rgb base.ppm", tga},
                             {"raw colour", "file.tga", "ppmtotga -rgb -norle base.ppm", tga},
                             {"run-length colour map", "file.tga", "ppmtotga -cmap few.ppm", tga},
                             {"raw colour map", "file.tga", "ppmtotga -cmap -norle few.ppm", tga},
                             {"15-bit colour map", "file.tga", "ppmtotga -cmap16 few.ppm",
                              "tgatoppm file.tga | pamdepth 255 | pamtopng", 1},
                             {"grey", "file.tga", "ppmtotga -mono grey.pgm", tga},
                         });
}

TEST_F(PcTools, TgaFromPillow)
{
    if (!pillow_)
        GTEST_SKIP() << "Pillow is not installed";
    // Pillow writes every mode, raw and run-length, from the lowest row or the top one.
    const std::string rle = ", compression='tga_rle'", top = ", orientation=1", rleTop = rle + top;
    const std::string cases[][3] = {
        {"RGB", "base.ppm", ""},   {"RGB", "base.ppm", rleTop}, {"RGBA", "alpha.png", ""},
        {"RGBA", "alpha.png", rle}, {"RGBA", "alpha.png", top}, {"L", "base.ppm", rle},
        {"LA", "alpha.png", ""},   {"LA", "alpha.png", rleTop}, {"P", "base.ppm", ""},
        {"P", "base.ppm", rleTop},
    };
    for (const auto& [mode, source, options] : cases) {
        const std::string make = PillowTga(source.c_str(), mode.c_str(), options.c_str()), name = mode + options;
        CheckToolCases(dir_, {{name.c_str(), "file.tga", make.c_str(), nullptr}});
    }
}

TEST_F(PcTools, TgaFromImageMagick)
{
    if (!pillow_)
        GTEST_SKIP() << "Pillow is not installed";
    // ImageMagick 6 reads its own TGA files upside down, so Pillow decodes
    // them for reference.
    CheckToolCases(dir_, {
                             {"raw colour", "file.tga", "convert base.ppm tga:-", nullptr},
                             {"run-length colour", "file.tga", "convert base.ppm -compress RLE tga:-", nullptr},
                             {"alpha", "file.tga", "convert alpha.png tga:-", nullptr},
                             {"colour map", "file.tga", "convert few.ppm -type Palette tga:-", nullptr},
                             {"grey", "file.tga", "convert grey.pgm tga:-", nullptr},
                         });
}

TEST_F(PcTools, PcxFromNetpbmAndImageMagick)
{
    const char* netpbm = "pcxtoppm file.pcx | pamtopng";
    const char* magick = "convert file.pcx png:-";
    CheckToolCases(dir_, {
                             {"netpbm 24-bit planes", "file.pcx", "ppmtopcx -24bit base.ppm", netpbm},
                             {"netpbm 256 colours", "file.pcx", "ppmtopcx -8bit few.ppm", netpbm},
                             {"netpbm 16 colours in four planes", "file.pcx", "ppmtopcx few.ppm", netpbm},
                             {"netpbm 16 colours packed", "file.pcx", "ppmtopcx -packed few.ppm", netpbm},
                             {"netpbm two colours", "file.pcx", "pamditherbw grey.pgm | pamtopnm | ppmtopcx", netpbm},
                             {"ImageMagick colour", "file.pcx", "convert base.ppm pcx:-", magick},
                             {"ImageMagick palette", "file.pcx", "convert few.ppm -type Palette pcx:-", magick},
                             {"ImageMagick grey", "file.pcx", "convert grey.pgm pcx:-", magick},
                             {"ImageMagick black and white", "file.pcx", "convert grey.pgm -monochrome pcx:-", magick},
                         });
}

TEST_F(PcTools, ToolsReadThePcxWriter)
{
    for (const TQBitmap& source : {test::Ramp(41, 13, true), test::Ramp(8, 5)}) {
        SCOPED_TRACE(source.Width);
        ASSERT_TRUE(SaveImageAs(dir_.File("ours.pcx"), source).Ok);
        TQBitmap saved = source;
        for (int64_t i = 0; i < saved.PixelCount(); ++i)
            saved.Data()[i] |= 0xFF000000u; // the file keeps no alpha
        for (const char* decode : {"pcxtoppm ours.pcx | pamtopng", "convert ours.pcx png:-"}) {
            SCOPED_TRACE(decode);
            ASSERT_TRUE(test::Run("cd " + dir_.Path() + " && { " + decode + "; } > theirs.png 2>/dev/null"));
            TQBitmap theirs;
            ASSERT_TRUE(DecodePNG(test::ReadAll(dir_.File("theirs.png")), theirs));
            test::ExpectSamePixels(theirs, saved);
        }
    }
}

} // namespace
} // namespace pelk
