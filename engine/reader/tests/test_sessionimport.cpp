// A second session built on an imported first one: old files keep their
// data where it was, removals and renames apply, and both our reader and
// xorriso see one merged tree in the new session.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <unistd.h>

#include "engine/imaging/imagebuilder.h"
#include "engine/reader/sessionimport.h"
#include "engine/reader/sessionreader.h"
#include "engine/stream/fileblocksource.h"
#include "engine/stream/tests/memorystreams.h"

using namespace corvanth::engine;

namespace {

using Medium = fakes::MemoryMedium;
using fakes::text;

// Builds an image of tree that starts at the medium's current end and appends it, so each call
// adds one session whose block addresses are absolute on the medium. A stream that stops without
// reaching Finished fails the test.
void append(Medium &m, const ProjectTree &tree, ImageOptions o)
{
    // Starting at blockCount() puts the new session right behind the previous one; on an empty
    // medium this is block 0.
    o.sessionStartLba = m.blockCount();
    ImageBuilder b(tree, o);
    ASSERT_TRUE(b.prepare().ok());
    auto s = b.open();
    std::vector<std::uint8_t> buf(2048 * 16);
    // read() returns a count of 2048-byte sectors, so n * 2048 bytes are appended; a return of 0
    // ends the loop.
    while (std::size_t n = s->read(buf.data(), 16))
        m.data.insert(m.data.end(), buf.begin(), buf.begin() + std::ptrdiff_t(n * 2048));
    ASSERT_EQ(s->status(), SectorStream::Status::Finished);
}

// Reads a whole file through the reader, looping because reads may be short. It yields "<missing>"
// for a null node and "<short>" when the stream fails or ends before n->size bytes, so a check
// compares strings instead of crashing.
std::string contents(SessionReader &r, const FsNode *n)
{
    if (!n)
        return "<missing>";
    auto s = r.openFile(*n);
    EXPECT_TRUE(s->open().ok());
    std::string out(n->size, '\0');
    std::size_t have = 0;
    while (have < out.size()) {
        auto k = s->read(reinterpret_cast<std::uint8_t *>(out.data()) + have, out.size() - have);
        if (!k.ok() || *k == 0)
            return "<short>";
        have += *k;
    }
    return out;
}

} // namespace

