/*
 * Adapts two library decoders to the reader table: each reader finds where the encoded bytes begin
 * in the loaded file, passes them on as a span and turns the decoder's yes or no into a result
 * code.
 */
#include "formats/builtin.h"

#include <cstring>

#include "formats/codec_gif.h"
#include "formats/codec_jpeg.h"
#include "formats/result_codes.h"

namespace pelk {

namespace {

int ReadGIF(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    return DecodeGIFFirstFrame({file.Data(), size_t(file.Size())}, image) ? kReadOk : kUnsupportedFormat;
}

// "PelkViewerThumbnails", a length-prefixed name, a word, then the JPEG of
// the first entry.
int ReadTDB(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    // A wrong signature gives kUnreadable; a right one followed by bad content gives
    // kUnsupportedFormat.
    if (file.ReadString(20) != "PelkViewerThumbnails")
        return kUnreadable;
    // The word read is the name's length, which Skip then passes over.
    file.Skip(file.ReadWord());
    file.ReadWord();
    if (file.Eof())
        return kUnsupportedFormat;
    return DecodeJPEG({file.Data() + file.Position(), size_t(file.Size() - file.Position())}, image)
               ? kReadOk
               : kUnsupportedFormat;
}

constexpr TReadRow kReaders[] = {
    {"GIF", ReadGIF},
    {"TDB", ReadTDB},
};

} // namespace

const TFormatFamily& BuiltinFamily()
{
    static const TFormatFamily family{"builtin", kReaders, {}};
    return family;
}

} // namespace pelk
