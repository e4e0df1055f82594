// "Print Image" and "Scan Image". Printing goes through Qt's print support:
// the system's print dialog, then the picture on one page, turned to the
// page's orientation by its shape and scaled to fit inside a margin of 100
// printer pixels. Scanning goes through SANE: the devices are listed, the
// user picks one when there are several, and one page is acquired; both
// run on a worker.
#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

class QPrinter;
class QWidget;

namespace pelk::tools {

inline constexpr char kPrintTitle[] = "Pelk Editor Desktop";

// Where a picture of that size goes on a page of that many printer pixels:
// scaled by the smaller of (page - 200) / picture in each direction,
// rounded with halves to even, centred with truncation.
QRect PrintRect(QSize page, QSize picture);
// Prints on a printer that is set up (by the dialog or by the caller):
// orientation, document title, one page. False when printing failed.
bool PrintPicture(QPrinter& printer, const QImage& picture);
// The print dialog over window; nothing when it is cancelled.
void PrintWithDialog(QWidget* window, const QImage& picture);

inline constexpr char kNoScannerMessage[] =
    "No scanner was found. Please install the SANE drivers for your scanner.";

struct TScanDevice {
    QString Name;  // what SANE opens it by
    QString Label; // vendor, model and name, for the choice
};

// Both wait for the devices: call them on a worker. An error fills error.
QList<TScanDevice> ScanDevices(QString& error);
// One page from the device; empty with error set on failure.
QImage AcquirePage(const QString& device, QString& error);

} // namespace pelk::tools
