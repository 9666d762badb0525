#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/devices/deviceerrors.h"
#include "engine/devices/imagewriterdevice.h"
#include "memorysectorstream.h"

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