TEST(SessionImport, SecondSessionMergesOldAndNewFiles)
{
    const CivilDateTime old{2010, 6, 7, 8, 9, 10, 0};
    ProjectTree first;
    ASSERT_TRUE(first.createDir("Dir", "\\").ok());
    ASSERT_TRUE(first.addFile("\\", "a.txt", text("one")).ok());
    ASSERT_TRUE(first.addFile("\\Dir", "b.txt", text(std::string(5000, 'b'))).ok());
    ASSERT_TRUE(first.addFile("\\", "hidden.txt", text("h")).ok());
    ASSERT_TRUE(first.setHidden("\\hidden.txt", true).ok());
    ASSERT_TRUE(first.setTimes("\\Dir\\b.txt", FileTimes{old, old, old}).ok());
    ASSERT_TRUE(first.createDir("Quiet", "\\").ok());
    ASSERT_TRUE(first.setHidden("\\Quiet", true).ok());
    ASSERT_TRUE(first.setTimes("\\Quiet", FileTimes{old, old, old}).ok());
    ImageOptions o;
    o.isoLevel = IsoLevel::Level2;
    auto medium = std::make_shared<Medium>();
    append(*medium, first, o);
    // second is the block where session 2 begins; it is used later to open the reader on that
    // session and to check that old data lies below it.
    const std::uint64_t second = medium->blockCount();

    // Import session 1, edit, write session 2 behind it.
    ProjectTree next;
    {
        SessionReader r1(medium, 0);
        auto tree = r1.readTree(FsJoliet);
        ASSERT_TRUE(tree.ok());
        // r1 lives only inside this block; next is built from the Joliet tree that r1 read.
        ASSERT_TRUE(importSessionTree(next, *tree, medium).ok());
    }
    // The names were created as Dir and b.txt, so this lookup expects find to match them
    // regardless of case.
    EXPECT_TRUE(next.find("\\dir\\B.TXT")->isImported());
    // Every date takes the recorded one; folders keep their flag and date too.
    for (const char *path : {"\\Dir\\b.txt", "\\Quiet"}) {
        const ProjectNode *n = next.find(path);
        ASSERT_NE(n, nullptr) << path;
        EXPECT_EQ(n->times.created, old) << path;
        EXPECT_EQ(n->times.modified, old) << path;
        EXPECT_EQ(n->times.accessed, old) << path;
    }
    EXPECT_TRUE(next.find("\\hidden.txt")->hidden);
    EXPECT_TRUE(next.find("\\Quiet")->hidden);
    EXPECT_FALSE(next.find("\\Dir")->hidden);
    // removeFile takes the name first and the folder second, the reverse of addFile.
    ASSERT_TRUE(next.removeFile("a.txt", "\\").ok());
    ASSERT_TRUE(next.renameFile("\\Dir\\b.txt", "\\Dir\\renamed.txt").ok());
    ASSERT_TRUE(next.addFile("\\Dir", "c.txt", text("three")).ok());
    append(*medium, next, o);

    // The reader is opened at session 2's own start block, and its tree must already show the
    // merged view.
    SessionReader r2(medium, second);
    for (FileSystemFlag fs : {FsJoliet, FsIso9660}) {
        auto tree = r2.readTree(fs);
        ASSERT_TRUE(tree.ok());
        const bool j = fs == FsJoliet;
        // Under Level2 the ISO 9660 names come back upper-cased, while Joliet keeps the case
        // given, hence the two spellings.
        const FsNode *dir = tree->child(j ? "Dir" : "DIR");
        ASSERT_NE(dir, nullptr);
        EXPECT_EQ(tree->child(j ? "a.txt" : "A.TXT"), nullptr);
        const FsNode *renamed = dir->child(j ? "renamed.txt" : "RENAMED.TXT");
        ASSERT_NE(renamed, nullptr);
        // A rename must not rewrite data: the file's extent still starts below second, inside
        // session 1.
        EXPECT_LT(renamed->extents.at(0).lba, second); // still the data of session 1
        EXPECT_EQ(renamed->recorded, old);
        EXPECT_EQ(contents(r2, renamed), std::string(5000, 'b'));
        EXPECT_EQ(contents(r2, dir->child(j ? "c.txt" : "C.TXT")), "three");
        const FsNode *hidden = tree->child(j ? "hidden.txt" : "HIDDEN.TXT");
        ASSERT_NE(hidden, nullptr);
        EXPECT_TRUE(hidden->hidden);
        EXPECT_EQ(contents(r2, hidden), "h");
    }

    // xorriso, told where the last session starts, sees the merged tree.
    char tmpl[] = "/tmp/corvanth-ms-XXXXXX";
    // mkdtemp replaces the XXXXXX in tmpl in place, so tmpl then names the folder it created.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string img = std::string(tmpl) + "/ms.iso";
    std::ofstream(img, std::ios::binary).write(reinterpret_cast<const char *>(medium->data.data()),
                                               std::streamsize(medium->data.size()));
    // -load sbsector makes xorriso read the session that starts at block second. stderr is
    // dropped, so out holds only the -find listing, whose paths are quoted as the checks below
    // expect.
    const std::string cmd = "xorriso -load sbsector " + std::to_string(second) + " -indev " + img +
                            " -find / -type f 2>/dev/null";
    FILE *p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[512];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p))
        out.append(buf, n);
    pclose(p);
    EXPECT_NE(out.find("'/Dir/renamed.txt'"), std::string::npos) << out;
    EXPECT_NE(out.find("'/Dir/c.txt'"), std::string::npos) << out;
    // a.txt must not appear anywhere in the listing, which also rules out a leftover entry from
    // session 1.
    EXPECT_EQ(out.find("a.txt"), std::string::npos) << out;
    std::remove(img.c_str());
    rmdir(tmpl);
}
