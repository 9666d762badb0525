// Low-level UDF encodings checked against values computed by hand or taken
// from the standard's examples.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/fs/udf/udffiledescriptors.h"
#include "engine/fs/udf/udfvolumedescriptors.h"
#include "engine/fs/udf/udfstrings.h"
#include "engine/fs/udf/udftag.h"
#include "engine/fs/udf/udftime.h"

using namespace corvanth::engine::udf;

TEST(UdfTag, CrcMatchesTheStandardsExample)
{
    // ECMA-167's worked example: the CRC of bytes 70 6A 77 is 0x3299.
    const std::array<uint8_t, 3> bytes { 0x70, 0x6A, 0x77 };
    EXPECT_EQ(crcCcitt(bytes), 0x3299);
    // An empty span feeds no bytes into the CRC, so the result must stay at the starting value 0.
    EXPECT_EQ(crcCcitt(std::span<const uint8_t>()), 0);
}

TEST(UdfTag, CrcAgreesWithBitwiseDefinitionAtEveryLengthAndOffset)
{
    // Bit by bit from the polynomial: the reference for the table-driven CRC
    // at lengths and alignments around its eight-byte steps.
    const auto reference = [](std::span<const uint8_t> d) {
        // The reference starts from 0 and puts each byte into the high half. It then shifts most
        // significant bit first with polynomial 0x1021 and applies no final XOR, so the
        // table-driven crcCcitt has to keep the same conventions to agree.
        uint16_t crc = 0;
        for (uint8_t byte : d) {
            crc ^= uint16_t(byte << 8);
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc & 0x8000) ? uint16_t((crc << 1) ^ 0x1021) : uint16_t(crc << 1);
        }
        return crc;
    };
    // This fills 300 bytes from a fixed linear congruential generator. The same seed gives the
    // same data on each run, so a failing offset and length can be reproduced.
    std::vector<uint8_t> data(300);
    uint32_t x = 12345;
    for (uint8_t& b : data) {
        x = x * 1103515245u + 12345u;
        b = uint8_t(x >> 16);
    }
    // Offsets 0 to 7 and every length up to 40 minus the offset cover each start alignment and
    // each remainder around the eight-byte steps. ASSERT stops at the first mismatch and prints
    // its offset and length.
    for (size_t offset = 0; offset < 8; ++offset)
        for (size_t len = 0; len + offset <= 40; ++len) {
            const std::span<const uint8_t> part(data.data() + offset, len);
            ASSERT_EQ(crcCcitt(part), reference(part)) << "offset " << offset << " length " << len;
        }
    // The whole 300-byte buffer is checked as well, to cover many full eight-byte steps in one
    // call.
    EXPECT_EQ(crcCcitt(data), reference(data));
    const std::string check = "123456789";
    // "123456789" is the usual check string for this CRC variant. With start value 0, polynomial
    // 0x1021 and no reflection, it yields 0x31C3.
    EXPECT_EQ(crcCcitt(std::span(reinterpret_cast<const uint8_t*>(check.data()), check.size())), 0x31C3);
}

TEST(UdfTag, FinishedTagVerifiesAndDetectsDamage)
{
    Block b {};
    // This builds a terminating descriptor recorded at block 1234 with tag version 3. verifyTag
    // returns the tag identifier when the checks pass and 0 on any failure.
    buildTerminating(b, 1234, 3);
    std::span<const uint8_t> desc(b.data(), 512);
    EXPECT_EQ(verifyTag(desc), tagTerminating);
    // tagLocation reads back the location given to buildTerminating, 1234.
    EXPECT_EQ(tagLocation(desc), 1234u);
    EXPECT_EQ(b[2], 3); // tag version

    // Byte 100 lies in the body past the 16-byte tag, so flipping it leaves the tag checksum
    // intact and only the CRC fails. It is flipped back before the next case so that each failure
    // has a single cause.
    b[100] ^= 0x01; // body damage: CRC
    EXPECT_EQ(verifyTag(desc), 0);
    b[100] ^= 0x01;
    // Byte 12 is inside the 16-byte tag, which the checksum covers, so verification fails with the
    // body intact.
    b[12] ^= 0x01; // tag damage: checksum
    EXPECT_EQ(verifyTag(desc), 0);
}

