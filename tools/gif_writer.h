// Animated GIF output through giflib for the conversions (their input
// frames come from formats/animation.h).
#pragma once

#include <cstdint>
#include <memory>

#include "operations/quantize.h"
#include "tools/pending_file.h"

namespace pelk {

// A GIF89a that loops for ever, each frame with its own colour table at the
// top left of the screen, which grows to the largest frame.
class TGifWriter {
public:
    TGifWriter();
    ~TGifWriter();
    TGifWriter(const TGifWriter&) = delete;
    TGifWriter& operator=(const TGifWriter&) = delete;

    bool Open(TPendingFile& out, int width, int height);
    // delay in hundredths of a second.
    bool Add(const TIndexedPicture& frame, int delay);
    // The trailer, and the screen's final size in the header.
    bool Close();

private:
    struct TEncoder;
    std::unique_ptr<TEncoder> encoder_;
};

} // namespace pelk
