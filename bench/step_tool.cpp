// A whole process that opens pictures one after another, keeping one at a
// time, as stepping through a folder does. With --fresh every picture lands
// in memory never touched before: a picture of the previous size is held
// aside while the next one opens, so that the block the image core keeps
// from the previous picture is out of its reach.
// Usage: pelk_step_tool [--fresh] FILE...
#include <cstdio>
#include <cstring>

#include "formats/open_chain.h"

int main(int argc, char** argv)
{
    const bool fresh = argc > 1 && std::strcmp(argv[1], "--fresh") == 0;
    pelk::TQBitmap shown;
    for (int i = fresh ? 2 : 1; i < argc; ++i) {
        pelk::TQBitmap aside;
        if (fresh)
            aside.SetSizeUncleared(shown.Width, shown.Height);
        pelk::TOpenResult opened = pelk::OpenImageFile(argv[i]);
        if (!opened.Ok) {
            std::fprintf(stderr, "%s\n", opened.Message.c_str());
            return 1;
        }
        shown = std::move(opened.Image);
    }
    return 0;
}
