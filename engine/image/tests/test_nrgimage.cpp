// Nero images written here from the format's description, read by our
// reader and by the independent converters nrg2iso and iat.
#include <gtest/gtest.h>

#include <QString>

#include "engine/cd/cdtextpacks.h"
#include "engine/cd/rawsector.h"
#include "engine/image/sourceimage.h"
#include "imagefixtures.h"
#include "nrgfixture.h"
#include "tests/support/runtool.h"

using namespace corvanth::engine;
using namespace corvanth::engine::image;
using namespace corvanth::engine::image::test;

namespace {

// An ISO 9660 volume made by xorriso, as a data track's content.
Bytes isoVolume(const TempFolder &dir)
{
    writeFile(dir.file("hello.txt"), sectorsOf(0, 30, 2048, 5));
    RunTool(QStringLiteral("xorriso"), {QStringLiteral("-as"), QStringLiteral("mkisofs"), QStringLiteral("-V"),
                                        QStringLiteral("NRGDATA"), QStringLiteral("-o"),
                                        QString::fromStdString(dir.file("data.iso")),
                                        QString::fromStdString(dir.file("hello.txt"))});
    return readFile(dir.file("data.iso"));
}



} // namespace

TEST(NrgImage, MixedDiscInBothVersionsReadsAsTheConvertersReadIt)
{
    TempFolder dir;
    const Bytes iso = isoVolume(dir);
    const int64_t dataSectors = int64_t(iso.size() / 2048);
    for (const bool v2 : {false, true}) {
        SCOPED_TRACE(v2 ? "v2" : "v1");
        Bytes content = sectorsOf(-150, 150, 2048);
        append(content, iso);
        std::vector<NrgTrack> tracks = {{0x00, 2048, 150, dataSectors, 1, content},
                                        {0x07, 2352, 150, 300, 1, {}}};
        NrgOptions o;
        o.v2 = v2;
        const std::string path = dir.file(v2 ? "mixed2.nrg" : "mixed1.nrg");
        writeFile(path, buildNrg(tracks, o));

        auto image = openImage(path);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->formatName(), "NRG");
        const std::vector<ImageTrack> read = image->tracks();
        ASSERT_EQ(read.size(), 2u);
        EXPECT_EQ(read[0].mode, cd::TrackMode::Mode1);
        EXPECT_EQ(read[0].start, 0);
        EXPECT_EQ(read[0].length, dataSectors);
        EXPECT_EQ(read[0].pregap, 150);
        EXPECT_EQ(read[1].mode, cd::TrackMode::Audio);
        EXPECT_EQ(read[1].start, dataSectors + 150);
        EXPECT_EQ(read[1].length, 300);
        EXPECT_EQ(read[1].pregap, 150);
        EXPECT_EQ(readTrack(*image, read[1], read[1].heldStart(), 450), sectorsOf(dataSectors, 450, 2352));

        const Bytes ours = readTrack(*image, read[0], 0, dataSectors);
        EXPECT_EQ(ours, iso);
        // Both converters copy everything after the first track's 150-sector
        // gap as 2048-byte blocks: the data track first, then the rest.
        for (const char *tool : {"iat", "nrg2iso"}) {
            const std::string out = dir.file(std::string(tool) + ".iso");
            RunTool(QString::fromUtf8(tool), {QString::fromStdString(path), QString::fromStdString(out)});
            const Bytes converted = readFile(out);
            ASSERT_GE(converted.size(), ours.size()) << tool;
            EXPECT_TRUE(std::equal(ours.begin(), ours.end(), converted.begin())) << tool;
        }
    }
}

