#include "engine/project/projecttree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

using namespace corvanth::engine;

namespace {

FileSource bytes(std::uint64_t size)
{
    FileSource s;
    s.size = size;
    s.content = [] { return std::unique_ptr<ContentStream>(); };
    return s;
}

} // namespace

TEST(ProjectTree, PathsResolveWithoutAsciiCaseAndWithTrailingBackslash)
{
    ProjectTree t;
    ASSERT_TRUE(t.createDir("MY_PHOTOS", "\\").ok());
    auto f = t.addFile("\\My_Photos", "ANNUAL_.DOCX", bytes(3));
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(t.find("\\my_photos\\annual_.docx"), *f);
    EXPECT_EQ(t.find("\\MY_PHOTOS\\"), t.find("\\My_Photos"));
    EXPECT_EQ((*f)->path(), "\\MY_PHOTOS\\ANNUAL_.DOCX");
    EXPECT_TRUE(t.setTimes("\\My_Photos\\ANNUAL_.DOCX", FileTimes{}).ok());
    // Only A-Z fold: non-ASCII letters keep their case.
    ASSERT_TRUE(t.createDir("Ärger", "\\").ok());
    EXPECT_EQ(t.find("\\äRGER"), nullptr);
    EXPECT_NE(t.find("\\ÄRGER"), nullptr);
}

TEST(ProjectTree, CreateDirOntoExistingFolderSucceedsAndAddFileReplaces)
{
    ProjectTree t;
    auto a = t.createDir("A", "\\");
    auto again = t.createDir("A", "\\");
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(*a, *again);

    auto first = t.addFile("\\A", "f.txt", bytes(10));
    ASSERT_TRUE(first.ok());
    (*first)->hidden = true;
    auto second = t.addFile("\\a\\", "f.txt", bytes(20));
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(t.find("\\A")->children().size(), 1u);
    EXPECT_EQ(t.find("\\A\\f.txt")->size, 20u);
    EXPECT_FALSE(t.find("\\A\\f.txt")->hidden);
}

// A Linux folder may hold "same name.mp3" and "Same Name.MP3": both are
// entries, and neither replaces the other.
TEST(ProjectTree, NamesThatDifferOnlyInCaseAreTwoEntries)
{
    ProjectTree t;
    ASSERT_TRUE(t.createDir("F", "\\").ok());
    auto lower = t.addFile("\\F", "same name.mp3", bytes(4));
    auto upper = t.addFile("\\F", "Same Name.MP3", bytes(11));
    ASSERT_TRUE(lower.ok() && upper.ok());
    EXPECT_NE(*lower, *upper);
    EXPECT_EQ(t.find("\\F\\same name.mp3"), *lower);
    EXPECT_EQ(t.find("\\F\\Same Name.MP3"), *upper);
    // A path in other capitals still finds an entry: the first added.
    EXPECT_EQ(t.find("\\f\\SAME NAME.MP3"), *lower);
    EXPECT_EQ(t.fileCount(), 2u);

    // Folders and files alike; only the very same name is in the way.
    auto f = t.createDir("f", "\\");
    ASSERT_TRUE(f.ok());
    EXPECT_NE(*f, t.find("\\F"));
    EXPECT_EQ(t.find("\\f"), *f);
    EXPECT_TRUE(t.createDir("SAME NAME.MP3", "\\F").ok());
    EXPECT_EQ(t.createDir("Same Name.MP3", "\\F").error().code, errc::NameConflict);

    // A rename meets only its own name: a change of case alone is free, and
    // onto a name of other case the file goes beside it.
    ASSERT_TRUE(t.renameFile("\\F\\same name.mp3", "\\F\\same NAME.mp3").ok());
    ASSERT_TRUE(t.renameFile("\\F\\Same Name.MP3", "\\F\\same name.mp3").ok());
    EXPECT_EQ(t.find("\\F\\same NAME.mp3")->size, 4u);
    EXPECT_EQ(t.find("\\F\\same name.mp3")->size, 11u);
    ASSERT_TRUE(t.removeFile("same NAME.mp3", "\\F").ok());
    EXPECT_EQ(t.find("\\F\\same name.mp3")->size, 11u);
    EXPECT_EQ(t.fileCount(), 1u);
}

