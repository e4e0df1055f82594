// The thumbnail grid of a folder as the viewer shows it: the window opens
// the folder's first picture, "Browse images" shows the grid, and while the
// workers fill it the Down key is posted to the grid every 20 ms. Prints
// when the cells in view had their pictures and when all had, how long a
// key waited until the grid had moved its selection (and started opening
// the picture it landed on), and the longest the window's thread was busy
// at a stretch. Then scrolls the grid from top to bottom, every row drawn,
// and prints the memory: resident now and the process's peak. Last, the
// folder is listed again, its thumbnails all cached.
// Exit status 1 when a key waited more than 100 ms or the second visit
// made a thumbnail.
//   pelk_grid_tool FOLDER   (QT_QPA_PLATFORM=offscreen, or a display)
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "app/commands.h"
#include "app/folder_stepping.h"
#include "app/form1.h"
#include "app/thumb_grid.h"
#include "app/thumbnail_browser.h"

using namespace pelk::app;

namespace {

double ResidentMB()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / 1e6;
}

// The kernel updates its high-water mark lazily: it may lag behind now.
double PeakMB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return std::max(double(usage.ru_maxrss) * 1024 / 1e6, ResidentMB());
}

// Runs the window's event loop until `done`, looking every 5 ms.
void WaitUntil(const std::function<bool()>& done)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done())
            loop.quit();
    });
    poll.start(5);
    if (!done())
        loop.exec();
}

bool CellsInViewFilled(const TThumbnailBrowser& browser)
{
    for (int i : browser.Grid()->VisibleIndices())
        if (browser.Thumbs()[size_t(i)].State == pelk::kThumbFile)
            return false;
    return true;
}

double Percentile(std::vector<qint64> v, int percent)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return double(v[std::min(v.size() - 1, v.size() * size_t(percent) / 100)]);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const QStringList files = folder.entryList(QDir::Files, QDir::Name);
    if (files.isEmpty()) {
        std::fprintf(stderr, "%s: no files\n", argv[1]);
        return 2;
    }
    // A new user: no settings yet, so "Cache thumbnails" is on.
    QTemporaryDir home;
    TForm1 form(home.filePath("PelkViewer.ini"), {folder.filePath(files.first())});
    // The offer to download the plugins would wait for an answer.
    if (auto* offer = form.findChild<QTimer*>(QStringLiteral("pluginOfferTimer")))
        offer->stop();
    form.setGeometry(0, 0, 1002, 617);
    form.show();
    WaitUntil([&] { return !form.Opening() && !form.Stepping().FolderList().Entries.empty(); });
    std::printf("window with its picture: %.1f MB resident, %.1f MB peak\n", ResidentMB(), PeakMB());

    TThumbnailBrowser& browser = form.Browser();
    QElapsedTimer clock;
    clock.start();
    qint64 posted = -1, nextKey = 0, lastTick = 0, stall = 0, inView = -1;
    std::vector<qint64> waits;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        stall = std::max(stall, now - lastTick);
        lastTick = now;
        if (inView < 0 && CellsInViewFilled(browser))
            inView = now;
        // Down a row: the selection moves, the grid scrolls along (what comes
        // into view is made next), and the picture landed on opens.
        if (posted < 0 && now >= nextKey) {
            posted = now;
            nextKey = now + 20;
            QCoreApplication::postEvent(browser.Grid(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, {}));
        }
    });

    form.Commands().Run(TCommand::BrowseImages);
    TThumbGrid* grid = browser.Grid();
    // After the browser's own handling of the key.
    QObject::connect(grid, &TThumbGrid::KeySelected, [&] {
        if (posted >= 0)
            waits.push_back(clock.elapsed() - posted);
        posted = -1;
    });
    const qint64 shownAfter = clock.elapsed();
    lastTick = shownAfter;
    tick.start(2);
    WaitUntil([&] { return !browser.Busy(); });
    tick.stop();
    const qint64 filled = clock.elapsed();
    std::printf("first visit: %zu entries, %d thumbnails made; the grid shown after %lld ms, the cells in view "
                "filled after %lld ms, all after %lld ms\n",
                browser.Thumbs().size(), browser.Made(), shownAfter, inView, filled);
    const qint64 longest = waits.empty() ? 0 : *std::max_element(waits.begin(), waits.end());
    std::printf("%zu keys while filling: median wait %.0f ms, 95th percentile %.0f ms, longest %lld ms; the "
                "window's thread busy for %lld ms at most\n",
                waits.size(), Percentile(waits, 50), Percentile(waits, 95), longest,
                std::max<qint64>(0, stall - 2));

    // Every row drawn once, top to bottom.
    for (int top = 0; top <= grid->verticalScrollBar()->maximum(); ++top) {
        grid->verticalScrollBar()->setValue(top);
        grid->viewport()->repaint();
    }
    std::printf("grid scrolled through: %.1f MB resident, %.1f MB peak, %d cells kept decoded\n", ResidentMB(),
                PeakMB(), grid->CachedCells());

    QElapsedTimer again;
    again.start();
    form.Stepping().ListFiles(folder.absolutePath(), {});
    const qint64 shown = again.elapsed();
    const bool allCached = CellsInViewFilled(browser);
    WaitUntil([&] { return !browser.Busy(); });
    std::printf("second visit: %d from the cache, %d made; the cells in view %s after %lld ms, done after %lld ms\n",
                browser.Reused(), browser.Made(), allCached ? "filled" : "not yet filled", shown, again.elapsed());
    std::printf("peak resident memory: %.1f MB\n", PeakMB());
    return longest > 100 || browser.Made() > 0 ? 1 : 0;
}
