/*
 * Opens a picture, prints its size, format word and frame count, then steps through the frames in
 * order, so that a frame that fails to decode ends the run with status 1.
 */
#include "cli/frames.h"

#include <cstdio>

#include "formats/external_tools.h"
#include "formats/open_chain.h"
#include "formats/result_codes.h"

int Frames(const char* input)
{
    const pelk::TOpenResult r = pelk::OpenImageFile(input, pelk::MakeToolStep());
    if (!r.Ok) {
        std::fprintf(stderr, "%s\n", r.Message.c_str());
        return 1;
    }
    // A picture without an animation counts as one frame, and the null pointer keeps the loop
    // below from running.
    pelk::TAnimation* animation = r.Animation.get();
    const int count = animation ? animation->FrameCount() : 1;
    std::printf("%dx%d %s, %d frame%s\n", r.Image.Width, r.Image.Height, r.FormatWord.c_str(), count,
                count == 1 ? "" : "s");
    for (int i = 0; animation && i < count; ++i) {
        // Frame 0 is composed by the opening; each later one is stepped to.
        const int code = i == 0 ? pelk::kReadOk : animation->Next();
        if (code != pelk::kReadOk) {
            std::fprintf(stderr, "frame %d: %s\n", i, pelk::MessageForCode(code, input).c_str());
            return 1;
        }
        std::printf("frame %d: %d ms\n", i, animation->Delay(i));
    }
    return 0;
}
