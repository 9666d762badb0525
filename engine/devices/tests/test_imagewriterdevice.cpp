#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "engine/devices/deviceerrors.h"
#include "engine/devices/imagewriterdevice.h"
#include "engine/stream/ringbufferstream.h"
#include "memorysectorstream.h"
#include "pagecache.h"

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
