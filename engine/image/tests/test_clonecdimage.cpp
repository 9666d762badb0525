// CloneCD images written here from the format's description, read by our
// reader and by the independent converter ccd2iso.
#include <gtest/gtest.h>

#include <QString>

#include <filesystem>

#include "engine/image/sourceimage.h"
#include "ccdfixture.h"
#include "tests/support/runtool.h"

using namespace corvanth::engine;
using namespace corvanth::engine::image;
using namespace corvanth::engine::image::test;


TEST(CloneCdImage, DataTrackReadsAsCcd2isoReadsIt)
{
    TempFolder dir;
    writeFile(dir.file("a.txt"), sectorsOf(0, 40, 2048, 3));
    RunTool(QStringLiteral("xorriso"), {QStringLiteral("-as"), QStringLiteral("mkisofs"), QStringLiteral("-o"),
                                        QString::fromStdString(dir.file("v.iso")), QString::fromStdString(dir.file("a.txt"))});
    const Bytes iso = readFile(dir.file("v.iso"));
    const int64_t sectors = int64_t(iso.size() / 2048);
    std::vector<CcdTrack> tracks = {{1, 0, sectors, iso}};
    writeCloneCd(dir.file("disc"), tracks);

    // Named by its .img or by its sheet.
    for (const std::string name : {"disc.img", "disc.ccd"}) {
        SCOPED_TRACE(name);
        auto image = openImage(dir.file(name));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->formatName(), "CloneCD");
        const std::vector<ImageTrack> read = image->tracks();
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0].mode, cd::TrackMode::Mode1Raw);
        EXPECT_EQ(read[0].start, 0);
        EXPECT_EQ(read[0].length, sectors);
        EXPECT_EQ(readTrack(*image, read[0], 0, sectors), readFile(dir.file("disc.img")));
    }

    RunTool(QStringLiteral("ccd2iso"), {QString::fromStdString(dir.file("disc.img")), QString::fromStdString(dir.file("out.iso"))});
    const Bytes converted = readFile(dir.file("out.iso"));
    EXPECT_EQ(converted, iso);
    auto image = openImage(dir.file("disc.img"));
    ASSERT_TRUE(image);
    const Bytes raw = readTrack(*image, image->tracks()[0], 0, sectors);
    Bytes user;
    for (int64_t i = 0; i < sectors; ++i)
        user.insert(user.end(), raw.begin() + i * 2352 + 16, raw.begin() + i * 2352 + 16 + 2048);
    EXPECT_EQ(user, converted);
}

TEST(CloneCdImage, MixedTracksWithAGapAndAnUpperCaseSheet)
{
    TempFolder dir;
    std::vector<CcdTrack> tracks = {{0, 0, 300, {}}, {1, 150, 200, {}}, {2, 0, 100, {}}};
    writeCloneCd(dir.file("mixed"), tracks, ".CCD");
    auto image = openImage(dir.file("mixed.img"));
    ASSERT_TRUE(image);
    const std::vector<ImageTrack> read = image->tracks();
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].mode, cd::TrackMode::Audio);
    EXPECT_EQ(read[0].length, 300); // up to the next track's index 0
    EXPECT_EQ(read[1].mode, cd::TrackMode::Mode1Raw);
    EXPECT_EQ(read[1].start, 450);
    EXPECT_EQ(read[1].pregap, 150);
    EXPECT_EQ(read[1].offset, 300u * 2352);
    EXPECT_EQ(read[2].mode, cd::TrackMode::Mode2Raw);
    EXPECT_EQ(read[2].start, 650);
    EXPECT_EQ(read[2].length, 100);
    const Bytes img = readFile(dir.file("mixed.img"));
    EXPECT_EQ(readTrack(*image, read[1], 300, 350), Bytes(img.begin() + 300 * 2352, img.begin() + 650 * 2352));
}

TEST(CloneCdImage, BrokenImagesAreRefusedWithTheirReason)
{
    TempFolder dir;
    std::vector<CcdTrack> tracks = {{1, 0, 20, {}}, {0, 150, 30, {}}};
    writeCloneCd(dir.file("good"), tracks);
    const std::string sheet = [&] {
        std::ifstream in(dir.file("good.ccd"));
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    const auto replaced = [&](const std::string &from, const std::string &to) {
        std::string s = sheet;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    struct Case {
        const char *name;
        std::string sheet;
        bool img;
        const char *text;
    };
    const std::vector<Case> cases = {
        {"no img", sheet, false, "missing"},
        {"no lead-out", replaced("Point=0xa2", "Point=0xb0"), true, "no lead-out"},
        {"mode against kind", replaced("MODE=1", "MODE=0"), true, "does not match its kind"},
        {"past the file", replaced("PLBA=200", "PLBA=900"), true, "truncated"},
        {"bad number", replaced("Session=1", "Session=x"), true, "lacks its session"},
        {"no tracks", "[CloneCD]\nVersion=3\n", true, "lists no track"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string base = dir.file(c.name);
        std::ofstream(base + ".ccd") << c.sheet;
        if (c.img)
            std::filesystem::copy_file(dir.file("good.img"), base + ".img", std::filesystem::copy_options::overwrite_existing);
        auto image = openSourceImage(base + ".ccd");
        ASSERT_FALSE(image.ok());
        EXPECT_EQ(image.error().code, errc::UnsupportedFormat);
        EXPECT_NE(image.error().text.find("CloneCD"), std::string::npos) << image.error().text;
        EXPECT_NE(image.error().text.find(c.text), std::string::npos) << image.error().text;
    }
}