TEST(NrgImage, DataFormsAreDeliveredInTheirTrackMode)
{
    struct Case {
        std::uint8_t code;
        std::size_t sectorSize;
        cd::TrackMode mode;
    };
    const std::vector<Case> cases = {
        {0x00, 2048, cd::TrackMode::Mode1},    {0x03, 2336, cd::TrackMode::Mode2},
        {0x05, 2352, cd::TrackMode::Mode1Raw}, {0x06, 2352, cd::TrackMode::Mode2Raw},
        {0x07, 2352, cd::TrackMode::Audio},    {0x0F, 2448, cd::TrackMode::Mode1Raw},
        {0x10, 2448, cd::TrackMode::Audio},    {0x11, 2448, cd::TrackMode::Mode2Raw},
        {0x02, 2048, cd::TrackMode::Mode2Raw},
    };
    TempFolder dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.code));
        std::vector<NrgTrack> tracks = {{c.code, c.sectorSize, 150, 20, 1, {}}};
        const std::string path = dir.file("mode.nrg");
        writeFile(path, buildNrg(tracks));
        auto image = openImage(path);
        ASSERT_TRUE(image);
        const ImageTrack t = image->tracks().at(0);
        EXPECT_EQ(t.mode, c.mode);
        EXPECT_EQ(t.fileSectorSize, c.sectorSize);
        // The track starts at LBA 0 after its held gap; read its last two sectors.
        const Bytes got = readTrack(*image, t, 18, 2);
        const std::size_t size = cd::sourceSectorSize(c.mode);
        for (int i = 0; i < 2; ++i) {
            const Bytes stored = sectorOf(18 + i, c.sectorSize);
            const std::uint8_t *sector = got.data() + std::size_t(i) * size;
            if (c.sectorSize >= size) {
                // Subchannel bytes after the sector are dropped.
                EXPECT_TRUE(std::equal(sector, sector + size, stored.begin()));
            } else {
                // Cooked MODE2 form 1: a whole sector with sync, header and subheader built.
                Bytes built(2352);
                const std::uint8_t sub[4] = {0, 0, 8, 0};
                cd::buildMode2Form1Sector(18 + i, sub, stored.data(), built.data());
                EXPECT_TRUE(std::equal(sector, sector + size, built.begin()));
                EXPECT_TRUE(std::equal(stored.begin(), stored.end(), sector + 24));
            }
        }
    }
}

// Cooked MODE2 form 1 sectors read thousands at a time are built on several
// threads: each is the sector read alone, built by the caller's thread.
TEST(NrgImage, CookedForm1SectorsReadTogetherAreThoseReadAlone)
{
    constexpr int64_t kSectors = 5000;
    TempFolder dir;
    std::vector<NrgTrack> tracks = {{0x02, 2048, 150, kSectors, 1, {}}};
    const std::string path = dir.file("form1.nrg");
    writeFile(path, buildNrg(tracks));
    auto image = openImage(path);
    ASSERT_TRUE(image);
    const ImageTrack t = image->tracks().at(0);
    ASSERT_EQ(t.mode, cd::TrackMode::Mode2Raw);
    const Bytes together = readTrack(*image, t, 0, kSectors);
    ASSERT_EQ(together.size(), std::size_t(kSectors) * 2352);
    for (int64_t lba = 0; lba < kSectors; ++lba) {
        const Bytes alone = readTrack(*image, t, lba, 1);
        ASSERT_TRUE(std::equal(alone.begin(), alone.end(), together.begin() + lba * 2352)) << "sector " << lba;
    }
}

