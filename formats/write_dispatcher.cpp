#include "formats/write_dispatcher.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "core/atomic_file.h"
#include "core/file.h"
#include "operations/diffusion.h"
#include "operations/dither.h"
#include "operations/highcolor.h"
#include "operations/resample.h"

namespace pelk {

namespace {

// Classifies the one-pixel frame by the plain threshold 128.
void ThresholdFrame(TQBitmap& image)
{
    const int w = image.Width, h = image.Height;
    for (int y = 0; y < h; ++y) {
        TColor* row = image.Row(y);
        const int step = (y == 0 || y == h - 1) ? 1 : std::max(w - 1, 1);
        for (int x = 0; x < w; x += step)
            row[x] = (row[x] & 0xFF000000u) | (RedOf(row[x]) >= 128 ? 0xFFFFFFu : 0);
    }
}

// Floyd-Steinberg inside, the frame by threshold, on one grey byte a pixel:
// work := from reduced to black and white, alpha kept. work may be from.
void BlackWhite(const TQBitmap& from, TQBitmap& work)
{
    const int w = from.Width, h = from.Height;
    const int64_t n = from.PixelCount();
    // Fresh memory costs more than the diffusion: when work is a picture of
    // its own, the plane lies in the last quarter of its block. Expanding
    // pixel i then writes bytes below 4i + 4, while the plane byte it reads
    // lies at 3n + i, so no byte of the plane is written before it is read.
    const bool apart = &from != &work;
    std::unique_ptr<TByteBlock> block;
    if (apart)
        work.SetSizeUncleared(w, h);
    else
        block = std::make_unique<TByteBlock>(size_t(n));
    uint8_t* plane = apart ? reinterpret_cast<uint8_t*>(work.Data()) + 3 * n : block->Data();
    GreyPlane(from, plane);
    FloydSteinbergPlane(plane, w, h);
    for (int y = 0; y < h; ++y) {
        uint8_t* row = plane + int64_t(y) * w;
        const int step = (y == 0 || y == h - 1) ? 1 : std::max(w - 1, 1);
        for (int x = 0; x < w; x += step)
            row[x] = row[x] >= 128 ? 255 : 0;
    }
    const TColor* in = from.Data();
    TColor* out = work.Data();
    for (int64_t i = 0; i < n; ++i)
        out[i] = (in[i] & 0xFF000000u) | TColor(plane[i]) * 0x010101u;
}

// work := from reduced; work may be from.
void Reduce(TReduction reduction, const TQBitmap& from, TQBitmap& work)
{
    if (&from != &work && reduction != TReduction::Grey && reduction != TReduction::BlackWhite)
        work = from;
    switch (reduction) {
    case TReduction::None:
        break;
    case TReduction::Grey:
        GrayAverage(from, work);
        break;
    case TReduction::BlackWhite:
        BlackWhite(from, work);
        break;
    case TReduction::BlackWhitePlain:
        BinaryThreshold(work);
        ThresholdFrame(work);
        break;
    case TReduction::Grey4:
        GrayLevelsFloyd(work, 4);
        break;
    case TReduction::Grey16:
        GrayLevelsFloyd(work, 16);
        break;
    case TReduction::Colour565:
        HighColorFloyd(work, 565);
        break;
    case TReduction::Colour233:
        HighColorFloyd(work, 233);
        break;
    }
}

// Nearest integer, halves to even, and never below 1 so that a thin picture
// keeps a row.
int RoundedSide(double v) { return std::max(1, int(std::nearbyint(v))); }

// The canvas a row asks for, on a source of the given size. The rules that
// derive it from the source give an empty source an empty canvas.
void CanvasSize(const TCanvas& canvas, int w, int h, int& width, int& height)
{
    if (canvas.Rule != TCanvasRule::Fixed && (w == 0 || h == 0)) {
        width = height = 0;
        return;
    }
    switch (canvas.Rule) {
    case TCanvasRule::AsIs:
    case TCanvasRule::Own:
        width = w, height = h;
        return;
    case TCanvasRule::Fixed:
        width = canvas.Width, height = canvas.Height;
        return;
    case TCanvasRule::Html:
        width = std::min(w, 512);
        height = RoundedSide(width / (double(w) / h));
        return;
    case TCanvasRule::Text:
        width = 160;
        height = RoundedSide(h * 0.37 / (w / 160.0));
        return;
    }
}

// A row whose work image is the source as it is.
bool KeepsPicture(const TWriteRow& row)
{
    return row.Canvas.Rule == TCanvasRule::AsIs && row.Reduction == TReduction::None;
}

// An output in memory gets room for four bytes a pixel, which most files of
// a picture stay within; one on the disk needs none.
void ReserveFor(const TQBitmap& work, TQFile& out)
{
    out.Reserve(out.Size() + std::min<int64_t>(work.PixelCount() * 4, int64_t(1) << 28) + 4096);
}

template <typename Source>
TWriteResult WriteFile(const std::string& fileName, const std::string& key, Source&& source)
{
    TWriteResult result;
    const TWriteRow* row = FindWriter(key);
    if (!row) {
        result.Error = "unsupported output format";
        return result;
    }
    result.Ok = WriteFileAtomically(
        fileName,
        [&](TQFile& out, std::string&) {
            WriteImageStream(*row, std::forward<Source>(source), out);
            return true;
        },
        result.Error);
    return result;
}

} // namespace

TQBitmap PrepareWorkImage(const TWriteRow& row, const TQBitmap& source)
{
    TQBitmap work;
    if (row.Canvas.Rule == TCanvasRule::Own)
        return work;
    int width = 0, height = 0;
    CanvasSize(row.Canvas, source.Width, source.Height, width, height);
    if (width == source.Width && height == source.Height) { // reduced straight from the source
        Reduce(row.Reduction, source, work);
        return work;
    }
    ResampleToCanvas(source, work, width, height);
    Reduce(row.Reduction, work, work);
    return work;
}

void WriteImageStream(const TWriteRow& row, const TQBitmap& source, TQFile& out)
{
    if (KeepsPicture(row)) {
        // The work image would be a copy of the source: the source serves,
        // which its writer reads and leaves as it is.
        ReserveFor(source, out);
        row.Writer(row, source, const_cast<TQBitmap&>(source), out);
        return;
    }
    TQBitmap work = PrepareWorkImage(row, source);
    ReserveFor(work, out);
    row.Writer(row, source, work, out);
}

void WriteImageStream(const TWriteRow& row, TQBitmap&& source, TQFile& out)
{
    int width = 0, height = 0;
    CanvasSize(row.Canvas, source.Width, source.Height, width, height);
    if (KeepsPicture(row) || row.Canvas.Rule == TCanvasRule::Own || width != source.Width ||
        height != source.Height) {
        WriteImageStream(row, std::as_const(source), out);
        return;
    }
    // A picture given up is reduced in its own block, so that no second
    // picture is made; its writer sees the reduced picture as the source
    // too (the test of every key's output checks that no writer of such a
    // row needs the colours before the reduction).
    Reduce(row.Reduction, source, source);
    ReserveFor(source, out);
    row.Writer(row, source, source, out);
}

TWriteResult WriteImageFile(const std::string& fileName, const std::string& key, const TQBitmap& source)
{
    return WriteFile(fileName, key, source);
}

TWriteResult WriteImageFile(const std::string& fileName, const std::string& key, TQBitmap&& source)
{
    return WriteFile(fileName, key, std::move(source));
}

} // namespace pelk
