#include "formats/write_dispatcher.h"

#include "core/atomic_file.h"
#include "core/file.h"
#include "formats/netpbm.h"
#include "operations/dither.h"

namespace pelk {

namespace {

using TFamily = std::span<const TWriteRow> (*)();

const TFamily kFamilies[] = {
    NetpbmWriters,
};

// Black and white as the writers rely on it: diffusion inside, and the
// one-pixel frame the diffusion leaves grey classified by threshold.
void ReduceBlackWhite(TQBitmap& image)
{
    BinaryFloydSteinberg(image);
    const int w = image.Width, h = image.Height;
    auto threshold = [&](int x, int y) {
        TColor& c = image.Row(y)[x];
        c = (c & 0xFF000000u) | (((c >> 16) & 0xFF) >= 128 ? 0xFFFFFFu : 0);
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1)
                threshold(x, y);
}

void Reduce(TReduction reduction, TQBitmap& image)
{
    switch (reduction) {
    case TReduction::None:
        break;
    case TReduction::Grey:
        GrayAverage(image);
        break;
    case TReduction::BlackWhite:
        ReduceBlackWhite(image);
        break;
    }
}

} // namespace

const std::vector<TWriteRow>& WriteTable()
{
    static const std::vector<TWriteRow> table = [] {
        std::vector<TWriteRow> t;
        for (TFamily family : kFamilies)
            for (const TWriteRow& row : family())
                t.push_back(row);
        return t;
    }();
    return table;
}

const TWriteRow* FindWriter(const std::string& key)
{
    for (const TWriteRow& row : WriteTable())
        if (key == row.Key)
            return &row;
    return nullptr;
}

TQBitmap PrepareWorkImage(const TWriteRow& row, const TQBitmap& source)
{
    TQBitmap work = source;
    Reduce(row.Reduction, work);
    return work;
}

TWriteResult WriteImageFile(const std::string& fileName, const std::string& key, const TQBitmap& source)
{
    TWriteResult result;
    const TWriteRow* row = FindWriter(key);
    if (!row) {
        result.Error = "unsupported output format";
        return result;
    }
    TQBitmap work = PrepareWorkImage(*row, source);
    TQFile out(":memory", "w");
    row->Writer(work, out);
    result.Ok = WriteFileAtomically(fileName, {out.Data(), size_t(out.Size())}, result.Error);
    return result;
}

} // namespace pelk
