#include "app/early_open.h"

#include <QtConcurrent/QtConcurrentRun>

namespace pelk::app {

TEarlyOpen StartEarlyOpen(const QString& fileName)
{
    // Without the external tools: they run on the window's side, later,
    // when this gives no picture.
    return {fileName, QtConcurrent::run([f = fileName.toStdString()] { return OpenImageFile(f); })};
}

} // namespace pelk::app
