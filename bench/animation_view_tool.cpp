// Plays an animation in the viewer's window as a user sees it, and measures
// what the screen shows: for every frame, the time from the end of the
// repaint that put it on screen to the end of the next one, against the
// frame's delay; the repaint's own time; the longest the window's thread
// was kept from its events; and the process's peak resident memory.
// Usage: pelk_animation_view_tool FILE [FRAMES] [VIEW_WIDTH VIEW_HEIGHT]
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/animation_player.h"
#include "app/form1.h"
#include "app/image_view.h"
#include "app/view_modes.h"

namespace {

using pelk::app::TAnimationPlayer;
using pelk::app::TForm1;

// Times every repaint of one widget from start to end.
class TTimedApp : public QApplication {
public:
    using QApplication::QApplication;
    QObject* Watched = nullptr;
    QElapsedTimer Clock;
    qint64 PaintStart = -1, PaintEnd = -1;
    std::function<void()> Painted;

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (receiver != Watched || event->type() != QEvent::Paint)
            return QApplication::notify(receiver, event);
        PaintStart = Clock.nsecsElapsed();
        const bool handled = QApplication::notify(receiver, event);
        PaintEnd = Clock.nsecsElapsed();
        if (Painted)
            Painted();
        return handled;
    }
};

double Ms(qint64 ns) { return double(ns) / 1e6; }

void Report(const char* what, std::vector<double> values)
{
    if (values.empty())
        return;
    std::sort(values.begin(), values.end());
    std::printf("%s: median %.2f ms, 95th percentile %.2f ms, worst %.2f ms\n", what, values[values.size() / 2],
                values[values.size() * 95 / 100], values.back());
}

} // namespace

int main(int argc, char** argv)
{
    TTimedApp app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: pelk_animation_view_tool FILE [FRAMES] [VIEW_WIDTH VIEW_HEIGHT]\n");
        return 2;
    }
    const int frames = argc > 2 ? std::atoi(argv[2]) : 300;
    const QSize view = argc > 4 ? QSize(std::atoi(argv[3]), std::atoi(argv[4])) : QSize(1000, 600);
    QTemporaryDir settings;
    TForm1 form(settings.filePath("PelkViewer.ini"), {});
    form.SetTools({});
    if (auto* offer = form.findChild<QTimer*>(QStringLiteral("pluginOfferTimer")))
        offer->stop();
    form.setMaximumHeight(QWIDGETSIZE_MAX);
    form.setGeometry(0, 0, view.width() + 2, view.height() + 118);
    form.show();
    app.Watched = form.View()->viewport();
    app.Clock.start();

    // Per frame: the repaint that first showed it.
    struct TFrame {
        int Index;
        qint64 PaintStart, PaintEnd;
    };
    std::vector<TFrame> shown;
    TAnimationPlayer& player = form.Player();
    qint64 lastPicture = 0;
    app.Painted = [&] {
        const qint64 picture = form.View()->Image().cacheKey();
        if (player.AnimationKind() == 0 || picture == lastPicture)
            return;
        lastPicture = picture;
        shown.push_back({player.FrameIndex(), app.PaintStart, app.PaintEnd});
        if (int(shown.size()) == frames + 1)
            QTimer::singleShot(0, &app, &QApplication::quit);
    };
    // The window's thread's latency: a timer due every millisecond.
    qint64 lastBeat = -1, longestGap = 0;
    QTimer beat;
    beat.setTimerType(Qt::PreciseTimer);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const qint64 now = app.Clock.nsecsElapsed();
        if (lastBeat >= 0 && !shown.empty())
            longestGap = std::max(longestGap, now - lastBeat);
        lastBeat = now;
    });
    beat.start(1);

    QElapsedTimer opening;
    opening.start();
    bool opened = false;
    form.OpenImage(QString::fromLocal8Bit(argv[1]), true, [&](bool ok) {
        opened = ok;
        form.Modes().AdjustZoom();
        std::printf("opened in %.1f ms, %d frames, %dx%d shown at %s\n", Ms(opening.nsecsElapsed()),
                    player.FrameCount(), form.View()->Image().width(), form.View()->Image().height(),
                    qPrintable(form.ResolutionText()->text().section(", ", 1)));
        if (!ok || player.AnimationKind() == 0)
            app.quit();
    });
    app.exec();
    if (!opened || shown.size() < 2) {
        std::fprintf(stderr, "%s does not play\n", argv[1]);
        return 1;
    }

    std::vector<double> deviation, painting;
    int within = 0;
    for (size_t i = 0; i + 1 < shown.size(); ++i) {
        const double d = Ms(shown[i + 1].PaintEnd - shown[i].PaintEnd) - player.Delay(shown[i].Index);
        deviation.push_back(std::abs(d));
        within += std::abs(d) <= 5;
        painting.push_back(Ms(shown[i].PaintEnd - shown[i].PaintStart));
    }
    std::printf("%zu frame times, %d within 5 ms of their delay\n", deviation.size(), within);
    Report("frame time against its delay, difference", deviation);
    Report("repaint per frame", painting);
    std::printf("longest the window thread was kept from its events: %.1f ms\n", Ms(longestGap));
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory: %.1f MB\n", double(usage.ru_maxrss) / 1024);
    return 0;
}
