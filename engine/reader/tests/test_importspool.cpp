// Imported files in the way of a session written over them are copied aside
// first; the copy reports progress and stops on cancel without changing
// the project.

#include <gtest/gtest.h>

#include <atomic>
#include <unistd.h>

#include "engine/imaging/imagebuilder.h"
#include "engine/reader/importspool.h"
#include "engine/reader/sessionimport.h"
#include "engine/reader/sessionreader.h"
#include "engine/stream/tests/memorystreams.h"

using namespace corvanth::engine;

namespace {

// Builds one ISO 9660 session into an in-memory medium and imports its tree at the root, so each
// test starts with three imported files whose data lies on that medium.
class ImportSpool : public ::testing::Test {
protected:
    // Session 1 of three files (two over 1 MiB, so the copy goes in several
    // chunks) on a medium, imported into `project`.
    void SetUp() override
    {
        ProjectTree first;
        ASSERT_TRUE(first.createDir("Dir", "\\").ok());
        // The sizes 1500000 + 2500000 + 1 add up to the 4000001 bytes the last progress step must
        // report.
        ASSERT_TRUE(first.addFile("\\", "a.bin", fakes::text(std::string(1500000, 'a'))).ok());
        ASSERT_TRUE(first.addFile("\\Dir", "b.bin", fakes::text(std::string(2500000, 'b'))).ok());
        ASSERT_TRUE(first.addFile("\\", "c.txt", fakes::text("c")).ok());
        ImageBuilder builder(first, ImageOptions{});
        ASSERT_TRUE(builder.prepare().ok());
        auto stream = builder.open();
        std::vector<std::uint8_t> buf(2048 * 16);
        // read returns whole 2048-byte blocks, up to 16 per call, so the medium grows block by
        // block until the stream ends.
        while (std::size_t n = stream->read(buf.data(), 16))
            medium->data.insert(medium->data.end(), buf.begin(), buf.begin() + std::ptrdiff_t(n * 2048));
        SessionReader reader(medium, 0);
        auto tree = reader.readTree(FsIso9660);
        ASSERT_TRUE(tree.ok());
        // The same shared medium backs the imported nodes, so clearing its bytes later shows
        // whether a file still reads from it.
        ASSERT_TRUE(importSessionTree(project, *tree, medium).ok());
    }

    // Reads a node's whole content through its content factory. A missing node, failed open or
    // short read gives a marker string, so the comparison fails with readable text.
    std::string contents(const char *path)
    {
        const ProjectNode *n = project.find(path);
        if (!n || !n->content())
            return "<no content>";
        auto in = n->content()();
        if (!in->open().ok())
            return "<open failed>";
        std::string out(n->size, '\0');
        std::size_t have = 0;
        while (have < out.size()) {
            // read may return less than asked, so it loops. A zero before the end counts as short.
            auto k = in->read(reinterpret_cast<std::uint8_t *>(out.data()) + have, out.size() - have);
            if (!k.ok() || *k == 0)
                return "<short>";
            have += *k;
        }
        return out;
    }

    std::shared_ptr<fakes::MemoryMedium> medium = std::make_shared<fakes::MemoryMedium>();
    ProjectTree project;
    std::string folder = ::testing::TempDir();
};

} // namespace

TEST_F(ImportSpool, FilesInTheWayAreCopiedAsideWithProgress)
{
    std::vector<std::pair<std::uint64_t, std::uint64_t>> steps;
    // Session start 0 places every imported extent at or past it, so all three files must be
    // copied aside.
    auto r = spoolImportedDataFrom(project, 0, folder, {},
                                   [&](std::uint64_t done, std::uint64_t total) { steps.emplace_back(done, total); });
    ASSERT_TRUE(r.ok()) << r.error().text;
    ASSERT_GE(steps.size(), 3u);
    // The last step reports done equal to total, both 4000001 bytes.
    EXPECT_EQ(steps.back(), std::make_pair(std::uint64_t(4000001), std::uint64_t(4000001)));
    // Each step must report strictly more bytes than the one before.
    for (std::size_t i = 1; i < steps.size(); ++i)
        EXPECT_GT(steps[i].first, steps[i - 1].first);
    // The medium may now be overwritten: the files read from the copy.
    std::fill(medium->data.begin(), medium->data.end(), 0);
    // After spooling, the node no longer reads from the medium.
    EXPECT_FALSE(project.find("\\Dir\\b.bin")->isImported());
    EXPECT_EQ(contents("\\a.bin"), std::string(1500000, 'a'));
    EXPECT_EQ(contents("\\Dir\\b.bin"), std::string(2500000, 'b'));
    EXPECT_EQ(contents("\\c.txt"), "c");
}

TEST_F(ImportSpool, FilesBeforeTheSessionStartStayWhereTheyAre)
{
    // Starting at the medium's block count puts every extent before the session, so nothing is
    // copied and all files stay imported.
    ASSERT_TRUE(spoolImportedDataFrom(project, std::int64_t(medium->blockCount()), folder).ok());
    EXPECT_TRUE(project.find("\\a.bin")->isImported());
    EXPECT_TRUE(project.find("\\Dir\\b.bin")->isImported());
}

TEST_F(ImportSpool, ACancelStopsTheCopyAndLeavesTheProjectAsItWas)
{
    std::atomic<bool> cancel{false};
    int calls = 0;
    // The first progress callback raises the cancel flag, so the copy stops after its first chunk.
    auto r = spoolImportedDataFrom(project, 0, folder, CancelToken(&cancel), [&](std::uint64_t, std::uint64_t) {
        ++calls;
        cancel = true;
    });
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().code, errc::Canceled);
    // A single call shows that no further progress was reported after the cancel.
    EXPECT_EQ(calls, 1);
    // Both large files stay imported, so the project is unchanged.
    EXPECT_TRUE(project.find("\\a.bin")->isImported());
    EXPECT_TRUE(project.find("\\Dir\\b.bin")->isImported());
}
