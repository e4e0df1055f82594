// A whole process to time beside ImageMagick and vips: read a picture, run
// one row of the operation table by its code and value, write a PPM.
// Usage: pelk_effects_tool CODE VALUE INPUT OUTPUT.ppm
#include <cstdio>
#include <cstdlib>

#include "formats/open_chain.h"
#include "formats/write_dispatcher.h"
#include "operations/operation_table.h"

int main(int argc, char** argv)
{
    const pelk::TOperationFn run = argc == 5 ? pelk::FindOperation(std::atoi(argv[1])) : nullptr;
    if (!run) {
        std::fputs("usage: pelk_effects_tool CODE VALUE INPUT OUTPUT.ppm\n", stderr);
        return 2;
    }
    pelk::TOpenResult in = pelk::OpenImageFile(argv[3]);
    if (!in.Ok) {
        std::fprintf(stderr, "%s\n", in.Message.c_str());
        return 1;
    }
    run(in.Image, {std::atoi(argv[2]), "", 0});
    const pelk::TWriteResult written = pelk::WriteImageFile(argv[4], "PNM", in.Image);
    if (!written.Ok)
        std::fprintf(stderr, "%s\n", written.Error.c_str());
    return written.Ok ? 0 : 1;
}
