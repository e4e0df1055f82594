/*
 * Prints a picture scaled to the page through Qt, and lists scanners and reads a page from one
 * through SANE. Both printing entries end in PrintPicture, which places the picture by PrintRect.
 * For scanning, ScanDevices gives the device names and AcquirePage takes one of them; both open a
 * SANE session of their own, so no handle lasts between calls. AcquirePage reads a frame whole,
 * checks its shape and turns its samples into 8-bit colour, merging separate colour frames into
 * one picture.
 */
#include "tools/print_scan.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <cmath>
#include <cstring>
#include <sane/sane.h>
#include <vector>

namespace pelk::tools {

namespace {

constexpr int kMargins = 200; // printer pixels, both sides together
// Above this much data a page is refused: a scan of A4 at 1200 dpi in
// colour is about 400 MB.
constexpr qint64 kMaxScanBytes = qint64(1) << 30;
constexpr int kMaxScanSide = 32767; // what a QImage holds

// nearbyint follows the current rounding mode, by default half to even: 2.5 gives 2 and 3.5 gives
// 4.
int RoundHalfEven(double v) { return int(std::nearbyint(v)); }

QString SaneError(const char* what, SANE_Status status)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(sane_strstatus(status)));
}

// sane_init and sane_exit around one use, on one thread.
struct TSaneSession {
    SANE_Status Status;
    TSaneSession() { Status = sane_init(nullptr, nullptr); }
    ~TSaneSession()
    {
        // A session that did not start must not be ended.
        if (Status == SANE_STATUS_GOOD)
            sane_exit();
    }
};

// Must be declared after the TSaneSession, so that it is destroyed first: sane_exit has to come
// after the handle is closed. The cancel ends a scan that an error return left half way.
struct TSaneDevice {
    SANE_Handle Handle = nullptr;
    ~TSaneDevice()
    {
        if (Handle) {
            sane_cancel(Handle);
            sane_close(Handle);
        }
    }
};

// A sample of the frame's depth at sample index i of a row, as 0..255. A
// set bit is black in grey and full intensity in colour.
int Sample(const uint8_t* row, int depth, qint64 i, bool grey)
{
    switch (depth) {
    case 1:
        // The leftmost pixel is the highest bit: sample 10 is bit 5 of row[1].
        return ((row[i / 8] >> (7 - i % 8)) & 1) != grey ? 255 : 0;
    case 8:
        return row[i];
    default: {
        uint16_t v;
        std::memcpy(&v, row + 2 * i, 2); // the host's byte order
        // The high byte is kept: 0x1234 becomes 0x12.
        return v >> 8;
    }
    }
}

// One frame of parameters p read whole into bytes; false on failure.
bool ReadFrame(SANE_Handle h, const SANE_Parameters& p, std::vector<uint8_t>& bytes, QString& error)
{
    bytes.clear();
    // The number of lines can be unknown (-1) before the scan. A known size is refused here,
    // before memory is reserved; an unknown one is held to the limit block by block below.
    if (p.lines > 0 && qint64(p.bytes_per_line) * p.lines > kMaxScanBytes) {
        error = QStringLiteral("The page is too large to scan at once.");
        return false;
    }
    if (p.lines > 0)
        bytes.reserve(size_t(p.bytes_per_line) * size_t(p.lines));
    SANE_Byte buffer[65536];
    for (;;) {
        SANE_Int got = 0;
        const SANE_Status s = sane_read(h, buffer, sizeof buffer, &got);
        // The end of the frame is the one way to succeed; how many lines came is worked out by the
        // caller.
        if (s == SANE_STATUS_EOF)
            return true;
        if (s != SANE_STATUS_GOOD) {
            error = SaneError("Scanning failed", s);
            return false;
        }
        if (qint64(bytes.size()) + got > kMaxScanBytes) {
            error = QStringLiteral("The page is too large to scan at once.");
            return false;
        }
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
}

} // namespace

// The largest size of the picture's shape that fits within the margins, centred. A 1000 x 500
// picture on a 5000 x 7000 page has scales 4.8 and 13.6; the smaller gives 4800 x 2400 at (100,
// 2300). The picture must not be empty, as its sides are divisors.
QRect PrintRect(QSize page, QSize picture)
{
    const double sx = double(page.width() - kMargins) / picture.width();
    const double sy = double(page.height() - kMargins) / picture.height();
    const double s = sx < sy ? sx : sy;
    const int tw = RoundHalfEven(picture.width() * s);
    const int th = RoundHalfEven(picture.height() * s);
    return {(page.width() - tw) / 2, (page.height() - th) / 2, tw, th};
}

