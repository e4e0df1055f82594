// Painting the viewer's view of a 6000 x 4000 picture into a 1000 x 600
// viewport: one repaint while scrolling at each kind of zoom, and the first
// repaint after a zoom change (which makes the reduced copy).
#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <benchmark/benchmark.h>

#include "app/image_view.h"

using pelk::app::TImageView;

namespace {

TImageView* View()
{
    static TImageView* view = [] {
        auto* v = new TImageView;
        QImage picture(6000, 4000, QImage::Format_ARGB32);
        for (int y = 0; y < picture.height(); ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                row[x] = qRgb(x * 7, y * 3, (x ^ y) & 0xFF);
        }
        v->SetImage(picture);
        v->resize(1000, 600);
        v->show(); // lays out the viewport
        return v;
    }();
    return view;
}

void Repaint(TImageView* view, QImage& target)
{
    QPainter p(&target);
    view->viewport()->render(&p);
}

// One repaint after scrolling by a few pixels, at a zoom already shown.
void BM_Scroll(benchmark::State& state, double scale, bool smooth)
{
    TImageView* view = View();
    view->SetScale(scale, smooth);
    QImage target(view->viewport()->size(), QImage::Format_RGB32);
    Repaint(view, target);
    state.counters["viewport_px"] = target.width() * target.height();
    int step = 0;
    for (auto _ : state) {
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() + (++step % 2 ? 7 : -7));
        Repaint(view, target);
    }
}
BENCHMARK_CAPTURE(BM_Scroll, reduced_70_smooth, 0.7, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Scroll, actual_100, 1.0, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Scroll, enlarged_200_blocky, 2.0, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Scroll, enlarged_200_smooth, 2.0, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Scroll, enlarged_1600_blocky, 16.0, false)->Unit(benchmark::kMillisecond);

// The first repaint after changing between two reduced zooms, each of
// which makes its reduced copy anew.
void BM_ZoomChange(benchmark::State& state, double a, double b)
{
    TImageView* view = View();
    QImage target(view->viewport()->size(), QImage::Format_RGB32);
    bool flip = false;
    for (auto _ : state) {
        view->SetScale((flip = !flip) ? a : b, true);
        Repaint(view, target);
    }
}
BENCHMARK_CAPTURE(BM_ZoomChange, 15_and_20, 0.15, 0.2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ZoomChange, 50_and_70, 0.5, 0.7)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