TEST(NrgImage, TrackAtOnceSessionsAndCdText)
{
    TempFolder dir;
    cd::CdText text;
    text.disc.title = "Live";
    for (const char *title : {"One", "Two", "Three"})
        text.tracks.emplace_back().title = title;
    auto packs = cd::buildCdTextPacks(text);
    ASSERT_TRUE(packs.ok());
    for (const bool v2 : {false, true}) {
        SCOPED_TRACE(v2 ? "ETN2" : "ETNF");
        std::vector<NrgTrack> tracks = {{0x07, 2352, 0, 100, 1, {}}, {0x07, 2352, 0, 50, 1, {}},
                                        {0x00, 2048, 0, 40, 2, {}}};
        NrgOptions o;
        o.v2 = v2;
        o.dao = false;
        o.cdText = cd::cdTextPackFile(packs.value());
        const std::string path = dir.file("tao.nrg");
        writeFile(path, buildNrg(tracks, o));
        auto image = openImage(path);
        ASSERT_TRUE(image);
        ASSERT_EQ(image->sessions().size(), 2u);
        ASSERT_EQ(image->sessions()[0].tracks.size(), 2u);
        const ImageTrack third = image->sessions()[1].tracks.at(0);
        EXPECT_EQ(third.number, 3);
        EXPECT_EQ(third.session, 2);
        EXPECT_EQ(third.start, tracks[2].start);
        EXPECT_EQ(third.mode, cd::TrackMode::Mode1);
        EXPECT_EQ(readTrack(*image, third, third.start, 40), sectorsOf(third.start, 40, 2048));
        EXPECT_EQ(image->cdText().disc.title, "Live");
        ASSERT_EQ(image->cdText().tracks.size(), 3u);
        EXPECT_EQ(image->cdText().tracks[1].title, "Two");
    }
}

TEST(NrgImage, DamagedImagesAreRefusedWithTheirReason)
{
    std::vector<NrgTrack> tracks = {{0x00, 2048, 150, 20, 1, {}}, {0x07, 2352, 150, 10, 1, {}}};
    const Bytes good = buildNrg(tracks);
    const std::size_t chainAt = (150 + 20) * 2048 + (150 + 10) * 2352;
    const auto patched = [&](std::size_t at, std::vector<std::uint8_t> bytes) {
        Bytes b = good;
        std::copy(bytes.begin(), bytes.end(), b.begin() + std::ptrdiff_t(at));
        return b;
    };
    const auto patchedBe = [&](std::size_t at, std::uint64_t value) {
        Bytes b = good;
        for (int i = 0; i < 8; ++i)
            b[at + 7 - std::size_t(i)] = std::uint8_t(value >> (8 * i));
        return b;
    };
    const auto footer = [&](std::uint64_t offset) {
        Bytes b = good;
        for (int i = 0; i < 8; ++i)
            b[b.size() - 1 - std::size_t(i)] = std::uint8_t(offset >> (8 * i));
        return b;
    };
    // The chain starts with CUEX (8 + 6 points of 8 bytes), then DAOX.
    const std::size_t dao = chainAt + 8 + 6 * 8;
    struct Case {
        const char *name;
        Bytes bytes;
        const char *text;
    };
    const std::vector<Case> cases = {
        {"chain outside", footer(good.size() + 5), "outside the file"},
        {"chain cut", footer(good.size() - 14), "truncated"},
        {"chunk too long", patched(chainAt + 4, {0x7F, 0, 0, 0}), "runs past the end"},
        {"dao size", patched(dao + 4, {0, 0, 0, 23}), "wrong size"},
        {"unknown mode", patched(dao + 8 + 22 + 14, {0x09}), "data form"},
        {"sector size", patched(dao + 8 + 22 + 12, {0x09, 0x30}), "data form"},
        {"track order", patched(dao + 8 + 20, {2, 1}), "numbers its tracks"},
        {"end before start", patched(dao + 8 + 22 + 18 + 16, {0, 0, 0, 0, 0, 0, 0, 0}), "inconsistent offsets"},
        {"track past data", patchedBe(dao + 8 + 22 + 42 + 18 + 16, 170 * 2048 + 10150 * 2352), "truncated"},
    };
    TempFolder dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("bad.nrg");
        writeFile(path, c.bytes);
        auto image = openSourceImage(path);
        ASSERT_FALSE(image.ok());
        EXPECT_EQ(image.error().code, errc::UnsupportedFormat);
        EXPECT_NE(image.error().text.find("NRG"), std::string::npos) << image.error().text;
        EXPECT_NE(image.error().text.find(c.text), std::string::npos) << image.error().text;
    }
}
