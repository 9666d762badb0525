// Small host files are read ahead on several threads, yet the writer gets
// every file's own bytes in its order, through a ring far smaller than the
// files together; a file that cannot be read or has shrunk fails the image at
// that file, and a writer that stops early never hangs the readers.

#include "engine/layout/filereadahead.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

#include "engine/imaging/imagebuilder.h"
#include "engine/project/projecttree.h"
#include "engine/project/hostfolder.h"
#include "engine/stream/tests/memorystreams.h"

using namespace corvanth::engine;
namespace fs = std::filesystem;

namespace {

class ReadAhead : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/corvanth-readahead-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        root = name;
    }
    void TearDown() override { fs::remove_all(root); }

    // A host file of `size` bytes that differ from file to file.
    const ProjectNode *hostFile(const std::string &name, std::size_t size)
    {
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = char((i * 31 + name.size() * 7 + size) % 251);
        std::ofstream(root / name, std::ios::binary) << bytes;
        contents[name] = bytes;
        FileSource src;
        src.size = size;
        src.sourcePath = (root / name).string();
        auto added = tree.addFile("\\", name, src);
        EXPECT_TRUE(added.ok());
        return added.ok() ? *added : nullptr;
    }

    fs::path root;
    ProjectTree tree;
    std::map<std::string, std::string> contents;
};

// Writes the whole image of `host`: it must fail, naming `shrunk` as the
// file that became shorter.
void expectImageFailsAtShrunk(const ProjectTree &host, const fs::path &shrunk)
{
    ImageOptions opt;
    ImageBuilder builder(host, opt);
    ASSERT_TRUE(builder.prepare().ok());
    auto stream = builder.open(1 << 20);
    std::vector<std::uint8_t> buf(64 * SectorStream::kSectorSize);
    while (stream->read(buf.data(), 64) > 0) {
    }
    EXPECT_EQ(stream->status(), SectorStream::Status::Failed);
    EXPECT_NE(stream->errorText().find("file became shorter while it was written: " + shrunk.string()),
              std::string::npos)
        << stream->errorText();
}

} // namespace

TEST_F(ReadAhead, EveryFileArrivesWholeAndInOrderThroughASmallRing)
{
    FileReadAhead::Limits small;
    small.ringBytes = 64 * 1024;
    small.files = 8;
    std::vector<const ProjectNode *> order;
    for (int i = 0; i < 400; ++i) {
        // Up to a quarter of the ring, some sizes that fill it unevenly and
        // so make files start a new lap of it.
        const std::size_t size = std::size_t(i * 977 % (small.ringBytes / 4)) + 1;
        order.push_back(hostFile("f" + std::to_string(i), size));
    }
    // Files the writer reads itself: too large for the ring, empty, or with
    // bytes from elsewhere.
    order.push_back(hostFile("large", small.ringBytes / 4 + 1));
    order.push_back(hostFile("empty", 0));
    ASSERT_TRUE(tree.addFile("\\", "made", fakes::text("made")).ok());
    order.push_back(tree.find("\\made"));
    for (int i = 0; i < 5; ++i)
        std::swap(order[std::size_t(i * 97)], order[order.size() - 1 - std::size_t(i)]);

    for (unsigned threads : {1u, 3u, 8u}) {
        small.threads = threads;
        FileReadAhead ahead(order, small);
        int taken = 0;
        for (const ProjectNode *f : order) {
            auto bytes = ahead.take(*f);
            ASSERT_TRUE(bytes.ok()) << bytes.error().text;
            if (!FileReadAhead::covers(*f, small)) {
                EXPECT_TRUE(bytes->empty()) << f->name();
                continue;
            }
            EXPECT_EQ(std::string(bytes->begin(), bytes->end()), contents[f->name()]) << f->name();
            ++taken;
        }
        EXPECT_EQ(taken, 400) << threads << " threads";
    }
}

// A slot goes back to the readers as soon as its file is taken; what the
// writer gets must still be that file's bytes and that file's error.
TEST_F(ReadAhead, ATakenFileKeepsItsBytesAndErrorWhileReadersReuseItsSlot)
{
    FileReadAhead::Limits tight;
    tight.ringBytes = 64 * 1024;
    tight.files = 2;
    tight.threads = 3;
    std::vector<const ProjectNode *> order;
    for (int i = 0; i < 300; ++i)
        order.push_back(hostFile("f" + std::to_string(i), std::size_t(100 + i * 7 % 900)));
    for (int i = 3; i < 300; i += 10)
        fs::remove(root / ("f" + std::to_string(i)));
    for (int round = 0; round < 30; ++round) {
        FileReadAhead ahead(order, tight);
        for (std::size_t i = 0; i < order.size(); ++i) {
            auto bytes = ahead.take(*order[i]);
            if (i % 10 == 3) {
                ASSERT_FALSE(bytes.ok()) << "round " << round << ", file " << i;
                ASSERT_NE(bytes.error().text.find("cannot open " + order[i]->sourcePath()), std::string::npos)
                    << "round " << round << ": " << bytes.error().text;
                continue;
            }
            ASSERT_TRUE(bytes.ok()) << "round " << round << ": " << bytes.error().text;
            ASSERT_EQ(std::string(bytes->begin(), bytes->end()), contents[order[i]->name()])
                << "round " << round << ", file " << i;
        }
    }
}

