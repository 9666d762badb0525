// The session reader on what a medium may hold: nothing, our own images, and
// damaged structures (which must fail cleanly, never hang or crash).

#include <gtest/gtest.h>

#include <cstring>

#include "engine/fs/common/isobytes.h"
#include "engine/layout/imagebuilder.h"
#include "engine/project/projecttree.h"
#include "engine/reader/sessionreader.h"

using namespace corvanth::engine;

namespace {

class Memory : public BlockSource {
public:
    explicit Memory(std::vector<std::uint8_t> d) : data(std::move(d)) {}
    bool readBlock(std::uint64_t lba, std::uint8_t *buf) override
    {
        if (lba >= blockCount())
            return false;
        std::memcpy(buf, data.data() + lba * 2048, 2048);
        return true;
    }
    std::uint64_t blockCount() const override { return data.size() / 2048; }
    std::vector<std::uint8_t> data;
};

class Text : public ContentStream {
public:
    explicit Text(std::string s) : m_s(std::move(s)) {}
    Result<void> open() override { return {}; }
    Result<std::size_t> read(std::uint8_t *b, std::size_t len) override
    {
        const std::size_t n = std::min(len, m_s.size() - m_pos);
        std::memcpy(b, m_s.data() + m_pos, n);
        m_pos += n;
        return n;
    }
    std::uint64_t size() const override { return m_s.size(); }
    void close() override {}

private:
    std::string m_s;
    std::size_t m_pos = 0;
};

std::vector<std::uint8_t> image(bool joliet)
{
    ProjectTree tree;
    EXPECT_TRUE(tree.makePath("\\sub\\deeper").ok());
    for (const char *path : {"\\", "\\sub", "\\sub\\deeper"}) {
        FileSource f;
        f.size = 5;
        f.content = [] { return std::make_unique<Text>("bytes"); };
        EXPECT_TRUE(tree.addFile(path, "file.txt", f).ok());
    }
    ImageOptions o;
    o.joliet = joliet;
    o.volumeLabel = "label";
    ImageBuilder b(tree, o);
    EXPECT_TRUE(b.prepare().ok());
    auto s = b.open();
    std::vector<std::uint8_t> out(b.sizeInBytes());
    std::size_t at = 0;
    while (std::size_t n = s->read(out.data() + at, 16))
        at += n * 2048;
    EXPECT_EQ(at, out.size());
    return out;
}

// LBA of the ISO 9660 root directory in an image.
std::uint32_t rootLba(const std::vector<std::uint8_t> &img) { return iso::get32le(img.data() + 16 * 2048 + 156 + 2); }

} // namespace

TEST(SessionReader, DetectsWhatIsThere)
{
    SessionReader blank(std::make_shared<Memory>(std::vector<std::uint8_t>(64 * 2048, 0)), 0);
    EXPECT_EQ(blank.detect(), 0u);
    EXPECT_FALSE(blank.readPreferredTree().ok());
    EXPECT_EQ(blank.readTree(FsJoliet).error().code, errc::UnsupportedFormat);

    SessionReader tiny(std::make_shared<Memory>(std::vector<std::uint8_t>(3 * 2048, 0)), 0);
    EXPECT_EQ(tiny.detect(), 0u);

    SessionReader plain(std::make_shared<Memory>(image(false)), 0);
    EXPECT_EQ(plain.detect(), unsigned(FsIso9660));
    EXPECT_EQ(plain.preferred(), FsIso9660);
    EXPECT_EQ(plain.volumeLabel(FsIso9660), "LABEL");
    auto t = plain.readPreferredTree();
    ASSERT_TRUE(t.ok());
    ASSERT_NE(t->child("SUB"), nullptr);
    ASSERT_NE(t->child("SUB")->child("DEEPER"), nullptr);
    EXPECT_NE(t->child("SUB")->child("DEEPER")->child("FILE.TXT"), nullptr);

    SessionReader both(std::make_shared<Memory>(image(true)), 0);
    EXPECT_EQ(both.preferred(), FsJoliet);
    EXPECT_EQ(both.volumeLabel(FsJoliet), "label");
}

TEST(SessionReader, DamagedDirectoriesFailWithoutHanging)
{
    struct Case {
        const char *what;
        void (*damage)(std::vector<std::uint8_t> &img);
    };
    const Case cases[] = {
        {"a folder pointing at the root",
         [](std::vector<std::uint8_t> &img) {
             // Point every sub-folder record of the root back at the root.
             const std::uint32_t root = rootLba(img);
             std::uint8_t *dir = img.data() + std::size_t(root) * 2048;
             for (std::size_t pos = 0; pos < 2048 && dir[pos];) {
                 if (dir[pos + 25] & 0x02)
                     iso::put32both(dir + pos + 2, root);
                 pos += dir[pos];
             }
         }},
        {"a record longer than its block",
         [](std::vector<std::uint8_t> &img) {
             std::uint8_t *dir = img.data() + std::size_t(rootLba(img)) * 2048;
             const std::size_t third = dir[0] + dir[dir[0]];
             dir[third] = 250;
             dir[third + 32] = 240;
         }},
        {"a directory beyond the medium",
         [](std::vector<std::uint8_t> &img) { iso::put32both(img.data() + 16 * 2048 + 156 + 2, 0x7FFFFFF0); }},
        {"a huge directory size",
         [](std::vector<std::uint8_t> &img) { iso::put32both(img.data() + 16 * 2048 + 156 + 10, 0xFFFFFFF0); }},
    };
    for (const auto &c : cases) {
        auto img = image(false);
        c.damage(img);
        SessionReader reader(std::make_shared<Memory>(img), 0);
        auto t = reader.readTree(FsIso9660);
        EXPECT_FALSE(t.ok()) << c.what;
    }
}
