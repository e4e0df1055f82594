// Files written by the real netpbm programs read as netpbm itself decodes
// them: each reference is netpbm's own conversion to 8 bits, packed as PNG.
#include <gtest/gtest.h>

#include "formats/codec_png.h"
#include "formats/netpbm.h"
#include "formats/read_dispatcher.h"
#include "formats/result_codes.h"
#include "formats/write_dispatcher.h"
#include "tests/test_support.h"

namespace pelk {
namespace {

struct ToolCase {
    const char* name;
    const char* file;      // made in the scratch folder from base.ppm, grey.pgm and alpha.pgm
    const char* make;      // shell command writing it
    const char* reference; // netpbm's decoding of it to an 8-bit PNG on stdout
};

// Our reading of each file is set against netpbm's. Both start from the same base.ppm, so a wrong
// pixel in our PPM writer would reach both sides alike: the test is about reading.
TEST(NetpbmTools, FilesWrittenByNetpbmReadAsNetpbmDecodesThem)
{
    if (!test::HaveProgram("pamtopng") || !test::HaveProgram("pamdepth"))
        GTEST_SKIP() << "netpbm is not installed";
    test::TempDir dir;
    // A width of 41 is no multiple of 8, so each P4 row takes six bytes and ends in seven padding
    // bits.
    const TQBitmap base = test::Ramp(41, 13);
    test::WriteAll(dir.File("base.ppm"), test::WriteAs("PPM", base));
    // alpha.pgm has the size of the base picture because pamstack joins only pictures of equal
    // size.
    ASSERT_TRUE(test::Run("cd " + dir.Path() +
                          " && ppmtopgm base.ppm > grey.pgm && pgmramp -diag 41 13 > alpha.pgm"));

    // Where maxval isn't 255, pamdepth 255 comes before pamtopng, so that netpbm does the rounding
    // our reader is held to. The PAM without a tuple type has that line turned into a comment by
    // sed, and is compared with base.ppm, whose pixels it shares.
    const ToolCase cases[] = {
        {"plain P3", "plain.ppm", "pnmtoplainpnm base.ppm", "pamtopng plain.ppm"},
        {"P6 maxval 65535", "wide.ppm", "pamdepth 65535 base.ppm", "pamdepth 255 wide.ppm | pamtopng"},
        {"plain P3 maxval 1000", "odd.ppm", "pamdepth 1000 base.ppm | pnmtoplainpnm", "pamdepth 255 odd.ppm | pamtopng"},
        {"P5", "grey.pgm", "cat grey.pgm", "pamtopng grey.pgm"},
        {"plain P2 maxval 65535", "wide.pgm", "pamdepth 65535 grey.pgm | pnmtoplainpnm", "pamdepth 255 wide.pgm | pamtopng"},
        {"P5 maxval 7", "seven.pgm", "pamdepth 7 grey.pgm", "pamdepth 255 seven.pgm | pamtopng"},
        {"P4", "dots.pbm", "pamditherbw grey.pgm | pamtopnm", "pamtopng dots.pbm"},
        {"plain P1", "plain.pbm", "pamditherbw grey.pgm | pamtopnm | pnmtoplainpnm", "pamtopng plain.pbm"},
        {"PAM RGB_ALPHA", "rgba.pam", "pamstack -tupletype=RGB_ALPHA base.ppm alpha.pgm", "pamtopng rgba.pam"},
        {"PAM 16-bit GRAYSCALE_ALPHA", "ga.pam", "pamstack -tupletype=GRAYSCALE_ALPHA grey.pgm alpha.pgm | pamdepth 65535",
         "pamdepth 255 ga.pam | pamtopng"},
        {"PAM without tuple type", "plain.pam", "pamtopam < base.ppm | sed 's/^TUPLTYPE.*$/# no type/'",
         "pamtopng base.ppm"},
        {"XV thumbnail", "thumb.p7", "pamtoxvmini base.ppm", "xvminitoppm thumb.p7 | pamtopng"},
        {"PFM little-endian", "little.pfm", "pamtopfm -endian=little base.ppm", "pfmtopam -maxval=255 little.pfm | pamtopng"},
        {"PFM big-endian", "big.pfm", "pamtopfm -endian=big grey.pgm", "pfmtopam -maxval=255 big.pfm | pamtopng"},
    };
    for (const ToolCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string cd = "cd " + dir.Path() + " && ";
        const std::string file = dir.File(c.file);
        // Written under a temporary name and then moved: the P5 case makes grey.pgm from grey.pgm,
        // and the shell would empty it before cat could read it. The braces make the redirections
        // cover the whole pipeline.
        ASSERT_TRUE(test::Run(cd + "{ " + c.make + "; } > " + c.file + ".tmp 2>/dev/null && mv " + c.file + ".tmp " +
                              c.file));
        ASSERT_TRUE(test::Run(cd + "{ " + c.reference + "; } > reference.png 2>/dev/null"));
        TQBitmap ours, theirs;
        // The reader is chosen through the file's name, so each row's extension must suit its
        // format.
        ASSERT_EQ(ReadImageFile(file, ours), kReadOk);
        const test::Bytes png = test::ReadAll(dir.File("reference.png"));
        ASSERT_TRUE(DecodePNG(png, theirs));
        test::ExpectSamePixels(ours, theirs);
    }
}

} // namespace
} // namespace pelk
