// A whole process to time beside ImageMagick and vips: read a picture, run
// one reduction or stretch, write a PPM.
// Usage: pelk_reduce_tool floyd|quantize|lanczos|mitchell INPUT OUTPUT.ppm [SIDE]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "formats/open_chain.h"
#include "formats/write_dispatcher.h"
#include "operations/dither.h"
#include "operations/quantize.h"
#include "operations/resample.h"

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fputs("usage: pelk_reduce_tool floyd|quantize|lanczos|mitchell INPUT OUTPUT.ppm [SIDE]\n", stderr);
        return 2;
    }
    const std::string op = argv[1];
    pelk::TOpenResult in = pelk::OpenImageFile(argv[2]);
    if (!in.Ok) {
        std::fprintf(stderr, "%s\n", in.Message.c_str());
        return 1;
    }
    pelk::TQBitmap& image = in.Image;
    const int side = argc > 4 ? std::atoi(argv[4]) : 0;
    if (op == "floyd") {
        pelk::BinaryFloydSteinberg(image);
    } else if (op == "quantize") {
        pelk::QuantizeColors(image, 8, true);
    } else if (op == "lanczos" || op == "mitchell") {
        // In place: the source's rows are given back as the stretch passes them.
        pelk::Resample(image, image, side, side,
                       op == "lanczos" ? pelk::TResampleKernel::Lanczos : pelk::TResampleKernel::Mitchell);
    } else {
        std::fprintf(stderr, "unknown operation %s\n", op.c_str());
        return 2;
    }
    const pelk::TWriteResult written = pelk::WriteImageFile(argv[3], "PNM", image);
    if (!written.Ok)
        std::fprintf(stderr, "%s\n", written.Error.c_str());
    return written.Ok ? 0 : 1;
}