TEST(ProjectTree, ErrorsCarryTheirCodes)
{
    ProjectTree t;
    ASSERT_TRUE(t.addFile("\\", "x", bytes(1)).ok());
    struct Case {
        const char *what;
        Result<ProjectNode *> result;
        int code;
    };
    Case cases[] = {
        {"missing destination", t.addFile("\\nope", "f", bytes(1)), errc::DestinationNotFound},
        {"dir under missing", t.createDir("d", "\\nope\\deeper"), errc::DestinationNotFound},
        {"file as destination", t.addFile("\\x", "f", bytes(1)), errc::DestinationNotFound},
        {"folder onto file", t.createDir("x", "\\"), errc::NameConflict},
        {"illegal name", t.addFile("\\", "a/b", bytes(1)), errc::InvalidName},
        {"empty name", t.createDir("", "\\"), errc::InvalidName},
    };
    for (const auto &c : cases) {
        ASSERT_FALSE(c.result.ok()) << c.what;
        EXPECT_EQ(c.result.error().code, c.code) << c.what;
        EXPECT_FALSE(c.result.error().text.empty()) << c.what;
    }
    ASSERT_TRUE(t.createDir("D", "\\").ok());
    auto onto = t.addFile("\\", "D", bytes(1));
    ASSERT_FALSE(onto.ok());
    EXPECT_EQ(onto.error().code, errc::NameConflict);
}

TEST(ProjectTree, RemoveAndRename)
{
    ProjectTree t;
    ASSERT_TRUE(t.makePath("\\A\\B").ok());
    ASSERT_TRUE(t.addFile("\\A\\B", "one", bytes(1)).ok());
    ASSERT_TRUE(t.addFile("\\A", "two", bytes(2)).ok());
    t.find("\\A\\B\\one")->userParam = 75;

    ASSERT_TRUE(t.renameFile("\\a\\b\\ONE", "\\A\\uno").ok());
    ASSERT_NE(t.find("\\A\\uno"), nullptr);
    EXPECT_EQ(t.find("\\A\\uno")->userParam, 75); // attributes travel with the file
    EXPECT_EQ(t.find("\\A\\B\\one"), nullptr);

    // Renaming onto an existing file replaces it.
    ASSERT_TRUE(t.renameFile("\\A\\uno", "\\A\\two").ok());
    EXPECT_EQ(t.find("\\A\\two")->size, 1u);
    EXPECT_EQ(t.fileCount(), 1u);

    EXPECT_EQ(t.renameDir("\\A", "\\A\\B\\C").error().code, errc::InvalidName); // into itself
    ASSERT_TRUE(t.renameDir("\\A\\B", "\\Bee").ok());
    EXPECT_NE(t.find("\\BEE"), nullptr);
    EXPECT_EQ(t.renameFile("\\A\\two", "\\missing\\two").error().code, errc::DestinationNotFound);

    ASSERT_TRUE(t.removeFile("TWO", "\\a\\").ok());
    EXPECT_EQ(t.removeFile("two", "\\A").error().code, errc::NotFound);
    ASSERT_TRUE(t.removeDir("\\A").ok());
    EXPECT_EQ(t.find("\\A"), nullptr);
    EXPECT_FALSE(t.removeDir("\\").ok());
    EXPECT_EQ(t.folderCount(), 1u);
}