TEST(UdfStrings, CompressionChoosesEightOrSixteenBits)
{
    struct Case {
        std::string utf8;
        uint8_t id;
        size_t bytes;
    };
    // The encoded size is 1 identifier byte plus one byte per character when the id is 8, or two
    // bytes per UTF-16 unit when the id is 16. For example, readme.txt has 10 characters, giving
    // 11, and the surrogate pair is two units, giving 1 + 2 × 2 = 5.
    const Case cases[] = {
        { "readme.txt", 8, 11 },
        { "Gr\xC3\xBC\xC3\x9F" "e", 8, 6 },        // Latin-1 still fits a byte
        { "\xD0\x9F\xD1\x80\xD0\xB8", 16, 7 },     // Cyrillic needs 16 bits
        { "\xF0\x9F\x98\x80", 16, 5 },              // a surrogate pair
    };
    // The buffer is pre-filled with 300 bytes of 0xAA, so encodeCompressedUtf8 must replace both
    // its contents and its size. Any stale byte or appended output would make it differ from enc.
    std::vector<uint8_t> reused(300, 0xAA); // what an earlier name left behind
    for (const Case& c : cases) {
        const auto enc = encodeCompressed(utf8ToUtf16(c.utf8), 255);
        ASSERT_EQ(enc.size(), c.bytes) << c.utf8;
        EXPECT_EQ(enc[0], c.id) << c.utf8;
        // Decoding and converting back must reproduce the original UTF-8 exactly, whichever
        // compression id was chosen.
        EXPECT_EQ(utf16ToUtf8(decodeCompressed(enc.data(), enc.size())), c.utf8);
        encodeCompressedUtf8(c.utf8, 255, reused);
        EXPECT_EQ(reused, enc) << c.utf8;
    }
    // 16-bit units are big-endian.
    const auto cyr = encodeCompressed(u"\u041F", 255);
    // Byte 0 is the id 16, so the unit starts at byte 1 with its high byte.
    EXPECT_EQ(cyr[1], 0x04);
    EXPECT_EQ(cyr[2], 0x1F);
}

TEST(UdfStrings, CuttingKeepsWholeCharacters)
{
    const std::u16string long8(300, u'a');
    // The 255-byte limit includes the identifier byte, so 300 one-byte characters are cut to 1 +
    // 254.
    EXPECT_EQ(encodeCompressed(long8, 255).size(), 255u);
    std::vector<uint8_t> utf8;
    encodeCompressedUtf8(std::string(300, 'a'), 255, utf8);
    // The UTF-8 entry point must cut at the same place as the UTF-16 one.
    EXPECT_EQ(utf8, encodeCompressed(long8, 255));
    // Empty input yields no bytes at all, not even an identifier byte.
    encodeCompressedUtf8("", 255, utf8);
    EXPECT_TRUE(utf8.empty());
    const std::u16string long16(200, u'\u4E2D');
    // Wide units cost two bytes each, so 200 are cut to 127: 1 + 2 × 127 = 255.
    EXPECT_EQ(encodeCompressed(long16, 255).size(), 1u + 2 * 127);
    // 126 wide units, then a surrogate pair straddling the limit: the pair goes.
    std::u16string pair(126, u'\u4E2D');
    pair += u"\U0001F600";
    const auto enc = encodeCompressed(pair, 255);
    // The 126 units take 1 + 252 = 253 bytes. The pair needs 4 more, which would reach 257; its
    // first half alone would fit at 255, but it is dropped together with the second half, leaving
    // 253.
    EXPECT_EQ(enc.size(), 1u + 2 * 126);
}

TEST(UdfStrings, DStringFieldsCarryTheirLength)
{
    const auto field = makeDString(u"DISC", 32);
    ASSERT_EQ(field.size(), 32u);
    // Byte 0 is the compression id and the last byte holds the used length including that id: 1 +
    // 4 = 5.
    EXPECT_EQ(field[0], 8);
    EXPECT_EQ(field[31], 5);
    EXPECT_EQ(readDString(field.data(), 32), u"DISC");
    // 30 characters fit a 32-byte field in 8 bits, 15 in 16 bits.
    EXPECT_EQ(readDString(makeDString(std::u16string(40, u'x'), 32).data(), 32).size(), 30u);
    EXPECT_EQ(readDString(makeDString(std::u16string(40, u'\u00FF' + 1), 32).data(), 32).size(), 15u);
    // A 128-byte field leaves 126 bytes between the id and the length byte, so 126 of the 200
    // eight-bit characters are kept.
    EXPECT_EQ(readDString(makeDString(std::u16string(200, u'x'), 128).data(), 128).size(), 126u);
    const auto empty = makeDString(u"", 32);
    // An empty string gives an all-zero field, with no id byte and length 0.
    EXPECT_EQ(std::vector<uint8_t>(32, 0), empty);
}

