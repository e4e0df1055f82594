// Feeds arbitrary bytes to every reader of the extension table, to the
// built-in codecs of the opening chain, to the read dispatcher with its
// fallbacks, to the animation player, to the palette file readers and to
// the thumbnail cache reader, under the program's own limits: a header that
// claims more than its bytes can hold costs here what it costs in use.
#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "core/bitmap.h"
#include "core/file.h"
#include "formats/animation.h"
#include "formats/codec_bmp.h"
#include "formats/codec_gif.h"
#include "formats/codec_jpeg.h"
#include "formats/codec_png.h"
#include "formats/codec_tiff.h"
#include "formats/read_dispatcher.h"
#include "formats/result_codes.h"
#include "formats/thumb_cache.h"
#include "operations/palettes.h"

namespace {

// One extension per row; each row reads every input as the dispatcher
// hands files over, its sizes checked first.
const std::vector<std::pair<std::string, const pelk::TReadRow*>>& Rows()
{
    static const auto rows = [] {
        std::vector<std::pair<std::string, const pelk::TReadRow*>> list;
        std::set<const pelk::TReadRow*> seen;
        for (const pelk::TReadEntry& e : pelk::ReadTable())
            if (seen.insert(e.Row).second)
                list.emplace_back("fuzz." + e.Extension, e.Row);
        return list;
    }();
    return rows;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> bytes(data, size);
    for (const auto& [name, row] : Rows()) {
        pelk::TQFile file(bytes);
        pelk::TQBitmap image;
        pelk::ReadWithRow(*row, name, file, image);
    }
    pelk::TQBitmap image;
    pelk::DecodeBMP(bytes, image);
    pelk::DecodeGIFFirstFrame(bytes, image);
    pelk::DecodeJPEG(bytes, image);
    pelk::DecodePNG(bytes, image);
    pelk::DecodeTIFF(bytes, image);
    pelk::PaletteFromText(bytes);
    pelk::ParseThumbCache(bytes, [](std::string_view, std::span<const uint8_t>) {});
    // A few frames on and one back, which recomposes from a key canvas.
    pelk::TAnimation animation;
    if (animation.OpenBytes(bytes) == pelk::kReadOk) {
        for (int i = 0; i < 6; ++i)
            animation.Next();
        animation.Previous();
    }
    // The dispatcher with its fallbacks, under an extension chosen by the input.
    const auto& table = pelk::ReadTable();
    const std::string name = size ? "fuzz." + table[data[0] % table.size()].Extension : "fuzz";
    pelk::TQFile file(bytes);
    pelk::ReadImageStream(name, file, image);
    return 0;
}
