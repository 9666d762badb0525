// The host folder walk follows links as the programs do: a link to a file
// or folder brings its target, a link that leads nowhere, a circle of links
// and a link back to a folder being walked are left out instead of failing
// or never ending.

#include "engine/project/hostfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

#include "engine/stream/folderlister.h"

using namespace corvanth::engine;
namespace fs = std::filesystem;

namespace {

class HostFolderWalk : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/corvanth-hostfolder-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        root = name;
    }
    void TearDown() override { fs::remove_all(root); }

    void file(const fs::path &p, const std::string &bytes)
    {
        fs::create_directories((root / p).parent_path());
        std::ofstream(root / p) << bytes;
    }

    fs::path root;
};

} // namespace

TEST_F(HostFolderWalk, LinksAreFollowedAndBrokenOrLoopingOnesLeftOut)
{
    file("src/a.txt", "aaa");
    file("src/sub/b.txt", "bb");
    file("elsewhere/c.txt", "c");
    fs::create_symlink(root / "src/a.txt", root / "src/to-a.txt");
    fs::create_directory_symlink(root / "elsewhere", root / "src/sub/to-elsewhere");
    fs::create_symlink(root / "src/missing", root / "src/dangling");
    fs::create_symlink(root / "src/loop2", root / "src/loop1");
    fs::create_symlink(root / "src/loop1", root / "src/loop2");
    fs::create_symlink("self", root / "src/self");
    fs::create_directory_symlink(root / "src", root / "src/sub/up");

    ProjectTree tree;
    auto added = addHostFolder(tree, (root / "src").string(), "\\");
    ASSERT_TRUE(added.ok()) << added.error().text;

    for (const char *present : {"\\a.txt", "\\to-a.txt", "\\sub\\b.txt", "\\sub\\to-elsewhere\\c.txt"})
        EXPECT_NE(tree.find(present), nullptr) << present;
    for (const char *absent : {"\\dangling", "\\loop1", "\\loop2", "\\self", "\\sub\\up"})
        EXPECT_EQ(tree.find(absent), nullptr) << absent;
    EXPECT_EQ(tree.find("\\to-a.txt")->size, 3u);
    EXPECT_EQ(tree.fileCount(), 4u);
}

TEST_F(HostFolderWalk, AMissingSourceFolderFails)
{
    ProjectTree tree;
    EXPECT_FALSE(addHostFolder(tree, (root / "nothing").string(), "\\").ok());
    EXPECT_FALSE(addHostFolder(tree, root.string(), "\\no such folder").ok());
}

// Folders are listed on several threads ahead of the walk; the project still
// gets every folder and file, each folder's entries in the order the host
// lists them, as one thread reading the folders in turn would add them.
TEST_F(HostFolderWalk, AWideAndDeepTreeArrivesWholeInTheHostsOrder)
{
    for (int a = 0; a < 12; ++a)
        for (int b = 0; b < 25; ++b) {
            const fs::path dir = fs::path("src") / ("a" + std::to_string(a)) / ("b" + std::to_string(b));
            for (int f = 0; f < (a + b) % 4; ++f)
                file(dir / ("f" + std::to_string(f)), std::string(std::size_t(a * 100 + b + f), 'x'));
            fs::create_directories(root / dir / "deep" / "er" / "est");
        }
    file("src/top.txt", "top");

    ProjectTree tree;
    ASSERT_TRUE(addHostFolder(tree, (root / "src").string(), "\\").ok());
    std::size_t files = 0;
    std::function<void(const fs::path &, const ProjectNode &)> same = [&](const fs::path &host, const ProjectNode &node) {
        std::vector<std::string> want;
        for (const auto &e : fs::directory_iterator(host))
            want.push_back(e.path().filename().string());
        std::vector<std::string> got;
        for (const auto &c : node.children()) {
            got.push_back(c->name());
            if (c->isDir()) {
                same(host / c->name(), *c);
            } else {
                EXPECT_EQ(c->size, fs::file_size(host / c->name())) << c->path();
                ++files;
            }
        }
        EXPECT_EQ(got, want) << host;
    };
    same(root / "src", tree.root());
    EXPECT_EQ(files, 451u); // top.txt and (a + b) % 4 files in every b folder
}

// Without threads (none could be had) every folder is listed when it is
// taken; with them, folders asked for and never taken do not hold up the end.
TEST_F(HostFolderWalk, TheListerWorksWithoutThreadsAndDropsWhatIsNotTaken)
{
    for (int i = 0; i < 30; ++i)
        file(fs::path("src") / ("d" + std::to_string(i)) / "f", "x");
    for (unsigned threads : {0u, 2u}) {
        FolderLister lister(threads);
        std::vector<std::string> paths;
        for (int i = 0; i < 30; ++i)
            paths.push_back((root / "src" / ("d" + std::to_string(i))).string());
        const auto tickets = lister.ask(paths);
        const HostListing first = lister.take(tickets[0]);
        ASSERT_TRUE(first.listed) << threads;
        ASSERT_EQ(first.entries.size(), 1u);
        EXPECT_EQ(first.entries[0].name, "f");
        EXPECT_EQ(first.entries[0].info.st_size, 1);
        EXPECT_FALSE(lister.take(lister.ask({(root / "none").string()})[0]).listed);
    }
}
