// pelk-fetch-images fetch-images URL FOLDER: the web page image download for
// batch use, with its progress on standard error. `pelk fetch-images` runs it
// from its own folder (cli/sibling.h), so that pelk itself starts without Qt.
// The exit status: 0 all saved, 1 something failed, 2 usage, which pelk
// prints.
#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <cstring>

#include "tools/web_images.h"

using namespace pelk::tools;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2 || std::strcmp(argv[1], "fetch-images") != 0) {
        std::fputs("usage: pelk-fetch-images fetch-images URL FOLDER, run by pelk\n", stderr);
        return 2;
    }
    if (argc != 4)
        return 2;
    const QString address = QString::fromLocal8Bit(argv[2]);
    const QString folder = QString::fromLocal8Bit(argv[3]);
    // One level only, as the dialog does.
    if (!QDir(folder).exists() && !QDir().mkdir(folder)) {
        std::fprintf(stderr, "Could not create directory: %s\n", argv[3]);
        return 1;
    }
    TWebImages images;
    QObject::connect(&images, &TWebImages::pageRead, [](int total) {
        std::fprintf(stderr, "%d image%s on the page\n", total, total == 1 ? "" : "s");
    });
    QObject::connect(&images, &TWebImages::progress, [](int done, int total, const QString& url) {
        std::fprintf(stderr, "[%d/%d] %s\n", done, total, qPrintable(url));
    });
    int status = 0;
    QObject::connect(&images, &TWebImages::finished, [&status](const TWebImagesReport& r) {
        if (!r.PageError.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(r.PageError));
            status = 1;
        }
        for (const QString& saved : r.Saved)
            std::printf("%s\n", qPrintable(QDir::toNativeSeparators(saved)));
        for (const TWebImageFailure& f : r.Failed)
            std::fprintf(stderr, "failed: %s: %s\n", qPrintable(f.Address), qPrintable(f.Reason));
        if (!r.Failed.isEmpty())
            status = 1;
        std::fprintf(stderr, "%lld saved, %lld failed\n", qlonglong(r.Saved.size()), qlonglong(r.Failed.size()));
        QCoreApplication::exit(status);
    });
    images.Start(address, folder);
    return app.exec() == 0 ? status : 1;
}
