/*
 * Starts the decode on a pool thread, and a preview beside it for JPEG extensions, then returns
 * without waiting.
 */
#include "app/early_open.h"

#include <QtConcurrent/QtConcurrentRun>

#include "formats/extension.h"

namespace pelk::app {

TEarlyOpen StartEarlyOpen(const QString& fileName)
{
    TEarlyOpen early;
    early.FileName = fileName;
    const std::string word = FormatWord(fileName.toStdString());
    for (const char* jpeg : {"JPG", "JPEG", "JPE", "JFIF", "JFI"})
        if (word == jpeg)
            early.Preview = QtConcurrent::run(ReadJpegPreview, fileName);
    // The empty factory means no outside tools for this decode.
    early.Result = QtConcurrent::run([fileName, cancel = early.Cancel] { return DecodeForView(fileName, {}, cancel); });
    return early;
}

} // namespace pelk::app
