#include "formats/read_dispatcher.h"

#include <new>
#include <sys/stat.h>

#include "formats/extension.h"
#include "formats/fallback.h"
#include "formats/result_codes.h"

namespace pelk {

namespace {

// Runs a reader; errors it raises become codes so that a broken file never
// escapes as an exception.
int Guarded(TReader reader, const TReadRow& row, const std::string& fileName, TQFile& file, TQBitmap& image)
{
    try {
        return reader(row, fileName, file, image);
    } catch (const EImageTooLarge&) {
        return kTooBig;
    } catch (const std::bad_alloc&) {
        return kTooBig;
    } catch (const std::exception&) {
        return kUnreadable;
    }
}

int LibraryStep(const TReadRow&, const std::string& fileName, TQFile& file, TQBitmap& image)
{
    return LibraryFallback(fileName, file, image);
}

int JpegStep(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image) { return JpegFallback(file, image); }

} // namespace

int ReadWithRow(const TReadRow& row, const std::string& fileName, TQFile& file, TQBitmap& image)
{
    if (!row.Sizes.Holds(file.Size()))
        return kUnreadable;
    return Guarded(row.Reader, row, fileName, file, image);
}

bool FileExistsPlain(const std::string& name)
{
    struct stat st {};
    // Only regular files: a folder is not a file, and a pipe or device
    // would block or never end.
    return !name.empty() && ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int64_t FileSize64(const std::string& name)
{
    struct stat st {};
    return ::stat(name.c_str(), &st) == 0 ? int64_t(st.st_size) : -1;
}

int ReadImageStream(const std::string& fileName, TQFile& file, TQBitmap& image)
{
    const std::string ext = FormatWord(fileName);
    TQBitmap decoded;
    // The first claimant's code is the one reported when nothing reads the file.
    int first = kUnsupportedFormat;
    bool tried = false;
    for (const TReadRow* row : ReadersFor(ext)) {
        if (!row->Sizes.Holds(file.Size()))
            continue; // a fixed-size format of other sizes: not this file's reader
        file.Seek(0);
        const int code = ReadWithRow(*row, fileName, file, decoded);
        if (code == kReadOk) {
            image = std::move(decoded);
            return kReadOk;
        }
        if (!tried)
            first = code;
        tried = true;
    }
    const TReadRow none{};
    int code = Guarded(LibraryStep, none, fileName, file, decoded);
    if (code != kReadOk)
        code = Guarded(JpegStep, none, fileName, file, decoded);
    if (code == kReadOk) {
        image = std::move(decoded);
        return kReadOk;
    }
    if (first == kUnsupportedSubformat || first == kTooBig)
        return first;
    return code == kUnsupportedFormat ? kUnsupportedFormat : kUnreadable;
}

int ReadImageFile(const std::string& fileName, TQBitmap& image)
{
    if (!FileExistsPlain(fileName))
        return kFileMissing;
    const int64_t size = FileSize64(fileName);
    if (size < 1)
        return kFileEmpty;
    if (size > kMaxReadFileSize)
        return kFileTooLarge;
    try {
        TQFile file(fileName, "r");
        return ReadImageStream(fileName, file, image);
    } catch (const EFOpenError&) {
        return kUnreadable;
    } catch (const std::bad_alloc&) {
        return kUnreadable;
    }
}

} // namespace pelk
