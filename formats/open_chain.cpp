#include "formats/open_chain.h"

#include <cstring>
#include <type_traits>

#include "core/file.h"
#include "core/picture_size.h"
#include "formats/codec_bmp.h"
#include "formats/codec_gif.h"
#include "formats/codec_jpeg.h"
#include "formats/codec_png.h"
#include "formats/codec_tiff.h"
#include "formats/extension.h"
#include "formats/read_dispatcher.h"
#include "formats/result_codes.h"

namespace pelk {

namespace {

const char* const kRefused[] = {".exe", ".dll", ".zip", ".rar", ".tar", ".gz", ".7z", ".com"};
// The format words decoded before the read dispatcher, in the order
// `pelk formats` lists them.
constexpr const char* kJpegList = "JPE JPG JPEG JFIF JFI";
constexpr const char* kTiffList = "TIF TIFF";
constexpr const char* kOtherList = "PNG APNG GIF BMP";
const TWordSet kJpegWords(kJpegList);
const TWordSet kTiffWords(kTiffList);

std::string Quoted(const std::string& opening, const std::string& fileName, const char* closing)
{
    std::string m = opening + " \"" + BaseName(fileName) + "\"";
    if (closing)
        m += std::string(" ") + closing;
    return m;
}

// Decodes the whole file with a codec that reads it from memory or as a
// file, or fails when it cannot be loaded; a file larger than any picture
// within the cap is refused unread.
template <typename Codec>
bool DecodeFile(const std::string& fileName, Codec codec, TQBitmap& image)
{
    try {
        TQFile file(fileName, "r", MaxPictureFileSize());
        TQBitmap decoded;
        bool ok = false;
        if constexpr (std::is_invocable_v<Codec, TQFile&, TQBitmap&>)
            ok = codec(file, decoded);
        else
            ok = codec(std::span<const uint8_t>(file.Data(), size_t(file.Size())), decoded);
        if (!ok)
            return false;
        image = std::move(decoded);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool PNGOverPixelCap(const std::string& fileName)
{
    try {
        TQFile file(fileName, "r");
        uint32_t width = 0, height = 0;
        return ReadPNGSize(std::span<const uint8_t>(file.Data(), size_t(file.Size())), width, height) &&
               int64_t(width) * height > MaxPixels();
    } catch (const std::exception&) {
        return false;
    }
}

// GIF and animated PNG files of two frames or more play. An animated PNG
// of one frame shows that frame, not a default image before it; a GIF of
// one frame and a PNG without animation take the still path.
bool OpenAnimation(const std::string& fileName, TOpenResult& r)
{
    // A GIF of one image is known by its blocks alone, before the animation
    // would draw the image only for the still path to decode it again.
    TByteSource blocks;
    TGIFLayout layout;
    if (blocks.OpenFile(fileName) && ScanGIF(blocks, layout) && layout.Frames.size() < 2)
        return false;
    auto animation = std::make_shared<TAnimation>();
    if (animation->Open(fileName) != kReadOk || (animation->FrameCount() < 2 && animation->Kind() == TAnimation::GIF))
        return false;
    r.Image = animation->Canvas();
    if (animation->FrameCount() >= 2)
        r.Animation = std::move(animation);
    return true;
}

} // namespace

std::vector<std::string> BuiltinFormatWords()
{
    std::vector<std::string> words;
    for (const char* list : {kJpegList, kTiffList, kOtherList})
        for (std::string& w : SplitWords(list))
            words.push_back(std::move(w));
    return words;
}

std::string MissingFileMessage(const std::string& fileName) { return Quoted("File", fileName, "does not exist"); }
std::string NotAnImageMessage(const std::string& fileName) { return Quoted("File", fileName, "is not an image"); }

std::string MessageForCode(int code, const std::string& fileName)
{
    switch (code) {
    case kUnsupportedFormat:
        return Quoted("Image", fileName, "is in unsupported format");
    case kUnreadable:
        return Quoted("Image", fileName, "can't be opened");
    case kUnsupportedSubformat:
        return Quoted("Image", fileName, "is in unsupported subformat");
    case kTooBig:
        return Quoted("Image", fileName, "is too big. Max supported is 3000x3000");
    case kFileTooLarge:
        return Quoted("Image", fileName, "is too big");
    case kFileEmpty:
        return Quoted("File", fileName, "is empty");
    case kFileMissing:
        return MissingFileMessage(fileName);
    default:
        return Quoted("Failed to open", fileName, nullptr);
    }
}

int GetJPG(const std::string& fileName, const std::string& formatWord, TQBitmap& image)
{
    if (!kJpegWords.Has(formatWord) || FileSize64(fileName) > kMaxBuiltinJpegTiffSize)
        return kUnreadable;
    return DecodeFile(fileName, DecodeJPEG, image) ? kReadOk : kUnreadable;
}

int GetTIFF(const std::string& fileName, const std::string& formatWord, TQBitmap& image)
{
    if (!kTiffWords.Has(formatWord) || FileSize64(fileName) > kMaxBuiltinJpegTiffSize)
        return kUnreadable;
    return DecodeFile(fileName, [](TQFile& f, TQBitmap& i) { return DecodeTIFF(f, i); }, image) ? kReadOk
                                                                                                : kUnreadable;
}

int GetEmbeddedJPG(const std::string& fileName, TQBitmap& image)
{
    if (FileSize64(fileName) > kMaxEmbeddedSearchSize)
        return kUnreadable;
    auto search = [](std::span<const uint8_t> bytes, TQBitmap& out) {
        static const uint8_t marker[] = {0xFF, 0xD8, 0xFF, 0xE0};
        for (size_t i = 0; i + 4 <= bytes.size(); ++i)
            if (std::memcmp(bytes.data() + i, marker, 4) == 0)
                return DecodeJPEG(bytes.subspan(i), out);
        return false;
    };
    return DecodeFile(fileName, search, image) ? kReadOk : kUnreadable;
}

TOpenResult OpenImageFile(const std::string& fileName, const TToolStep& tools)
{
    TOpenResult r;
    if (!FileExistsPlain(fileName)) {
        r.Code = kFileMissing;
        r.Message = MissingFileMessage(fileName);
        return r;
    }
    const std::string key = ExtensionKey(fileName);
    r.FormatWord = FormatWord(fileName);
    for (const char* refused : kRefused)
        if (key == refused) {
            r.Message = NotAnImageMessage(fileName);
            return r;
        }
    const std::string& word = r.FormatWord;
    // By extension first; a decoder that fails hands on to the dispatcher,
    // which also knows misnamed files.
    bool done = GetJPG(fileName, word, r.Image) == kReadOk || GetTIFF(fileName, word, r.Image) == kReadOk;
    if (!done && (word == "GIF" || word == "APNG"))
        done = OpenAnimation(fileName, r);
    if (!done && (word == "PNG" || word == "APNG")) {
        done = DecodeFile(fileName, [](TQFile& f, TQBitmap& i) { return DecodePNG(f, i); }, r.Image);
        // A valid picture of more pixels than the cap: nothing further down
        // could show it either, and "can't be opened" would not be true.
        if (!done && PNGOverPixelCap(fileName)) {
            r.Code = kFileTooLarge;
            r.Message = MessageForCode(r.Code, fileName);
            return r;
        }
    }
    if (!done && word == "GIF")
        done = DecodeFile(fileName, DecodeGIFFirstFrame, r.Image);
    if (!done && word == "BMP")
        done = DecodeFile(fileName, DecodeBMP, r.Image);
    if (!done) {
        r.Code = ReadImageFile(fileName, r.Image);
        done = r.Code == kReadOk;
    }
    if (!done)
        done = (tools ? tools(fileName, r.Image) : GetEmbeddedJPG(fileName, r.Image)) == kReadOk;
    r.Ok = done;
    if (!done)
        r.Message = MessageForCode(r.Code, fileName);
    return r;
}

} // namespace pelk
