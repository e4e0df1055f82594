#include "formats/read_dispatcher.h"

#include <new>
#include <sstream>
#include <sys/stat.h>
#include <unordered_map>

#include "formats/builtin.h"
#include "formats/extension.h"
#include "formats/fallback.h"
#include "formats/netpbm.h"
#include "formats/result_codes.h"
#include "formats/retro/atari8.h"
#include "formats/retro/c64.h"

namespace pelk {

namespace {

using TFamily = std::span<const TReadRow> (*)();

// Family tables in the order the extension table lists them; the first
// row that claims an extension serves it.
const TFamily kFamilies[] = {
    NetpbmReaders,
    BuiltinReaders,
    C64Readers,
    Atari8Readers,
};

// Runs a reader; errors it raises become codes so that a broken file never
// escapes as an exception.
int Guarded(TReader reader, const std::string& fileName, TQFile& file, TQBitmap& image)
{
    try {
        return reader(fileName, file, image);
    } catch (const EImageTooLarge&) {
        return kTooBig;
    } catch (const std::bad_alloc&) {
        return kTooBig;
    } catch (const std::exception&) {
        return kUnreadable;
    }
}

} // namespace

const std::vector<TReadEntry>& ReadTable()
{
    static const std::vector<TReadEntry> table = [] {
        std::vector<TReadEntry> t;
        for (TFamily family : kFamilies)
            for (const TReadRow& row : family()) {
                std::istringstream in(row.Extensions);
                for (std::string ext; in >> ext;)
                    t.push_back({ext, row.Reader});
            }
        return t;
    }();
    return table;
}

TReader FindReader(const std::string& upperExtension)
{
    static const std::unordered_map<std::string, TReader> index = [] {
        std::unordered_map<std::string, TReader> m;
        for (const TReadEntry& e : ReadTable())
            m.emplace(e.Extension, e.Reader); // keeps the first
        return m;
    }();
    auto it = index.find(upperExtension);
    return it == index.end() ? nullptr : it->second;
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
    int first = kUnsupportedFormat;
    if (TReader reader = FindReader(ext))
        first = Guarded(reader, fileName, file, decoded);
    if (first == kReadOk) {
        image = std::move(decoded);
        return kReadOk;
    }
    int code = Guarded(LibraryFallback, fileName, file, decoded);
    if (code != kReadOk)
        code = Guarded([](const std::string&, TQFile& f, TQBitmap& i) { return JpegFallback(f, i); }, fileName,
                       file, decoded);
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