TEST(ProjectTree, AFolderNamedAgainAfterItWasRemovedOrMovedIsTheNewOne)
{
    // Files added one after another into one folder, then looked up by
    // their paths, as the programs' walks do: the folder must never be an
    // old one that has gone or moved.
    ProjectTree t;
    ASSERT_TRUE(t.makePath("\\A\\B").ok());
    ASSERT_TRUE(t.addFile("\\A\\B", "one", bytes(1)).ok());
    ASSERT_NE(t.find("\\A\\B\\one"), nullptr);

    ASSERT_TRUE(t.renameDir("\\A\\B", "\\C").ok());
    EXPECT_EQ(t.find("\\A\\B\\one"), nullptr);
    EXPECT_EQ(t.addFile("\\A\\B", "two", bytes(2)).error().code, errc::DestinationNotFound);
    ASSERT_TRUE(t.addFile("\\C", "two", bytes(2)).ok());
    EXPECT_EQ(t.find("\\C\\two")->size, 2u);
    EXPECT_EQ(t.find("\\C\\one")->size, 1u);

    ASSERT_TRUE(t.removeDir("\\C").ok());
    EXPECT_EQ(t.find("\\C\\two"), nullptr);
    ASSERT_TRUE(t.createDir("C", "\\").ok());
    ASSERT_TRUE(t.addFile("\\C", "three", bytes(3)).ok());
    EXPECT_EQ(t.find("\\C\\two"), nullptr);
    EXPECT_EQ(t.find("\\C\\three")->size, 3u);

    t.clear();
    EXPECT_EQ(t.find("\\C\\three"), nullptr);
    EXPECT_EQ(t.addFile("\\C", "four", bytes(4)).error().code, errc::DestinationNotFound);
    ASSERT_TRUE(t.addFile("\\", "five", bytes(5)).ok());
    EXPECT_EQ(t.find("\\five")->size, 5u);
    EXPECT_EQ(t.find("\\FIVE")->size, 5u);
}

TEST(ProjectTree, ManyFilesInOneFolderStayIndexed)
{
    ProjectTree t;
    for (int i = 0; i < 20000; ++i)
        ASSERT_TRUE(t.addFile("\\", "file" + std::to_string(i), bytes(1)).ok());
    EXPECT_EQ(t.fileCount(), 20000u);
    EXPECT_NE(t.find("\\FILE19999"), nullptr);
    ASSERT_TRUE(t.removeFile("file0", "\\").ok());
    EXPECT_EQ(t.find("\\file0"), nullptr);
    EXPECT_NE(t.find("\\file1"), nullptr);
}

TEST(ProjectTree, AFolderFindsItsEntriesWhileItGrowsPastItsIndexAndShrinksBack)
{
    // Small folders are searched name by name, large ones through an index:
    // every look-up, replacement and rename must agree across the change.
    ProjectTree t;
    ASSERT_TRUE(t.createDir("D", "\\").ok());
    const auto name = [](int i) { return "Name" + std::to_string(i); };
    for (int i = 0; i < 80; ++i) {
        ASSERT_TRUE(t.addFile("\\D", name(i), bytes(1)).ok());
        // Added again: replaced, not doubled.
        ASSERT_TRUE(t.addFile("\\D", name(i / 2), bytes(2)).ok());
        ASSERT_EQ(t.find("\\D")->children().size(), std::size_t(i + 1));
        for (int k = 0; k <= i; ++k)
            ASSERT_NE(t.find("\\d\\name" + std::to_string(k)), nullptr) << i << " " << k;
    }
    // Names that differ only in case sit beside each other in the index;
    // taking one out leaves the other.
    for (int i = 0; i < 80; ++i)
        ASSERT_TRUE(t.addFile("\\D", "NAME" + std::to_string(i), bytes(3)).ok());
    ASSERT_EQ(t.fileCount(), 160u);
    for (int i = 0; i < 80; ++i) {
        ASSERT_EQ(t.find("\\D\\NAME" + std::to_string(i))->size, 3u) << i;
        ASSERT_EQ(t.find("\\D\\" + name(i))->name(), name(i)) << i;
        ASSERT_EQ(t.find("\\D\\name" + std::to_string(i))->name(), name(i)) << i;
        ASSERT_TRUE(t.removeFile("NAME" + std::to_string(i), "\\D").ok());
        ASSERT_EQ(t.find("\\D\\NAME" + std::to_string(i))->name(), name(i)) << i;
    }
    for (int i = 79; i >= 3; --i) {
        ASSERT_TRUE(t.removeFile(name(i), "\\D").ok());
        ASSERT_EQ(t.find("\\D\\" + name(i)), nullptr);
        ASSERT_NE(t.find("\\D\\" + name(i - 1)), nullptr);
    }
    ASSERT_TRUE(t.renameFile("\\D\\Name1", "\\D\\Renamed").ok());
    EXPECT_EQ(t.find("\\D\\name1"), nullptr);
    EXPECT_NE(t.find("\\D\\RENAMED"), nullptr);
    EXPECT_EQ(t.fileCount(), 3u);
}

