// An outside tool does not outlive the program that started it, and the
// scratch folders of programs that ended without removing them go. The
// tools are shell scripts that note their process numbers and sleep.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "formats/run_and_wait.h"
#include "tests/test_support.h"

namespace pelk {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

// A tool that starts a child of its own, notes both numbers and sleeps.
std::string SleepingTool(const test::TempDir& dir)
{
    const std::string path = dir.File("tool.sh");
    const std::string body = "#!/bin/sh\nsleep 1000 &\necho $! > " + dir.File("child.tmp") + "\nmv " +
                             dir.File("child.tmp") + " " + dir.File("child") + "\necho $$ > " + dir.File("tool.tmp") +
                             "\nmv " + dir.File("tool.tmp") + " " + dir.File("tool") + "\nexec sleep 1000\n";
    test::WriteAll(path, Bytes(body.begin(), body.end()));
    ::chmod(path.c_str(), 0755);
    return path;
}

bool Started(const test::TempDir& dir)
{
    return test::WaitFor([&] { return fs::exists(dir.File("tool")) && fs::exists(dir.File("child")); });
}

TEST(RunAndWait, TheToolDiesWithTheProgram)
{
    test::TempDir dir;
    const std::string tool = SleepingTool(dir);
    const pid_t program = ::fork();
    ASSERT_GE(program, 0);
    if (program == 0) {
        RunAndWait({tool}, std::chrono::minutes(1));
        ::_exit(0);
    }
    ASSERT_TRUE(Started(dir));
    ::kill(program, SIGKILL);
    ::waitpid(program, nullptr, 0);
    EXPECT_TRUE(test::WaitFor([&] { return test::ProcessGone(dir.File("tool")); }));
    // Its own child is not the program's to reach once the program is dead.
    const Bytes child = test::ReadAll(dir.File("child"));
    ::kill(std::atoi(std::string(child.begin(), child.end()).c_str()), SIGKILL);
}

TEST(RunAndWait, TheToolsGroupDiesWhenTheProgramExits)
{
    test::TempDir dir;
    const std::string tool = SleepingTool(dir);
    // A window closed while an open runs on a worker: the program exits.
    EXPECT_EXIT(
        {
            std::thread([tool] { RunAndWait({tool}, std::chrono::minutes(1)); }).detach();
            if (Started(dir))
                std::exit(0);
            std::exit(1);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_TRUE(test::WaitFor([&] { return test::ProcessGone(dir.File("tool")); }));
    EXPECT_TRUE(test::WaitFor([&] { return test::ProcessGone(dir.File("child")); }));
}

TEST(RunAndWait, TheToolGetsNoFileOfOurs)
{
    test::TempDir dir;
    int ours[2];
    ASSERT_EQ(::pipe(ours), 0); // without close-on-exec, as many libraries open theirs
    const std::string tool = dir.File("fds.sh");
    const std::string body = "#!/bin/sh\nls /proc/$$/fd > " + dir.File("fds") + "\n";
    test::WriteAll(tool, Bytes(body.begin(), body.end()));
    ::chmod(tool.c_str(), 0755);
    EXPECT_EQ(RunAndWait({tool}, std::chrono::minutes(1)), TRunResult::Finished);
    ::close(ours[0]);
    ::close(ours[1]);
    const Bytes listed = test::ReadAll(dir.File("fds"));
    std::set<std::string> open;
    std::istringstream names(std::string(listed.begin(), listed.end()));
    for (std::string name; names >> name;)
        open.insert(name);
    EXPECT_TRUE(open.contains("0") && open.contains("1") && open.contains("2"));
    for (int fd : ours)
        EXPECT_FALSE(open.contains(std::to_string(fd)));
}

// Points the system's temporary folder at a folder of the test's own.
class TTempDirScope {
public:
    explicit TTempDirScope(const std::string& path)
    {
        const char* old = std::getenv("TMPDIR");
        had_ = old != nullptr;
        old_ = old ? old : "";
        ::setenv("TMPDIR", path.c_str(), 1);
    }
    ~TTempDirScope()
    {
        if (had_)
            ::setenv("TMPDIR", old_.c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }

private:
    bool had_;
    std::string old_;
};

void MakeOld(const fs::path& file) { fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(2)); }

TEST(TempFolder, FoldersOfEndedProgramsAreRemoved)
{
    test::TempDir dir;
    const TTempDirScope scope(dir.Path());
    // A program that is killed while its folder exists.
    const std::string noted = dir.File("killed");
    const pid_t program = ::fork();
    ASSERT_GE(program, 0);
    if (program == 0) {
        const TTempFolder folder;
        test::WriteAll(noted + ".tmp", Bytes(folder.Path().begin(), folder.Path().end()));
        fs::rename(noted + ".tmp", noted);
        ::pause();
        ::_exit(0);
    }
    ASSERT_TRUE(test::WaitFor([&] { return fs::exists(noted); }));
    ::kill(program, SIGKILL);
    ::waitpid(program, nullptr, 0);
    const Bytes killedPath = test::ReadAll(noted);
    const fs::path killed(std::string(killedPath.begin(), killedPath.end()));
    ASSERT_TRUE(fs::exists(killed));
    MakeOld(killed / ".lock");

    const TTempFolder live; // this process's own, made long ago
    MakeOld(fs::path(live.Path()) / ".lock");
    fs::create_directory(dir.File("TmpImg_young"));
    test::WriteAll(dir.File("TmpImg_young/.lock"), {});
    fs::create_directory(dir.File("TmpImg_unlocked"));

    const TTempFolder fresh;
    EXPECT_FALSE(fs::exists(killed));
    EXPECT_TRUE(fs::exists(live.Path()));
    EXPECT_TRUE(fs::exists(fresh.Path()));
    EXPECT_TRUE(fs::exists(dir.File("TmpImg_young"))); // its owner may not have taken the lock yet
    EXPECT_TRUE(fs::exists(dir.File("TmpImg_unlocked"))); // no lock: not known to be ours
}

} // namespace
} // namespace pelk
