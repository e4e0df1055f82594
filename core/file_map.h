// A file's bytes mapped into memory, read-only and private: a large picture
// file is then neither copied nor faulted into fresh memory, its pages come
// straight from the system's file cache. A file that another program
// shortens while it is mapped would make the pages past its new end fault
// (SIGBUS); a handler gives those pages zeros instead, which is what bytes
// past the end of a file read as everywhere else.
#pragma once

#include <cstdint>

namespace pelk {

class TFileMap {
public:
    // Maps size bytes of an open descriptor from its start; Data() is null
    // when the system refuses or too many files are mapped at once.
    TFileMap(int descriptor, int64_t size);
    TFileMap(const TFileMap&) = delete;
    TFileMap& operator=(const TFileMap&) = delete;
    ~TFileMap();

    const uint8_t* Data() const { return data_; }

    // The bytes before offset will not be read again soon: their pages
    // leave the process's memory. Reading them again stays right; their
    // pages come back from the file.
    void DropBefore(int64_t offset);

private:
    uint8_t* data_ = nullptr;
    int64_t size_ = 0;
    int64_t dropped_ = 0; // bytes given back from the start
    int slot_ = -1;
};

} // namespace pelk