bool PrintPicture(QPrinter& printer, const QImage& picture)
{
    if (picture.isNull())
        return false;
    // Set before painting begins, so that the width and height used below are those of the turned
    // page. A square picture stays in portrait.
    printer.setPageOrientation(picture.height() < picture.width() ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setDocName(QLatin1String(kPrintTitle));
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    painter.drawImage(PrintRect({printer.width(), printer.height()}, picture.size()), picture);
    return painter.end();
}

void PrintWithDialog(QWidget* window, const QImage& picture)
{
    QPrinter printer(QPrinter::HighResolution);
    // Set here too, so that the dialog opens with the orientation the picture calls for.
    printer.setPageOrientation(picture.height() < picture.width() ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPrintDialog dialog(&printer, window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The printing layer reports its own failures.
    PrintPicture(printer, picture);
}

QList<TScanDevice> ScanDevices(QString& error)
{
    TSaneSession sane;
    if (sane.Status != SANE_STATUS_GOOD) {
        error = QLatin1String(kNoScannerMessage);
        return {};
    }
    const SANE_Device** list = nullptr;
    const SANE_Status s = sane_get_devices(&list, SANE_FALSE);
    if (s != SANE_STATUS_GOOD) {
        error = SaneError("The scanners could not be listed", s);
        return {};
    }
    QList<TScanDevice> devices;
    // The list ends with a null pointer and belongs to SANE, so the strings are copied into the
    // result before the session ends.
    for (int i = 0; list && list[i]; ++i)
        devices.append({QString::fromLocal8Bit(list[i]->name),
                        QStringLiteral("%1 %2 (%3)").arg(QString::fromLocal8Bit(list[i]->vendor),
                                                         QString::fromLocal8Bit(list[i]->model),
                                                         QString::fromLocal8Bit(list[i]->name))});
    // No scanner found gives an empty list with a message, though the call itself went well.
    if (devices.isEmpty())
        error = QLatin1String(kNoScannerMessage);
    return devices;
}

QImage AcquirePage(const QString& name, QString& error)
{
    TSaneSession sane;
    if (sane.Status != SANE_STATUS_GOOD) {
        error = QLatin1String(kNoScannerMessage);
        return {};
    }
    TSaneDevice device;
    SANE_Status s = sane_open(name.toLocal8Bit().constData(), &device.Handle);
    if (s != SANE_STATUS_GOOD) {
        // Nothing was opened, so the destructor must find no handle to cancel or close.
        device.Handle = nullptr;
        error = SaneError("The scanner could not be opened", s);
        return {};
    }
    QImage picture;
    // One pass for grey or colour; three for scanners that send red, green
    // and blue apart.
    for (bool last = false; !last;) {
        s = sane_start(device.Handle);
        SANE_Parameters p;
        if (s == SANE_STATUS_GOOD)
            s = sane_get_parameters(device.Handle, &p);
        if (s != SANE_STATUS_GOOD) {
            error = SaneError("Scanning failed", s);
            return {};
        }
        // Grey and RGB frames hold the whole picture, so they end the loop whatever last_frame
        // says.
        last = p.last_frame || p.format == SANE_FRAME_GRAY || p.format == SANE_FRAME_RGB;
        const int depth = p.depth;
        const int channels = p.format == SANE_FRAME_RGB ? 3 : 1;
        // The samples of a line must fit in its bytes, or Sample would read past the row: 2480 RGB
        // pixels at depth 8 are 59520 bits and need 7440 bytes.
        if ((depth != 1 && depth != 8 && depth != 16) || p.pixels_per_line <= 0 || p.bytes_per_line <= 0 ||
            qint64(p.pixels_per_line) * channels * depth > qint64(p.bytes_per_line) * 8 ||
            p.pixels_per_line > kMaxScanSide) {
            error = QStringLiteral("The scanner sends pictures of a kind this program does not read "
                                   "(frame format %1, depth %2, %3 pixels in %4 bytes a line).")
                        .arg(p.format).arg(depth).arg(p.pixels_per_line).arg(p.bytes_per_line);
            return {};
        }
        std::vector<uint8_t> bytes;
        if (!ReadFrame(device.Handle, p, bytes, error))
            return {};
        // A hand scanner tells its height only at the end.
        const qint64 lines = qint64(bytes.size()) / p.bytes_per_line;
        if (lines <= 0 || lines > kMaxScanSide) {
            error = lines <= 0 ? QStringLiteral("The scanner sent no picture.")
                               : QStringLiteral("The page is too large to scan at once.");
            return {};
        }
        // The first frame sets the picture's size. Opaque black leaves the channels at 0 until
        // their own frames come.
        if (picture.isNull()) {
            picture = QImage(p.pixels_per_line, int(lines), QImage::Format_ARGB32);
            picture.fill(qRgb(0, 0, 0));
        }
        // A picture still null here could not be allocated. A later colour frame must have the
        // same width, as its samples are stored by column.
        if (picture.isNull() || picture.width() != p.pixels_per_line) {
            error = QStringLiteral("The scanner sent no picture.");
            return {};
        }
        const int shift = p.format == SANE_FRAME_RED ? 16 : p.format == SANE_FRAME_GREEN ? 8 : 0;
        const bool grey = p.format == SANE_FRAME_GRAY;
        // Colour frames may differ in height: extra lines are left out, and missing ones keep that
        // channel at 0.
        for (int y = 0; y < std::min<qint64>(lines, picture.height()); ++y) {
            const uint8_t* row = bytes.data() + qint64(y) * p.bytes_per_line;
            auto* out = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x) {
                if (p.format == SANE_FRAME_RGB)
                    out[x] = qRgb(Sample(row, depth, 3 * x, false), Sample(row, depth, 3 * x + 1, false),
                                  Sample(row, depth, 3 * x + 2, false));
                else if (grey) {
                    const int v = Sample(row, depth, x, true);
                    out[x] = qRgb(v, v, v);
                } else
                    out[x] = (out[x] & ~(0xFFu << shift)) | 0xFF000000u | (QRgb(Sample(row, depth, x, false)) << shift);
            }
        }
    }
    return picture;
}

} // namespace pelk::tools
