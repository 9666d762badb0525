#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <linux/magic.h>
#include <sys/mman.h>
#include <unistd.h>

#include "engine/devices/deviceerrors.h"
#include "engine/devices/imagewriterdevice.h"
#include "engine/devices/writehooks.h"
#include "engine/stream/ringbufferstream.h"
#include "memorysectorstream.h"
#include "pagecache.h"
#include "writerprocess.h"

using namespace corvanth::engine;
using namespace corvanth::engine::test;

class ImageWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/corvanth-img-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::string m_dir;
};

TEST_F(ImageWriterTest, WritesTheImageOnlyWhenComplete)
{
    ImageWriterDevice dev;
    const std::string path = m_dir + "/out.iso";
    dev.setImagePath(path);
    MemorySectorStream stream(33);
    RecordingObserver o;
    ASSERT_TRUE(dev.write(stream, {}, o).ok());
    EXPECT_EQ(o.finalizeCalls, 1);
    ASSERT_EQ(std::filesystem::file_size(path), 33u * 2048);
    std::ifstream in(path, std::ios::binary);
    std::vector<char> got(2048);
    std::vector<uint8_t> want(2048);
    in.seekg(32 * 2048);
    in.read(got.data(), 2048);
    fillSector(32, want.data());
    EXPECT_TRUE(std::equal(want.begin(), want.end(), reinterpret_cast<uint8_t *>(got.data())));
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
}

// A stop that comes once every sector is out but before the image takes its
// name keeps the old file and says the write was stopped; one that comes
// after the rename is too late and the write says what the target holds.
TEST_F(ImageWriterTest, AStopAfterTheLastSectorKeepsTheOldFileUnlessTheImageIsInPlace)
{
    const std::string path = m_dir + "/out.iso";
    for (const bool stopFirst : {true, false}) {
        SCOPED_TRACE(stopFirst ? "stopped before the replacing" : "stopped after the replacing");
        std::ofstream(path, std::ios::trunc) << "old";
        ImageWriterDevice dev;
        dev.setImagePath(path);
        MemorySectorStream stream(20);
        RecordingObserver o;
        setWhileClosing([&] {
            EXPECT_EQ(o.lastWritten, 20u * 2048) << "every sector is out";
            o.cancel = stopFirst;
        });
        const Result<void> r = dev.write(stream, {}, o);
        setWhileClosing({});
        o.cancel = true;
        EXPECT_EQ(r.ok(), !stopFirst);
        if (stopFirst) {
            EXPECT_EQ(r.error().code, derr::Aborted);
        }
        EXPECT_EQ(std::filesystem::file_size(path), stopFirst ? 3u : 20u * 2048);
        EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    }
}

// An image from the layout's ring, of an odd number of sectors in runs of
// every length the producer happens to commit: every byte arrives, and where
// the file system allows it the image did not go through the page cache
// (only its last, odd sector may be there).
TEST_F(ImageWriterTest, AnImageFromTheRingArrivesWholeAndPastThePageCache)
{
    constexpr std::uint64_t kSectors = 4097;
    RingBufferStream stream(kSectors, 1024, [](SectorSink &sink) -> Result<void> {
        std::vector<std::uint8_t> chunk(7 * 2048);
        for (std::uint64_t k = 0; k < kSectors;) {
            const std::size_t n = std::size_t(std::min<std::uint64_t>(k % 7 + 1, kSectors - k));
            for (std::size_t i = 0; i < n; ++i)
                fillSector(k + i, chunk.data() + i * 2048);
            if (!sink.writeSectors(chunk.data(), n))
                return makeError(errc::Canceled, "canceled");
            k += n;
        }
        return {};
    });
    stream.start();
    ImageWriterDevice dev;
    const std::string path = m_dir + "/ring.iso";
    dev.setImagePath(path);
    RecordingObserver o;
    ASSERT_TRUE(dev.write(stream, {}, o).ok());
    ASSERT_EQ(std::filesystem::file_size(path), kSectors * 2048);

    if (writesDirectly(m_dir)) {
        EXPECT_LE(cachedPages(path), 1) << "of " << (kSectors * 2048 + 4095) / 4096 << " pages";
    }
    const int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    void *map = ::mmap(nullptr, kSectors * 2048, PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    ASSERT_NE(map, MAP_FAILED);
    const auto *bytes = static_cast<const std::uint8_t *>(map);
    std::vector<std::uint8_t> want(2048);
    for (std::uint64_t k = 0; k < kSectors; ++k) {
        fillSector(k, want.data());
        ASSERT_EQ(std::memcmp(bytes + k * 2048, want.data(), 2048), 0) << "sector " << k;
    }
    ::munmap(map, kSectors * 2048);
}

// A link as the image's name: the file it names gets the image (also one
// that does not exist yet), and the link is still a link afterwards.
TEST_F(ImageWriterTest, ALinkedNameWritesTheFileItNamesAndStaysALink)
{
    for (const bool targetExists : {true, false}) {
        const std::string real = m_dir + "/real.iso", link = m_dir + "/link.iso";
        std::filesystem::remove(real);
        std::filesystem::remove(link);
        if (targetExists)
            std::ofstream(real) << "old";
        std::filesystem::create_symlink("real.iso", link);
        ImageWriterDevice dev;
        dev.setImagePath(link);
        MemorySectorStream stream(5);
        RecordingObserver o;
        ASSERT_TRUE(dev.write(stream, {}, o).ok()) << targetExists;
        EXPECT_TRUE(std::filesystem::is_symlink(link)) << targetExists;
        EXPECT_EQ(std::filesystem::file_size(real), 5u * 2048) << targetExists;
        EXPECT_FALSE(std::filesystem::exists(real + ".part"));
        EXPECT_FALSE(std::filesystem::exists(link + ".part"));
    }
}

TEST_F(ImageWriterTest, AbortLeavesNoImageBehind)
{
    ImageWriterDevice dev;
    const std::string path = m_dir + "/out.iso";
    dev.setImagePath(path);
    MemorySectorStream stream(1000);
    RecordingObserver o;
    o.cancelAfterBytes = 100 * 2048;
    auto r = dev.write(stream, {}, o);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().code, derr::Aborted);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
}

