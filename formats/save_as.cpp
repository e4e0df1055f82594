/*
 * Saves a picture in the format its file name asks for. SaveImageAs first looks the extension up
 * in a short table of savers, and only when none matches passes a key from SaveKey to
 * WriteImageFile. The encoding savers run inside a WriteFileAtomically callback, while BMP hands
 * over its header and pixels ready made. CanSave makes the same two lookups, so it must change
 * together with SaveImageAs.
 */
#include "formats/save_as.h"

#include <functional>
#include <utility>

#include "core/atomic_file.h"
#include "formats/codec_bmp.h"
#include "formats/codec_gif.h"
#include "formats/codec_jpeg.h"
#include "formats/codec_png.h"
#include "formats/extension.h"
#include "operations/quantize.h"

namespace pelk {

namespace {

// The encoder's bytes go to the file as they are made.
bool WriteEncoded(const std::string& fileName, const std::function<bool(TQFile&)>& encode, std::string& error)
{
    return WriteFileAtomically(
        fileName,
        [&](TQFile& out, std::string& why) {
            if (encode(out))
                return true;
            why = "the picture cannot be encoded in this format";
            return false;
        },
        error);
}

} // namespace

bool SaveJPG(const std::string& fileName, const TQBitmap& image, std::string& error)
{
    return WriteEncoded(fileName, [&](TQFile& out) { return EncodeJPEG(image, 95, false, out); }, error);
}

bool SavePNG(const std::string& fileName, const TQBitmap& image, std::string& error)
{
    return WriteEncoded(fileName, [&](TQFile& out) { return EncodePNG(image, 6, out); }, error);
}

bool SaveBMP(const std::string& fileName, const TQBitmap& image, std::string& error)
{
    const auto header = BmpHeader(image);
    // The pixels are taken straight from the image's own memory, four bytes each: 640 x 480 gives
    // 1228800 bytes after the header.
    const TBytes pixels(reinterpret_cast<const uint8_t*>(image.Data()), size_t(image.PixelCount()) * 4);
    return WriteFileAtomically(fileName, {TBytes(header), pixels}, error);
}

bool SaveGIF(const std::string& fileName, const TQBitmap& image, std::string& error)
{
    // Quantizing is done before WriteEncoded is called, so the callback only encodes the finished
    // picture.
    const TIndexedPicture picture = QuantizePicture(image, 8, true);
    return WriteEncoded(fileName, [&](TQFile& out) { return EncodeGIF(picture, out); }, error);
}

std::string SaveKey(const std::string& fileName)
{
    const std::string word = FormatWord(fileName);
    // The last extension alone does not tell this format, so the part before it is looked at too,
    // in any case: "Pic.KOA.PRG" gets KOA.PRG, while "pic.prg" keeps PRG.
    if (word == "PRG" && LowerCase(fileName).find(".koa.prg") != std::string::npos)
        return "KOA.PRG";
    return word;
}

namespace {

using TSaver = bool (*)(const std::string&, const TQBitmap&, std::string&);

const struct {
    const char* Key;
    TSaver Saver;
    const char* Label; // null for a second spelling of a key with a label
} kSavers[] = {
    {".jpg", SaveJPG, "JPG - JPEG/JFIF"},
    {".jpeg", SaveJPG, nullptr}, // what users type as often as .jpg
    {".png", SavePNG, "PNG - Portable Network Graphics"},
    {".bmp", SaveBMP, "BMP - Windows Bitmap"},
    {".gif", SaveGIF, "GIF - CompuServe GIF"},
};

TSaver FindSaver(const std::string& fileName)
{
    const std::string key = ExtensionKey(fileName);
    for (const auto& s : kSavers)
        if (key == s.Key)
            return s.Saver;
    return nullptr;
}

} // namespace

TWriteResult SaveImageAs(const std::string& fileName, const TQBitmap& image)
{
    if (TSaver saver = FindSaver(fileName)) {
        TWriteResult r;
        r.Ok = saver(fileName, image, r.Error);
        return r;
    }
    return WriteImageFile(fileName, SaveKey(fileName), image);
}

TWriteResult SaveImageAs(const std::string& fileName, TQBitmap&& image)
{
    // The savers only read the picture, so nothing is moved for them; otherwise WriteImageFile is
    // given the picture to use up, and the caller must not count on its pixels afterwards.
    if (FindSaver(fileName))
        return SaveImageAs(fileName, std::as_const(image));
    return WriteImageFile(fileName, SaveKey(fileName), std::move(image));
}

bool CanSave(const std::string& fileName) { return FindSaver(fileName) || FindWriter(SaveKey(fileName)); }

std::vector<TSaveFormat> SaveFormats()
{
    std::vector<TSaveFormat> formats;
    for (const auto& s : kSavers)
        formats.push_back({UpperCase(std::string(s.Key + 1)), s.Label});
    // The format table's writers follow in WriteTable's order, with their keys taken as they
    // stand.
    for (const TWriteRow* row : WriteTable())
        formats.push_back({row->Key, row->Label});
    return formats;
}

} // namespace pelk
