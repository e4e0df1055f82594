// TQBitmap: the 32-bit working image of every reader, writer and operation.
// Pixels are A<<24 | R<<16 | G<<8 | B, stored row-major in one buffer, so a
// row is contiguous and its bytes on a little-endian machine read B, G, R, A.
#pragma once

#include <cstdint>
#include <stdexcept>

namespace pelk {

using TColor = uint32_t;

// Raised by SetSize for sizes that are negative or exceed the pixel cap.
struct EImageTooLarge : std::runtime_error {
    EImageTooLarge() : std::runtime_error("image too large") {}
};

// The one cap on image size: 2^28 pixels (1 GiB of pixel data).
int64_t MaxPixels();

enum : uint8_t { ClampReads = 1, CheckWrites = 2 };

class TQBitmap {
public:
    TQBitmap();
    TQBitmap(const TQBitmap& other);
    TQBitmap(TQBitmap&& other) noexcept;
    TQBitmap& operator=(const TQBitmap& other);
    TQBitmap& operator=(TQBitmap&& other) noexcept;
    ~TQBitmap();

    int32_t Width = 1;
    int32_t Height = 1;
    uint8_t Flags = 0;

    // A width or height of 0 gives the empty image 0 x 0.
    void SetSize(int64_t width, int64_t height);
    // SetSize for decoders that go on to write every pixel: the content is
    // left undefined, which spares a pass over a large image.
    void SetSizeUncleared(int64_t width, int64_t height);
    void SetFlags(uint8_t flags) { Flags = flags; }

    TColor GetPixel(int x, int y) const
    {
        if (Flags & ClampReads)
            return GetPixelClamped(x, y);
        return pixels_[Index(x, y)];
    }
    TColor GetPixelClamped(int x, int y) const
    {
        x = x < 0 ? 0 : (x >= Width ? Width - 1 : x);
        y = y < 0 ? 0 : (y >= Height ? Height - 1 : y);
        return pixels_[Index(x, y)];
    }
    void GetRGBA(int x, int y, uint8_t& r, uint8_t& g, uint8_t& b, uint8_t& a) const
    {
        TColor c = GetPixel(x, y);
        a = c >> 24, r = c >> 16, g = c >> 8, b = c;
    }
    void SetPixel(int x, int y, TColor c)
    {
        if ((Flags & CheckWrites) && !Inside(x, y))
            return;
        pixels_[Index(x, y)] = c;
    }
    void SetPixelChecked(int x, int y, TColor c)
    {
        if (Inside(x, y))
            pixels_[Index(x, y)] = c;
    }
    void SetPixelFast(int x, int y, TColor c) { pixels_[Index(x, y)] = c; }
    void SetRGBA(int x, int y, int r, int g, int b, int a);

    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < Width && y < Height; }
    int64_t PixelCount() const { return int64_t(Width) * Height; }

    // Direct row access for inner loops; rows are Width values apart.
    TColor* Row(int y) { return pixels_ + int64_t(y) * Width; }
    const TColor* Row(int y) const { return pixels_ + int64_t(y) * Width; }
    TColor* Data() { return pixels_; }
    const TColor* Data() const { return pixels_; }

    void Fill(TColor c);

    // The first count rows will not be read again: a large picture gives
    // their memory back to the system. Their content is undefined
    // afterwards. For a reader of rows in order that the picture's owner
    // lets go of, such as a stretch that replaces its own source.
    void DiscardRows(int count);

private:
    int64_t Index(int x, int y) const { return int64_t(y) * Width + x; }
    void Resize(int64_t width, int64_t height, bool clear);
    TColor* pixels_ = nullptr;
    size_t bytes_ = 0; // size of the block behind pixels_
};

inline TColor RGBAToColor(int r, int g, int b, int a)
{
    return (TColor(a & 0xFF) << 24) | (TColor(r & 0xFF) << 16) | (TColor(g & 0xFF) << 8) | TColor(b & 0xFF);
}

inline void TQBitmap::SetRGBA(int x, int y, int r, int g, int b, int a)
{
    pixels_[Index(x, y)] = RGBAToColor(r, g, b, a);
}

inline int ClampByte(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }
int ClampByteF(double v);

inline int RedOf(TColor c) { return (c >> 16) & 0xFF; }
inline int GreenOf(TColor c) { return (c >> 8) & 0xFF; }
inline int BlueOf(TColor c) { return c & 0xFF; }
inline int AlphaOf(TColor c) { return c >> 24; }

// Scratch memory of a picture's size (a grey plane, say), from where pixel
// blocks come: huge pages for a large one where the system has them. The
// content starts undefined.
class TByteBlock {
public:
    explicit TByteBlock(size_t bytes);
    TByteBlock(const TByteBlock&) = delete;
    TByteBlock& operator=(const TByteBlock&) = delete;
    ~TByteBlock();
    uint8_t* Data() { return data_; }

private:
    uint8_t* data_;
    size_t bytes_ = 0;
};

// SetSize that reports failure instead of raising, for code that must not
// unwind through C libraries.
bool TrySetSize(TQBitmap& image, int64_t width, int64_t height) noexcept;

void CopyRect(const TQBitmap& src, TQBitmap& dst, int srcX, int srcY, int dstX, int dstY, int w, int h);

} // namespace pelk
