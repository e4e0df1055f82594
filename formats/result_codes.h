// Result codes of the readers and the read dispatcher.
#pragma once

namespace pelk {

enum ReadResult : int {
    kReadOk = 0,
    kUnsupportedFormat = 1,
    kUnreadable = 2,
    kUnsupportedSubformat = 3,
    kTooBig = 4,
    kFileTooLarge = 20,
    kFileEmpty = 21,
    kFileMissing = 22,
};

// The size readers of fixed-size and headed formats refuse with kTooBig.
constexpr int kMaxReaderSide = 3000;

} // namespace pelk
