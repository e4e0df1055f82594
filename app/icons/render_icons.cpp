// Build tool: renders the window's picture resources from the SVG drawings
// beside it. Every picture ends up in the four reference colours only, so
// that a scheme can recolour it exactly: edge coverage is kept as grey
// (half) and silver (a quarter) instead of arbitrary greys.
//
//   render_icons SVGDIR OUTDIR ROLE:NAME...
//
// Roles: title (48 x 48), tool (toolbar), separator, grid (64 x 64, one file
// per grid scheme), bgpp (the Purple scheme's background), appicon (colour),
// cursor (32 x 32, colour).
#include <QGuiApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

#include "app/theme_table.h"

using namespace pelk::app;

namespace {

struct TSize {
    QSize Cell;
    int Glyph;
};

// Small and big sets share the cell heights, so the layout does not move.
const TSize kTitle[2] = {{{48, 48}, 18}, {{48, 48}, 24}};
const TSize kTool[2] = {{{30, 32}, 16}, {{36, 32}, 24}};
const char* const kSets[2] = {"_sm", "_hd"};

QRgb Quantize(QRgb c)
{
    // Over white; nearest of black, grey, silver and white by lightness.
    const int a = qAlpha(c);
    const int lum = (qRed(c) * 299 + qGreen(c) * 587 + qBlue(c) * 114) / 1000;
    const int l = (lum * a + 255 * (255 - a)) / 255;
    return l < 64 ? kRefBlack : l < 160 ? kRefGrey : l < 224 ? kRefSilver : kRefWhite;
}

QImage Render(QSvgRenderer& svg, QSize cell, int glyph, bool quantize)
{
    QImage image(cell, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        svg.render(&p, QRectF((cell.width() - glyph) / 2.0, (cell.height() - glyph) / 2.0, glyph, glyph));
    }
    if (!quantize)
        return image;
    QImage out(cell, QImage::Format_RGB32);
    for (int y = 0; y < cell.height(); ++y)
        for (int x = 0; x < cell.width(); ++x)
            out.setPixel(x, y, Quantize(qUnpremultiply(image.pixel(x, y))));
    return out;
}

QImage Separator(QSize cell)
{
    QImage out(cell, QImage::Format_RGB32);
    out.fill(kRefWhite);
    for (int y = 7; y < cell.height() - 7; ++y)
        out.setPixel(cell.width() / 2, y, kRefGrey);
    return out;
}

// Top to bottom from the Purple text colour to a warmer magenta.
QImage PurpleBackground()
{
    QImage out(8, 48, QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        const double t = y / double(out.height() - 1);
        for (int x = 0; x < out.width(); ++x)
            out.setPixel(x, y, qRgb(0x73 + int(t * (0xB0 - 0x73)), 0x45 - int(t * 0x15), 0xFF - int(t * 0x30)));
    }
    return out;
}

// The pixels as the window reads them back (LoadPictureResource): width and
// height as 32-bit little-endian numbers, then the ARGB32 pixels, row by
// row. Nothing to decode at the window's start.
bool Save(const QImage& image, const QString& path)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QByteArray bytes;
    for (const quint32 v : {quint32(argb.width()), quint32(argb.height())})
        for (int i = 0; i < 4; ++i)
            bytes.append(char(v >> (8 * i)));
    for (int y = 0; y < argb.height(); ++y)
        bytes.append(reinterpret_cast<const char*>(argb.constScanLine(y)), argb.width() * 4);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
        return true;
    std::fprintf(stderr, "render_icons: cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: render_icons SVGDIR OUTDIR ROLE:NAME...\n");
        return 2;
    }
    const QString svgDir = QString::fromLocal8Bit(argv[1]), outDir = QString::fromLocal8Bit(argv[2]);
    bool ok = true;
    for (int i = 3; i < argc; ++i) {
        const QStringList parts = QString::fromLocal8Bit(argv[i]).split(':');
        const QString role = parts.value(0), name = parts.value(1);
        const QString out = outDir + "/" + name.toLower();
        if (role == "separator") {
            for (int s = 0; s < 2; ++s)
                ok &= Save(Separator({9, 32}), out + kSets[s] + ".argb");
            continue;
        }
        if (role == "bgpp") {
            ok &= Save(PurpleBackground(), out + ".argb");
            continue;
        }
        QSvgRenderer svg(svgDir + "/" + name + ".svg");
        if (!svg.isValid()) {
            std::fprintf(stderr, "render_icons: cannot read %s.svg\n", qPrintable(name));
            return 1;
        }
        if (role == "title" || role == "tool") {
            const TSize* sizes = role == "title" ? kTitle : kTool;
            for (int s = 0; s < 2; ++s)
                ok &= Save(Render(svg, sizes[s].Cell, sizes[s].Glyph, true), out + kSets[s] + ".argb");
        } else if (role == "grid") {
            const QImage reference = Render(svg, {64, 64}, 64, true);
            for (const char* code : kGridIconCodes)
                ok &= Save(RecolourPicture(reference, FindTheme(code)), out + "_" + code + ".argb");
        } else if (role == "appicon") {
            ok &= Save(Render(svg, {64, 64}, 64, false), out + ".argb");
        } else if (role == "cursor") {
            ok &= Save(Render(svg, {32, 32}, 32, false), out + ".argb");
        } else {
            std::fprintf(stderr, "render_icons: unknown role %s\n", qPrintable(role));
            return 2;
        }
    }
    return ok ? 0 : 1;
}
