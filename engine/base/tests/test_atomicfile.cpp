// Replacing a file must never leave it cut, empty or missing: not on a full
// disk, not in a missing folder.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/base/atomicfile.h"
#include "tests/support/filesizelimit.h"

using namespace corvanth::engine;
namespace fs = std::filesystem;

namespace {

// A folder per test process, emptied before and after use, so a run leaves nothing for the next.
struct Folder {
    Folder() : path(fs::temp_directory_path() / ("atomicfile." + std::to_string(::getpid())))
    {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Folder() { fs::remove_all(path); }
    fs::path path;
};

std::string contents(const fs::path &p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Counts every entry, so a temporary file left beside the target shows up as a second entry.
std::size_t entries(const fs::path &folder)
{
    return std::size_t(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

} // namespace

TEST(AtomicFile, ReplacesOnlyWithACompleteCopy)
{
    Folder dir;
    const std::string file = (dir.path / "state.conf").string();
    std::string error;
    ASSERT_TRUE(writeFileAtomically(file, "old\n", &error)) << error;
    ::chmod(file.c_str(), 0640);

    // The replacement must carry over the 0640 set by chmod instead of taking the default mode.
    ASSERT_TRUE(writeFileAtomically(file, "new\n", &error)) << error;
    EXPECT_EQ(contents(file), "new\n");
    struct stat st {};
    ::stat(file.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "an existing file keeps its mode";

    {
        // Writing 5000 bytes under a limit of 1000 must fail; the test expects EFBIG as the
        // reported reason.
        FileSizeLimit full(1000);
        EXPECT_FALSE(writeFileAtomically(file, std::string(5000, 'x'), &error));
    }
    EXPECT_EQ(error, std::strerror(EFBIG));
    EXPECT_EQ(contents(file), "new\n") << "a failed write keeps the old file";
    EXPECT_EQ(entries(dir.path), 1u) << "no temporary file is left behind";

    // With the folder missing, creating the temporary file fails and the reason is ENOENT.
    EXPECT_FALSE(writeFileAtomically((dir.path / "missing" / "x").string(), "x", &error));
    EXPECT_EQ(error, std::strerror(ENOENT));
}

TEST(AtomicFile, TemporaryFilesOfEndedWritersAreRemovedAndLiveOnesKept)
{
    Folder folder;
    // A child that exits at once and is reaped gives the id of a process that has ended.
    const pid_t ended = fork();
    if (ended == 0)
        _exit(0);
    waitpid(ended, nullptr, 0);
    // The parent of the test process is still running, so its id stands for a live writer other
    // than this one.
    const std::string dead = std::to_string(ended), live = std::to_string(::getppid()),
                      own = std::to_string(::getpid());
    const std::string path = (folder.path / "tray.conf").string();
    struct Case {
        std::string name;
        bool stays;
    };
    // Only names of the form prefix, digits, dot, serial, whose process has ended, go; a name with
    // non-digits, one lacking the serial, or another file's prefix must stay.
    const Case cases[] = {
        {"tray.conf.new." + dead + ".0", false},
        {"tray.conf.new." + dead + ".17", false},
        {"tray.conf.new." + live + ".0", true}, // another process still running
        {"tray.conf.new." + own + ".2", true},  // this one, perhaps writing on another thread
        {"tray.conf.new.x" + dead + ".0", true}, // not a writer's name
        {"tray.conf.new." + dead, true},
        {"medium.conf.new." + dead + ".0", true}, // another file's
        {"tray.conf", true},
    };
    for (const Case &c : cases)
        std::ofstream(folder.path / c.name) << "half";
    // Cleans the folder of path, so the entries of other files lie in the same folder.
    removeEndedWritersFiles(path);
    for (const Case &c : cases)
        EXPECT_EQ(fs::exists(folder.path / c.name), c.stays) << c.name;
}
