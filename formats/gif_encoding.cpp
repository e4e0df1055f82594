/*
 * Checks an indexed picture against GIF's limits, builds a giflib colour map from its palette and
 * hands its indices to giflib row by row.
 */
#include "formats/gif_encoding.h"

namespace pelk {

bool GifEncodable(const TIndexedPicture& picture)
{
    const size_t colours = picture.Palette.Colours.size();
    return picture.Width >= 1 && picture.Height >= 1 && picture.Width <= 65535 && picture.Height <= 65535 &&
           colours >= 1 && colours <= 256 &&
           picture.Indices.size() == size_t(picture.Width) * size_t(picture.Height);
}

TGifMap GifColourMap(const TPalette& palette)
{
    const size_t colours = palette.Colours.size();
    int size = 2;
    // giflib accepts only powers of two here: 5 colours give 8 entries, with slots 5 to 7 padded.
    while (size_t(size) < colours)
        size *= 2;
    TGifMap map(GifMakeMapObject(size, nullptr));
    if (!map)
        return map;
    for (int i = 0; i < size; ++i) {
        const TColor c = size_t(i) < colours ? palette.Colours[size_t(i)] : 0;
        map->Colors[i] = {GifByteType(RedOf(c)), GifByteType(GreenOf(c)), GifByteType(BlueOf(c))};
    }
    return map;
}

bool PutGifRows(GifFileType* gif, const TIndexedPicture& picture)
{
    for (int y = 0; y < picture.Height; ++y) {
        // giflib wants a non-const pointer; rows stay inside Indices only if GifEncodable's size
        // check held.
        auto* row = const_cast<GifPixelType*>(picture.Indices.data() + size_t(y) * size_t(picture.Width));
        if (EGifPutLine(gif, row, picture.Width) == GIF_ERROR)
            return false;
    }
    return true;
}

} // namespace pelk
