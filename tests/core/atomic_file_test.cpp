/*
 * Saves into temporary folders through WriteFileAtomically and TAtomicFile, then looks at the disk
 * for contents, modes, links, owners and leftover temporary files. A save must either replace the
 * target completely or leave it as it was, and the tests count folder entries to see that nothing
 * else stays behind. A replacement for umask counts its calls across the whole program, so one
 * test can show that saving never touches the mask. The cases for devices and owners need root and
 * are skipped without it.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "core/atomic_file.h"
#include "tests/test_support.h"

namespace {

// Every call that sets the umask, wherever it comes from. Setting it to
// read it leaves the process with the wrong mask for an instant, and the
// files another thread creates meanwhile get the wrong modes.
int g_umaskCalls = 0;

} // namespace

// A definition in the program is used in place of the C library's function. It needs C linkage so
// that its name matches.
extern "C" mode_t umask(mode_t mask)
{
    ++g_umaskCalls;
    // The kernel is called directly, since calling umask here would call this function again.
    return mode_t(::syscall(SYS_umask, mask));
}

namespace pelk {
namespace {

namespace fs = std::filesystem;
using test::B;
using test::Bytes;

bool Save(const std::string& path, const Bytes& bytes, std::string& error)
{
    return WriteFileAtomically(path, TBytes(bytes), error);
}

// Does not follow links, so a link would give its own mode. The result includes the file type
// bits, so 0 can only mean that lstat failed.
mode_t ModeOf(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

TEST(AtomicFile, NewAndReplacedFilesKeepTheirModes)
{
    test::TempDir dir;
    std::string error;
    // The count is compared with its value at this point, because earlier code may have set the
    // mask already.
    const int calls = g_umaskCalls;
    const std::string fresh = dir.File("new.bin");
    ASSERT_TRUE(Save(fresh, B("new"), error)) << error;
    EXPECT_EQ(test::ReadAll(fresh), B("new"));
    // With a mask of 022 this is 0644. The check on the count comes after it, so CurrentUmask must
    // not set the mask either.
    EXPECT_EQ(ModeOf(fresh) & 07777, 0666 & ~test::CurrentUmask());
    EXPECT_EQ(g_umaskCalls, calls);

    const std::string kept = dir.Write("kept.bin", B("old"));
    ::chmod(kept.c_str(), 0640);
    ASSERT_TRUE(Save(kept, B("replaced"), error)) << error;
    EXPECT_EQ(test::ReadAll(kept), B("replaced"));
    EXPECT_EQ(ModeOf(kept) & 07777, 0640u);
    // Nothing but the two files is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 2);
}

TEST(AtomicFile, LinksAreFollowedAndTheirTargetsWritten)
{
    test::TempDir dir;
    fs::create_directory(dir.File("real"));
    const std::string file = dir.Write("real/picture.png", B("old"));
    // A relative target counts from the folder of the link, not from the working directory.
    fs::create_symlink("real/picture.png", dir.File("link.png"));
    fs::create_symlink("link.png", dir.File("chain.png"));
    fs::create_symlink(dir.File("real/not-yet.png"), dir.File("dangling.png"));
    // This link names itself, so following it has no end and the save must give up.
    fs::create_symlink("loop.png", dir.File("loop.png"));
    const struct {
        const char* name;
        const char* link;
        std::string target;
    } cases[] = {
        {"a relative link", "link.png", file},
        {"a link to a link", "chain.png", file},
        {"a link to nothing yet", "dangling.png", dir.File("real/not-yet.png")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        // The contents differ from case to case. The first two share a target, and the second
        // could otherwise pass on what the first one wrote.
        const Bytes bytes(c.name, c.name + std::strlen(c.name));
        ASSERT_TRUE(Save(dir.File(c.link), bytes, error)) << error;
        // Renaming the new file over the link itself would have turned it into a regular file.
        EXPECT_TRUE(fs::is_symlink(dir.File(c.link)));
        EXPECT_EQ(test::ReadAll(c.target), bytes);
    }
    std::string error;
    EXPECT_FALSE(Save(dir.File("loop.png"), B("x"), error));
    EXPECT_TRUE(fs::is_symlink(dir.File("loop.png")));
    // The temporary files were made beside the targets and are gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.File("real")), fs::directory_iterator()), 2);
}

TEST(AtomicFile, OnlyRegularFilesAreReplaced)
{
    test::TempDir dir;
    const std::string fifo = dir.File("pipe.png");
    // Opening a pipe for writing normally waits for a reader, and there is none here. The saver
    // has to see the type before it opens the path.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    fs::create_symlink(fifo, dir.File("to-pipe.png"));
    // As root a device node can be made here, one that stands for /dev/null.
    const std::string device = dir.File("null.png");
    // Without the right to make device nodes this fails, and the two device cases are passed over
    // below.
    const bool haveDevice = ::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    if (haveDevice)
        fs::create_symlink(device, dir.File("to-device.png"));
    fs::create_directory(dir.File("folder.png"));
    const struct {
        const char* name;
        const char* path;
        const char* message;
        mode_t type; // of what the path names afterwards, links followed
    } cases[] = {
        {"a pipe", "pipe.png", "is not a regular file", S_IFIFO},
        {"a link to a pipe", "to-pipe.png", "is not a regular file", S_IFIFO},
        {"a device", "null.png", "is not a regular file", S_IFCHR},
        {"a link to a device", "to-device.png", "is not a regular file", S_IFCHR},
        {"a folder", "folder.png", "is a folder", S_IFDIR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.type == S_IFCHR && !haveDevice)
            continue;
        std::string error;
        EXPECT_FALSE(Save(dir.File(c.path), B("x"), error));
        EXPECT_EQ(error, c.message);
        struct stat st {};
        // stat follows links, so the link cases check that the pipe or device behind them is still
        // there.
        ASSERT_EQ(::stat(dir.File(c.path).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & S_IFMT, c.type);
    }
}

TEST(AtomicFile, AFileNotCompletedLeavesTheTargetAsItWas)
{
    test::TempDir dir;
    const std::string target = dir.Write("picture.png", B("old"));
    {
        // The block ends the object's life without a commit, which must drop the new bytes and the
        // temporary file.
        TAtomicFile file;
        std::string error;
        ASSERT_TRUE(file.Open(target, error)) << error;
        ASSERT_EQ(::write(file.Descriptor(), "new", 3), 3);
    } // no Commit
    std::string error;
    // The writer has already written something when it reports failure. Its reason must come back
    // as the error, and its bytes must not reach the target.
    EXPECT_FALSE(WriteFileAtomically(
        target,
        [](TQFile& out, std::string& why) {
            out.WriteString("half a file");
            why = "the writer gave up";
            return false;
        },
        error));
    EXPECT_EQ(error, "the writer gave up");
    EXPECT_EQ(test::ReadAll(target), B("old"));
    // The single entry is the target, so neither failed attempt left a temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
    // A writer that completes replaces it.
    EXPECT_TRUE(WriteFileAtomically(
        target,
        [](TQFile& out, std::string&) {
            out.WriteString("streamed");
            return true;
        },
        error));
    EXPECT_EQ(test::ReadAll(target), B("streamed"));
}

TEST(AtomicFile, TheOwnerIsKeptWhereTheSaverMayGiveIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user";
    test::TempDir dir;
    const std::string theirs = dir.Write("theirs.png", B("old"));
    // A file newly made by root would belong to user 0, so finding 65534 afterwards shows that the
    // owner was carried over.
    ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
    ::chmod(theirs.c_str(), 0604);
    std::string error;
    ASSERT_TRUE(Save(theirs, B("new"), error)) << error;
    struct stat st {};
    ASSERT_EQ(::stat(theirs.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    // The mode must survive along with the owner, and 0604 is not what a usual mask would produce.
    EXPECT_EQ(st.st_mode & 07777, 0604u);
}

} // namespace
} // namespace pelk