TEST(UdfTime, TimestampCarriesZoneAndFractions)
{
    UdfTime t;
    // A leap day one second short of midnight, with microseconds and a zone 300 minutes behind
    // UTC, puts a value in every part of the 12-byte timestamp.
    t.year = 2024;
    t.month = 2;
    t.day = 29;
    t.hour = 23;
    t.minute = 59;
    t.second = 58;
    t.microsecond = 123456;
    t.zoneMinutes = -300;
    std::array<uint8_t, 12> raw {};
    encodeTimestamp(raw, t);
    // The timestamp type sits in the high four bits of byte 1.
    EXPECT_EQ(raw[1] >> 4, 1); // type: local time
    EXPECT_EQ(decodeTimestamp(raw), t);

    // zoneMinutes is cleared along with hasZone, so the expected value matches a timestamp
    // recorded without a zone.
    t.hasZone = false;
    t.zoneMinutes = 0;
    encodeTimestamp(raw, t);
    EXPECT_EQ(decodeTimestamp(raw), t);

    // Converting to civil time and back must return the same count of seconds, and second 0 must
    // fall in 1970.
    EXPECT_EQ(toUnixSeconds(fromUnixSeconds(1709251198)), 1709251198);
    EXPECT_EQ(fromUnixSeconds(0).year, 1970);
}

TEST(UdfDescriptors, AllocationDescriptorsRoundTrip)
{
    std::array<uint8_t, 16> raw {};
    LongAd ad;
    // 0x3FFFF800 is 2^30 minus 2048, the largest whole-block length below 2^30. The top two bits
    // of the 32-bit length field carry the extent type, so the length must come back unchanged
    // beside the Recorded type.
    ad.length = 0x3FFFF800;
    ad.type = ExtentType::Recorded;
    ad.block = 77;
    ad.partition = 1;
    ad.uniqueId = 0xABCDEF01;
    putLongAd(raw, 0, ad, true);
    const LongAd back = getLongAd(raw, 0);
    EXPECT_EQ(back.length, ad.length);
    EXPECT_EQ(back.block, 77u);
    EXPECT_EQ(back.partition, 1);
    EXPECT_EQ(back.uniqueId, 0xABCDEF01u);

    std::array<uint8_t, 8> s {};
    // A short allocation descriptor is 8 bytes. Its type must survive next to a one-block length.
    putShortAd(s, 0, ShortAd { 2048, ExtentType::NotAllocated, 5 });
    EXPECT_EQ(getShortAd(s, 0).type, ExtentType::NotAllocated);
    EXPECT_EQ(getShortAd(s, 0).length, 2048u);
}

TEST(UdfDescriptors, PlainAndExtendedFileEntries)
{
    FileEntryInfo info;
    info.informationLength = 5;
    // Eight bytes of allocation descriptors follow the fixed part. So the tag is verified over 176
    // + 8 bytes for a plain entry and 216 + 8 for an extended one.
    info.allocation.resize(8);
    Block b {};
    ASSERT_TRUE(buildFileEntry(b, 3, traitsFor(0x0102), info));
    EXPECT_EQ(verifyTag(std::span<const uint8_t>(b.data(), 176 + 8)), tagFileEntry);
    RevisionTraits extended = traitsFor(0x0201);
    // extendedEntries is set explicitly on the 0x0201 traits so that the extended layout and tag
    // are produced.
    extended.extendedEntries = true;
    ASSERT_TRUE(buildFileEntry(b, 3, extended, info));
    EXPECT_EQ(verifyTag(std::span<const uint8_t>(b.data(), 216 + 8)), tagExtendedFileEntry);
    // 2048 bytes of descriptors cannot fit in a 2048-byte block beside the fixed part, so building
    // must report failure.
    info.allocation.resize(2048);
    EXPECT_FALSE(buildFileEntry(b, 3, traitsFor(0x0102), info));
}