TEST_F(ImageWriterTest, RefusesWithoutAFileName)
{
    ImageWriterDevice dev;
    MemorySectorStream stream(1);
    RecordingObserver o;
    EXPECT_EQ(dev.write(stream, {}, o).error().code, derr::ImagePathNotSet);
    EXPECT_EQ(dev.planWrite()->freeSectors, -1);
}

namespace {

// A process id that no process has any more: a child that has ended.
pid_t endedPid()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

} // namespace

TEST_F(ImageWriterTest, APartOfAKilledWriterGoesAtTheNextStartAndALiveOneStays)
{
    namespace fs = std::filesystem;
    const std::string notes = m_dir + "/settings";
    fs::create_directories(notes);
    const std::string target = m_dir + "/big.iso";
    ImageWriterDevice dev;
    dev.setImagePath(target);
    dev.setNoteFolder(notes);

    // A writer killed half-way leaves its part and its note.
    const pid_t writer = startWriterProcess([&](WriteObserver &o) {
        MemorySectorStream stream(1000);
        return dev.write(stream, {}, o);
    }, 4 * 2048);
    ASSERT_GT(writer, 0);
    {
        // Meanwhile a second writer of the same image is refused, and a
        // start of another program leaves the live writer's part alone.
        MemorySectorStream second(8);
        RecordingObserver o;
        auto r = dev.write(second, {}, o);
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.error().text.find("Another program is writing"), std::string::npos) << r.error().text;
        ImageWriterDevice::removeEndedWritersParts(notes);
        EXPECT_TRUE(fs::exists(target + ".part"));
    }
    ASSERT_TRUE(killWriter(writer));
    ASSERT_TRUE(fs::exists(target + ".part"));
    ASSERT_FALSE(fs::is_empty(notes));

    // A note whose part another process holds (a newer write of the same
    // image) and a note naming what is not a part are kept or ignored.
    const std::string held = m_dir + "/held.iso.part", notPart = m_dir + "/keep.iso";
    std::ofstream(held) << "x";
    std::ofstream(notPart) << "x";
    std::ofstream(notes + "/imagepart." + std::to_string(endedPid()) + ".0") << held;
    std::ofstream(notes + "/imagepart." + std::to_string(endedPid()) + ".1") << notPart;
    const int holder = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    ImageWriterDevice::removeEndedWritersParts(notes);
    ::close(holder);

    EXPECT_FALSE(fs::exists(target + ".part")) << "the killed writer's part stays";
    EXPECT_TRUE(fs::exists(held)) << "a part being written was removed";
    EXPECT_TRUE(fs::exists(notPart));
    EXPECT_TRUE(fs::is_empty(notes)) << "the notes of ended writers stay";
    fs::remove(held);

    // The next write works as ever and notes nothing once done.
    MemorySectorStream stream(8);
    RecordingObserver o;
    ASSERT_TRUE(dev.write(stream, {}, o).ok());
    EXPECT_EQ(fs::file_size(target), 8u * 2048);
    EXPECT_TRUE(fs::is_empty(notes));
}
