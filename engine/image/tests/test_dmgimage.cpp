// DMG images written here from the format's description (no packaged tool
// writes them), read by our reader and by dmg2img, and refused where they
// cannot be read.
#include <gtest/gtest.h>

#include <algorithm>

#include <QProcess>
#include <QString>

#include "engine/image/sourceimage.h"
#include "engine/image/tests/dmgfixture.h"

using namespace corvanth::engine;
using namespace corvanth::engine::image;
using namespace corvanth::engine::image::test;

namespace {

Bytes readAll(SourceImage &image)
{
    const ImageTrack t = image.tracks().at(0);
    Bytes out(std::size_t(t.length) * 2048);
    // In uneven steps, so reads begin and end inside chunks.
    for (int64_t lba = 0; lba < t.length;) {
        const std::size_t n = std::size_t(std::min<int64_t>(3, t.length - lba));
        EXPECT_TRUE(image.readSectors(t, lba, n, out.data() + lba * 2048).ok()) << lba;
        lba += int64_t(n);
    }
    return out;
}

} // namespace

// dmg2img takes a chunk's offset from the data fork's start and 7-Zip adds
// the block's data offset: each reads the image its way is written.
TEST(DmgImage, EveryChunkKindReadsAsDmg2imgAnd7ZipReadIt)
{
    TempFolder dir;
    // 2 blocks, 57 sectors of 512 bytes: the disc ends inside a 2048-byte
    // sector, which is filled up with zeros.
    const Bytes a = sectorsOf(0, 9, 512, 1), b = sectorsOf(9, 16, 512, 2), c = sectorsOf(25, 12, 512, 3),
                d = sectorsOf(50, 7, 512, 4);
    const std::vector<std::vector<Chunk>> blocks = {
        {{Raw, a}, {Comment, {}}, {Zlib, b}, {Zero, Bytes(5 * 512, 0)}},
        {{Bzip2, c}, {Ignore, Bytes(8 * 512, 0)}, {Raw, d}},
    };
    Bytes part0, part1;
    for (const Bytes &part : {a, b, Bytes(5 * 512, 0)})
        append(part0, part);
    for (const Bytes &part : {c, Bytes(8 * 512, 0), d})
        append(part1, part);
    Bytes disc = part0;
    append(disc, part1);
    Bytes padded = disc;
    padded.resize(15 * 2048, 0);

    auto run = [](const QString &program, const QStringList &args, const std::string &folder) {
        QProcess p;
        p.setWorkingDirectory(QString::fromStdString(folder));
        p.start(program, args);
        EXPECT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString() << p.readAllStandardOutput().toStdString();
    };
    for (const bool blockOffset : {false, true}) {
        SCOPED_TRACE(blockOffset ? "block offset" : "fork offsets");
        writeFile(dir.file("disc.dmg"), makeDmg(blocks, blockOffset));
        auto image = openSourceImage(dir.file("disc.dmg"));
        ASSERT_TRUE(image.ok()) << image.error().text;
        ASSERT_TRUE(image.value());
        EXPECT_EQ(image.value()->formatName(), "DMG");
        const ImageTrack t = image.value()->tracks().at(0);
        EXPECT_EQ(t.mode, cd::TrackMode::Mode1);
        EXPECT_EQ(t.length, 15);
        EXPECT_TRUE(readAll(*image.value()) == padded);
        if (!blockOffset) {
            run(QStringLiteral("dmg2img"), {QStringLiteral("-i"), QStringLiteral("disc.dmg"), QStringLiteral("-o"),
                                            QStringLiteral("disc.img")}, dir.file(""));
            EXPECT_TRUE(readFile(dir.file("disc.img")) == disc);
        } else {
            run(QStringLiteral("7z"), {QStringLiteral("x"), QStringLiteral("-y"), QStringLiteral("-oparts"),
                                       QStringLiteral("disc.dmg")}, dir.file(""));
            EXPECT_TRUE(readFile(dir.file("parts/0.part 0")) == part0);
            EXPECT_TRUE(readFile(dir.file("parts/1.part 1")) == part1);
        }
    }
}

TEST(DmgImage, WhatCannotBeReadIsRefusedWithItsReason)
{
    TempFolder dir;
    const Bytes s = sectorsOf(0, 4, 512);
    struct Case {
        const char *what;
        Bytes dmg;
        const char *reason;
    };
    Bytes truncated = makeDmg({{{Raw, s}}});
    truncated.erase(truncated.begin() + 120, truncated.begin() + 1000); // the chunk and part of the table
    Bytes noXml = makeDmg({{{Raw, s}}});
    putBe(noXml, noXml.size() - 512 + 224, 0, 8);
    Bytes badXml = makeDmg({{{Raw, s}}});
    const std::string plist = "<plist";
    auto at = std::search(badXml.begin(), badXml.end(), plist.begin(), plist.end());
    std::memcpy(&*at, "<p<<<<", 6);
    Bytes wrongCount = makeDmg({{{Raw, s}}});
    putBe(wrongCount, wrongCount.size() - 512 + 492, 99, 8);
    const std::vector<Case> cases = {
        {"ADC", makeDmg({{{Raw, s}, {Adc, s}}}), "compressed with ADC"},
        {"LZFSE", makeDmg({{{Lzfse, s}}}), "compressed with LZFSE"},
        {"truncated", truncated, "cannot be read"},
        {"no XML", noXml, "no XML table"},
        {"bad XML", badXml, "not XML"},
        {"overlap", makeDmg({{{Raw, s}}, {{Raw, s}}}, false, {0, 2}), "two chunks hold the same sectors"},
        {"gap", makeDmg({{{Raw, s}}, {{Raw, s}}}, false, {0, 6}), "leave sectors out"},
        {"count", wrongCount, "do not cover the disc"},
    };
    for (const Case &c : cases) {
        writeFile(dir.file("x.dmg"), c.dmg);
        auto image = openSourceImage(dir.file("x.dmg"));
        ASSERT_FALSE(image.ok()) << c.what;
        EXPECT_NE(image.error().text.find(c.reason), std::string::npos) << c.what << ": " << image.error().text;
    }

    // A damaged zlib chunk opens (its tables are sound) and fails its read.
    Bytes damaged = makeDmg({{{Zlib, s}}});
    damaged[100 + 5] ^= 0xFF;
    writeFile(dir.file("damaged.dmg"), damaged);
    auto image = openSourceImage(dir.file("damaged.dmg"));
    ASSERT_TRUE(image.ok()) << image.error().text;
    Bytes out(2048);
    const auto r = image.value()->readSectors(image.value()->tracks().at(0), 0, 1, out.data());
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().text.find("zlib chunk of the DMG image is damaged"), std::string::npos) << r.error().text;
}