TEST(ProjectTree, AHostFileNeedsNoFactoryButAFileNeedsSomeContent)
{
    char name[] = "/tmp/corvanth-node-XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "abcdef", 6), 6);
    close(fd);

    ProjectTree t;
    FileSource host;
    host.sourcePath = name;
    host.size = 4; // the size recorded when the file was added is what is read
    auto f = t.addFile("\\", "host.bin", host);
    ASSERT_TRUE(f.ok());
    auto s = (*f)->openContent();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->open().ok());
    std::uint8_t buf[16];
    auto n = s->read(buf, sizeof buf);
    ASSERT_TRUE(n.ok());
    EXPECT_EQ(std::string(reinterpret_cast<char *>(buf), *n), "abcd");
    // Renamed in the project, it still reads its host file.
    ASSERT_TRUE(t.renameFile("\\host.bin", "\\other.bin").ok());
    EXPECT_EQ(t.find("\\other.bin")->sourcePath(), name);
    std::remove(name);

    auto none = t.addFile("\\", "nothing", FileSource{});
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.error().code, errc::InvalidName);
    EXPECT_EQ(t.createDir("folder", "\\").value()->openContent(), nullptr);
}

// The file added last is found at once by its path, and never after it was
// removed, replaced, renamed or moved away.
TEST(ProjectTree, TheFileAddedLastIsFoundOnlyWhileItIsThere)
{
    struct Case {
        const char *name;
        void (*change)(ProjectTree &);
        const char *gone;  // no longer found
        const char *found; // found, and its own name
    };
    const Case cases[] = {
        {"removed", [](ProjectTree &t) { ASSERT_TRUE(t.removeFile("A.TXT", "\\D").ok()); }, "\\D\\A.TXT", nullptr},
        {"replaced", [](ProjectTree &t) { ASSERT_TRUE(t.addFile("\\D", "A.TXT", bytes(2)).ok()); }, nullptr,
         "\\D\\A.TXT"},
        {"renamed", [](ProjectTree &t) { ASSERT_TRUE(t.renameFile("\\D\\A.TXT", "\\D\\B.TXT").ok()); }, "\\D\\A.TXT",
         "\\D\\B.TXT"},
        {"moved", [](ProjectTree &t) { ASSERT_TRUE(t.renameFile("\\D\\A.TXT", "\\A.TXT").ok()); }, "\\D\\A.TXT",
         "\\A.TXT"},
        {"folder removed", [](ProjectTree &t) { ASSERT_TRUE(t.removeDir("\\D").ok()); }, "\\D\\A.TXT", nullptr},
        {"cleared", [](ProjectTree &t) { t.clear(); }, "\\D\\A.TXT", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProjectTree t;
        ASSERT_TRUE(t.createDir("D", "\\").ok());
        auto added = t.addFile("\\D", "A.TXT", bytes(1));
        ASSERT_TRUE(added.ok());
        EXPECT_EQ(t.find("\\D\\A.TXT"), *added);
        EXPECT_EQ(t.find("\\D\\a.txt"), *added);
        c.change(t);
        if (c.gone) {
            EXPECT_EQ(t.find(c.gone), nullptr);
            EXPECT_FALSE(t.setTimes(c.gone, FileTimes{}).ok());
        }
        if (c.found) {
            const ProjectNode *node = t.find(c.found);
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->path(), c.found);
            EXPECT_TRUE(t.setTimes(c.found, FileTimes{}).ok());
        }
    }
}
