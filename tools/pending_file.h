// An output written beside its target under a fresh temporary name and
// renamed over the target only once complete: a conversion that fails or
// is cancelled half way leaves the target as it was and no part of its
// output behind. For outputs too large to build in memory first, which
// core/atomic_file.h writes whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pelk {

class TPendingFile {
public:
    TPendingFile() = default;
    // The temporary file goes unless it was committed.
    ~TPendingFile();
    TPendingFile(TPendingFile&& other) noexcept;
    TPendingFile& operator=(TPendingFile&& other) noexcept;
    TPendingFile(const TPendingFile&) = delete;
    TPendingFile& operator=(const TPendingFile&) = delete;

    // A new temporary file in target's folder; false with the reason.
    bool Create(const std::string& target, std::string& error);
    const std::string& Target() const { return target_; }

    // Writes at the current offset; false once anything failed.
    bool Write(const void* bytes, size_t count);
    bool Seek(int64_t offset);
    int64_t Position() const { return position_; }

    // On the disk and closed, still under its temporary name: a set of
    // files can be finished one by one and committed together.
    bool Finish(std::string& error);
    // Finished, then renamed over the target.
    bool Commit(std::string& error);

private:
    void Discard();

    std::string target_, temp_;
    int fd_ = -1;
    int64_t position_ = 0;
    int errno_ = 0; // the first failure's
    bool committed_ = false;
};

} // namespace pelk
