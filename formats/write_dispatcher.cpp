#include "formats/write_dispatcher.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/atomic_file.h"
#include "core/file.h"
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

void Reduce(TReduction reduction, TQBitmap& image)
{
    switch (reduction) {
    case TReduction::None:
        break;
    case TReduction::Grey:
        GrayAverage(image);
        break;
    case TReduction::BlackWhite: // diffusion inside; the frame it leaves grey by threshold
        BinaryFloydSteinberg(image);
        ThresholdFrame(image);
        break;
    case TReduction::BlackWhitePlain:
        BinaryThreshold(image);
        ThresholdFrame(image);
        break;
    case TReduction::Grey4:
        GrayLevelsFloyd(image, 4);
        break;
    case TReduction::Grey16:
        GrayLevelsFloyd(image, 16);
        break;
    case TReduction::Colour565:
        HighColorFloyd(image, 565);
        break;
    case TReduction::Colour233:
        HighColorFloyd(image, 233);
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

// Room for four bytes a pixel, which most files of a picture stay within.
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
    TQFile out(":memory", "w");
    WriteImageStream(*row, std::forward<Source>(source), out);
    result.Ok = WriteFileAtomically(fileName, {out.Data(), size_t(out.Size())}, result.Error);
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
    ResampleToCanvas(source, work, width, height);
    Reduce(row.Reduction, work);
    return work;
}

void WriteImageStream(const TWriteRow& row, const TQBitmap& source, TQFile& out)
{
    TQBitmap work = PrepareWorkImage(row, source);
    ReserveFor(work, out);
    row.Writer(row, source, work, out);
}

void WriteImageStream(const TWriteRow& row, TQBitmap&& source, TQFile& out)
{
    if (!KeepsPicture(row)) {
        WriteImageStream(row, std::as_const(source), out);
        return;
    }
    // The work image would be a copy of the source: the source serves.
    TQBitmap work = std::move(source);
    ReserveFor(work, out);
    row.Writer(row, work, work, out);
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
