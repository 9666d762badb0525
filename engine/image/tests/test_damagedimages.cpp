// Images are untrusted: every byte of an NRG's chunk chain and of a CloneCD
// sheet changed, and every cut of the files, must give an image that reads
// within its own bounds or a refusal, never a crash or a read past the file.
#include <gtest/gtest.h>

#include <fstream>

#include "ccdfixture.h"
#include "engine/image/sourceimage.h"
#include "imagefixtures.h"
#include "nrgfixture.h"

using namespace corvanth::engine;
using namespace corvanth::engine::image;
using namespace corvanth::engine::image::test;

namespace {

// Opens the file and reads every held sector of every track it reports.
void openAndReadAll(const std::string &path)
{
    auto image = openSourceImage(path);
    if (!image.ok()) {
        EXPECT_FALSE(image.error().text.empty());
        return;
    }
    for (const ImageTrack &t : image.value()->tracks()) {
        ASSERT_LE(t.pregap + t.length, 100000) << "a track larger than its file";
        Bytes buf(std::size_t(t.pregap + t.length) * cd::sourceSectorSize(t.mode));
        EXPECT_TRUE(image.value()->readSectors(t, t.heldStart(), std::size_t(t.pregap + t.length), buf.data()).ok());
    }
}

} // namespace

TEST(DamagedImages, EveryChangedOrCutByteOfAnNrgChainIsSafe)
{
    TempFolder dir;
    std::vector<NrgTrack> tracks = {{0x00, 2048, 0, 8, 1, {}}, {0x07, 2352, 2, 6, 1, {}}, {0x11, 2448, 0, 4, 2, {}}};
    for (const bool v2 : {false, true}) {
        NrgOptions o;
        o.v2 = v2;
        const Bytes good = buildNrg(tracks, o);
        const std::size_t chainAt = 8 * 2048 + (2 + 6) * 2352 + 4 * 2448;
        const std::string path = dir.file("damaged.nrg");
        for (std::size_t at = chainAt; at < good.size(); ++at) {
            for (const std::uint8_t value : {std::uint8_t(0x00), std::uint8_t(0xFF), std::uint8_t(good[at] ^ 0x01)}) {
                Bytes bad = good;
                bad[at] = value;
                writeFile(path, bad);
                SCOPED_TRACE(std::to_string(at) + "=" + std::to_string(value));
                openAndReadAll(path);
            }
            writeFile(path, Bytes(good.begin(), good.begin() + std::ptrdiff_t(at)));
            openAndReadAll(path);
        }
    }
}

TEST(DamagedImages, EveryChangedOrCutByteOfACloneCdSheetIsSafe)
{
    TempFolder dir;
    std::vector<CcdTrack> tracks = {{1, 0, 10, {}}, {0, 150, 8, {}}};
    writeCloneCd(dir.file("disc"), tracks);
    const Bytes sheet = readFile(dir.file("disc.ccd"));
    for (std::size_t at = 0; at < sheet.size(); ++at) {
        for (const std::uint8_t value : {std::uint8_t('9'), std::uint8_t('-'), std::uint8_t('\n')}) {
            Bytes bad = sheet;
            bad[at] = value;
            writeFile(dir.file("disc.ccd"), bad);
            SCOPED_TRACE(std::to_string(at));
            openAndReadAll(dir.file("disc.img"));
        }
        writeFile(dir.file("disc.ccd"), Bytes(sheet.begin(), sheet.begin() + std::ptrdiff_t(at)));
        openAndReadAll(dir.file("disc.img"));
    }
}
