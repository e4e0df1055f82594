#include "formats/write_dispatcher.h"

#include <algorithm>
#include <cmath>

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
    if (row.Canvas.Rule == TCanvasRule::AsIs && row.Reduction == TReduction::None) {
        // Nothing to prepare: the writer packs the source itself, which as
        // its work image it reads and leaves as it is.
        row.Writer(row, source, const_cast<TQBitmap&>(source), out);
        return;
    }
    TQBitmap work = PrepareWorkImage(row, source);
    row.Writer(row, source, work, out);
}

TWriteResult WriteImageFile(const std::string& fileName, const std::string& key, const TQBitmap& source)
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
            WriteImageStream(*row, source, out);
            return true;
        },
        result.Error);
    return result;
}

} // namespace pelk