TEST_F(ReadAhead, AMissingOrShrunkFileFailsAtThatFileAndAnEarlyStopDoesNotHang)
{
    FileReadAhead::Limits small;
    small.ringBytes = 16 * 1024;
    small.files = 4;
    std::vector<const ProjectNode *> order;
    for (int i = 0; i < 40; ++i)
        order.push_back(hostFile("f" + std::to_string(i), 3000));
    fs::remove(root / "f5");
    fs::resize_file(root / "f9", 100);

    FileReadAhead ahead(order, small);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(ahead.take(*order[std::size_t(i)]).ok());
    auto missing = ahead.take(*order[5]);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().code, errc::ReadFailed);
    EXPECT_NE(missing.error().text.find("cannot open " + (root / "f5").string()), std::string::npos);
    for (int i = 6; i < 9; ++i)
        ASSERT_TRUE(ahead.take(*order[std::size_t(i)]).ok());
    auto shrunk = ahead.take(*order[9]);
    ASSERT_FALSE(shrunk.ok());
    EXPECT_NE(shrunk.error().text.find("file became shorter while it was written: " + (root / "f9").string()),
              std::string::npos);

    // Asked for another file than the next one, it hands out no bytes
    // rather than the wrong ones.
    auto skipped = ahead.take(*order[11]);
    ASSERT_TRUE(skipped.ok());
    EXPECT_TRUE(skipped->empty());
    // The readers wait for room with thirty files untaken; the destructor
    // must still end them.
}

// The same through the whole image: a file that shrinks after it was added
// fails the image instead of being written with zeros for its lost end.
TEST_F(ReadAhead, AFileThatShrinksBeforeTheImageIsWrittenFailsTheImage)
{
    for (int i = 0; i < 50; ++i)
        std::ofstream(root / ("f" + std::to_string(i))) << std::string(5000, 'a');
    ProjectTree host;
    ASSERT_TRUE(addHostFolder(host, root.string(), "\\").ok());
    fs::resize_file(root / "f17", 10);

    expectImageFailsAtShrunk(host, root / "f17");
}

// Large files are read in two halves on two threads: every byte still lands
// where it belongs, for sizes around the point where the split starts and
// ends off a page, and a large file that shrank fails the image with its
// name instead of leaving the other half's zeros in it.
TEST_F(ReadAhead, LargeFilesReadInHalvesArriveWholeAndAShrunkOneFailsTheImage)
{
    const std::size_t sizes[] = {(256u << 10) - 1, 256u << 10, (1u << 20) + 3, (3u << 20), (5u << 20) + 2049};
    std::uint32_t seed = 12345;
    std::vector<std::string> want;
    ProjectTree host;
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
        std::string bytes(sizes[i], '\0');
        for (char &c : bytes) {
            seed = seed * 1664525u + 1013904223u;
            c = char(seed >> 24);
        }
        const fs::path path = root / ("big" + std::to_string(i));
        std::ofstream(path, std::ios::binary) << bytes;
        FileSource src;
        src.size = bytes.size();
        src.sourcePath = path.string();
        ASSERT_TRUE(host.addFile("\\", path.filename().string(), src).ok());
        want.push_back(std::move(bytes));
    }

    {
        ImageOptions opt;
        ImageBuilder builder(host, opt);
        ASSERT_TRUE(builder.prepare().ok());
        auto stream = builder.open(1 << 20);
        std::vector<std::uint8_t> image;
        std::vector<std::uint8_t> buf(64 * SectorStream::kSectorSize);
        while (const std::size_t n = stream->read(buf.data(), 64))
            image.insert(image.end(), buf.begin(), buf.begin() + std::ptrdiff_t(n * SectorStream::kSectorSize));
        ASSERT_EQ(stream->status(), SectorStream::Status::Finished) << stream->errorText();
        for (std::size_t i = 0; i < want.size(); ++i) {
            // Each file starts on a block; its first bytes are unique.
            std::size_t at = 0;
            while (at + want[i].size() <= image.size() && std::memcmp(image.data() + at, want[i].data(), 64) != 0)
                at += SectorStream::kSectorSize;
            ASSERT_LE(at + want[i].size(), image.size()) << "file " << i << " not found";
            EXPECT_EQ(std::memcmp(image.data() + at, want[i].data(), want[i].size()), 0) << "file " << i;
        }
    }

    fs::resize_file(root / "big3", (1u << 20) + 5);
    expectImageFailsAtShrunk(host, root / "big3");
}
