// The Atari Portfolio's pictures: its 240 x 64 one-bit screen, as a plain
// dump (PGF), packed (PGC) or as the first frame of a PGX animation.
#include "core/rle.h"
#include "formats/pc_readers.h"
#include "formats/result_codes.h"
#include "formats/retro/retro_common.h"

namespace pelk {

namespace {

constexpr int kScreenBytes = 1920; // 64 rows of 30 bytes

// Set bits are black on the Portfolio's screen.
int DecodeScreen(const TQFile& rows, TQBitmap& image)
{
    DecodeOneBitRows(TByteView(rows), 0, image, 240, 64, 30, kBlack, kWhite);
    return kReadOk;
}

// Packed rows: a byte with bit 7 set repeats the next byte (its low bits)
// times, any other byte n copies the n bytes that follow.
int UnpackScreen(TQFile& file, int64_t count, TQBitmap& image)
{
    TQFile rows(":memory", "w");
    try {
        UnpackRle80(file, rows, count, kScreenBytes);
    } catch (const EReadError&) {
        return kUnreadable; // a copy running past the end of the file
    }
    return DecodeScreen(rows, image);
}

bool Signature(TQFile& file, const char (&magic)[4])
{
    return file.ReadString(3) == std::string(magic, 3);
}

} // namespace

int ReadPGF(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    if (file.Size() != kScreenBytes)
        return kUnreadable;
    return DecodeScreen(file, image);
}

int ReadPGC(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    if (!Signature(file, "PG\x01"))
        return kUnreadable;
    return UnpackScreen(file, file.Size() - 3, image);
}

// Records after the signature and five bytes: a type, a length and five
// bytes each; type 0 is the first frame, 255 the end.
int ReadPGX(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    if (!Signature(file, "PGX"))
        return kUnreadable;
    file.Skip(5);
    for (int record = 0; record < 100 && !file.Eof(); ++record) {
        const int type = file.ReadByte();
        const int length = file.ReadWord();
        file.Skip(5);
        if (type == 255)
            break;
        if (type == 0)
            return UnpackScreen(file, length, image);
        file.Skip(length);
    }
    return kUnreadable; // an animation without a frame shows nothing
}

} // namespace pelk
