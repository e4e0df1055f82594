// The pixel-art scalers: every scaler row of the effects menu on the value
// dialog's 447 x 225 preview crop, of a photo-like picture and of pixel art
// made from it (3 x 3 blocks of few colours), and a few on the whole
// 2900 x 2900 picture in memory. scaler_compare.sh sets the whole process
// beside ImageMagick and vips.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_picture.h"
#include "operations/operation_table.h"
#include "operations/scalers.h"

namespace {

using pelk::TQBitmap;

using pelk::bench::PreviewCrop;

TQBitmap PixelArt(const TQBitmap& photo)
{
    TQBitmap art = photo;
    for (int y = 0; y < art.Height; ++y)
        for (int x = 0; x < art.Width; ++x)
            art.SetPixel(x, y, photo.GetPixel(x / 3 * 3, y / 3 * 3) & 0xFFC0C0C0u);
    return art;
}

// The scaler on a fresh copy of the source each time; the copy is not timed.
void Scale(benchmark::State& state, const TQBitmap* source, pelk::TOperationFn run)
{
    TQBitmap image;
    for (auto _ : state) {
        state.PauseTiming();
        image = *source;
        state.ResumeTiming();
        run(image, {});
        benchmark::DoNotOptimize(image.Data());
    }
}

bool IsScaler(const pelk::TOperationRow& row)
{
    const std::string menu = row.Menu;
    return row.Run && row.Kind == pelk::TEntryKind::Fixed && (menu == "Pixel Resize" || menu == "Resize");
}

} // namespace

int main(int argc, char** argv)
{
    static const TQBitmap photo = PreviewCrop(), art = PixelArt(photo);
    for (const pelk::TOperationRow& row : pelk::OperationRows()) {
        if (!IsScaler(row))
            continue;
        for (const auto& [kind, source] : {std::pair {"photo", &photo}, {"art", &art}})
            benchmark::RegisterBenchmark((std::string("Preview/") + kind + "/" + row.Name).c_str(), Scale, source,
                                         row.Run)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
    }
    for (int code : {106, 11, 84, 90}) // NearestDouble, Scale2xFast, Scale2x, SuperSaI
        for (const pelk::TOperationRow& row : pelk::OperationRows())
            if (row.Code == code)
                benchmark::RegisterBenchmark((std::string("Whole2900/") + row.Name).c_str(), Scale,
                                             &pelk::bench::Picture(), row.Run)
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
