/*
 * Checks the CD-Text encoder and decoder: a CdText of disc and per-track strings becomes a list of
 * 18-byte packs and parses back to an equal value. The tests read pack bytes directly: a type in
 * byte 0, a track number in byte 1, a sequence number in byte 2 and a character count in byte 3.
 * Twelve text bytes follow from byte 4, and a CRC sits in bytes 16 and 17. Helpers build a sample
 * album, build packs while failing the test on an error, round-trip through cdTextPackFile and
 * parseCdTextPacks, and filter packs by type.
 */
#include <gtest/gtest.h>

#include <random>

#include "engine/cd/cdtextpacks.h"

using namespace corvanth::engine::cd;

namespace {

// The disc is titled "Album", every performer is "Band", and track i is titled "Song i".
CdText album(int tracks)
{
    CdText t;
    t.disc.title = "Album";
    t.disc.performer = "Band";
    for (int i = 1; i <= tracks; ++i) {
        CdTextEntry e;
        e.title = "Song " + std::to_string(i);
        e.performer = "Band";
        t.tracks.push_back(e);
    }
    return t;
}

// On an error the test is marked failed and an empty list comes back.
std::vector<CdTextPack> build(const CdText &t)
{
    auto packs = buildCdTextPacks(t);
    EXPECT_TRUE(packs.ok()) << (packs.ok() ? "" : packs.error().text);
    return packs.ok() ? packs.value() : std::vector<CdTextPack>{};
}

// Every built pack must be counted by the parser and none may fail its CRC.
CdText roundTrip(const CdText &t)
{
    const auto packs = build(t);
    const auto file = cdTextPackFile(packs);
    const CdTextDecoded d = parseCdTextPacks(file.data(), file.size());
    EXPECT_EQ(d.badCrc, 0);
    EXPECT_EQ(d.packs, int(packs.size()));
    return d.text;
}

std::vector<CdTextPack> ofType(const std::vector<CdTextPack> &packs, std::uint8_t type)
{
    std::vector<CdTextPack> out;
    for (const CdTextPack &p : packs)
        if (p[0] == type)
            out.push_back(p);
    return out;
}

} // namespace

TEST(CdTextPacks, TextsSurviveTheRoundTrip)
{
    struct Case {
        const char *name;
        std::string discTitle;
        std::string trackTitle;
    };
    // Twelve bytes fill one pack's text exactly, while 11 leave room for the terminator. The
    // Latin-1 case is given in UTF-8 and must come back as the same UTF-8.
    const Case cases[] = {
        {"exactly 12 bytes", "ABCDEFGHIJKL", "x"},
        {"11 bytes", "ABCDEFGHIJK", "y"},
        {"spanning three packs", "A title that needs three packs", "z"},
        {"longer than 15 chars into a pack", std::string(40, 'Q'), std::string(17, 'R')},
        {"empty disc title", "", "only the track"},
        {"latin-1", "Caf\xC3\xA9 \xC3\x9C" "ber", "Gr\xC3\xBC\xC3\x9F" "e"},
    };
    for (const Case &c : cases) {
        CdText t = album(2);
        t.disc.title = c.discTitle;
        t.tracks[1].title = c.trackTitle;
        const CdText back = roundTrip(t);
        EXPECT_EQ(back, t) << c.name;
    }
}

TEST(CdTextPacks, PackFieldsFollowTheTextStream)
{
    CdText t = album(1);
    t.disc.title = "ABCDEFGHIJKL"; // fills a pack; its terminator opens the next one
    t.tracks[0].title = "Song";
    // 0x80 is the title type; the twelve letters plus the terminator and "Song" need two packs.
    const auto titles = ofType(build(t), 0x80);
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles[0][1], 0);
    EXPECT_EQ(titles[0][3], 0);
    EXPECT_EQ(std::string(titles[0].begin() + 4, titles[0].begin() + 16), "ABCDEFGHIJKL");
    EXPECT_EQ(titles[1][1], 0);  // still the disc's text
    EXPECT_EQ(titles[1][3], 12); // twelve characters of it came before
    EXPECT_EQ(titles[1][4], 0);
    // After the disc title's terminator, "Song" begins at the next byte of the same pack.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(&titles[1][5])), "Song");

    const auto all = build(t);
    for (std::size_t i = 0; i < all.size(); ++i) {
        // Sequence numbers count every pack from 0, whatever its type.
        EXPECT_EQ(all[i][2], i) << "sequence numbers run on";
        EXPECT_TRUE(cdTextCrcOk(all[i])) << i;
    }
}

TEST(CdTextPacks, SameAsPreviousIsATabAndEmptyTypesAreLeftOut)
{
    CdText t = album(3);
    t.tracks[2].performer = "Guest";
    const auto packs = build(t);
    const auto performers = ofType(packs, 0x81);
    std::string stream;
    for (const CdTextPack &p : performers)
        stream.append(p.begin() + 4, p.begin() + 16);
    // Performer stream: "Band" for the disc and again in full for track 1. Track 2, the same as
    // track 1, is a lone tab, and track 3 is "Guest"; each text ends in a zero byte.
    EXPECT_EQ(stream.substr(0, 18), std::string("Band\0Band\0\t\0Guest\0", 18));
    EXPECT_TRUE(ofType(packs, 0x82).empty()) << "no songwriter anywhere";

    // The size information counts every type and names the tracks.
    const auto size = ofType(packs, 0x8F);
    // Three 0x8F packs. The first names tracks 1 to 3 and counts the title, performer and
    // songwriter packs. The second's count of 3 is the size packs themselves, and its byte 12
    // holds the last sequence number.
    ASSERT_EQ(size.size(), 3u);
    EXPECT_EQ(size[0][5], 1);
    EXPECT_EQ(size[0][6], 3);
    EXPECT_EQ(size[0][8], ofType(packs, 0x80).size());
    EXPECT_EQ(size[0][9], performers.size());
    EXPECT_EQ(size[0][10], 0);
    EXPECT_EQ(size[1][11], 3);
    EXPECT_EQ(size[1][12], packs.size() - 1);

    const CdText back = roundTrip(t);
    // Decoding expands the tab back into the previous track's text.
    EXPECT_EQ(back.tracks[1].performer, "Band");
    EXPECT_EQ(back.tracks[2].performer, "Guest");
}

TEST(CdTextPacks, NinetyNineTracksAndTheLimits)
{
    const CdText full = album(99);
    EXPECT_EQ(roundTrip(full), full);
    // 99 tracks round-trip, while 100 tracks or a CdText with no tracks are refused.
    EXPECT_FALSE(buildCdTextPacks(album(100)).ok());
    EXPECT_FALSE(buildCdTextPacks(CdText{}).ok());

    CdText tooLong = album(99);
    for (CdTextEntry &e : tooLong.tracks)
        e.message = std::string(40, 'm') + e.title; // distinct, so no tab shortens them
    // Ninety-nine messages of 40-odd characters are more than the pack list can carry, so building
    // fails.
    EXPECT_FALSE(buildCdTextPacks(tooLong).ok());
}

TEST(CdTextPacks, DiscIdGenreAndCodes)
{
    CdText t = album(2);
    t.discId = "XY-123";
    t.genreCode = 0x0001;
    t.genreText = "Mixed";
    t.disc.code = "0123456789012";
    t.tracks[0].code = "USABC2600001";
    t.tracks[1].code = "USABC2600002";
    // The disc ID, genre code and text, disc code and per-track codes all survive the round trip.
    EXPECT_EQ(roundTrip(t), t);
}

TEST(CdTextPacks, DamagedInputIsSkippedNotTrusted)
{
    CdText t = album(4);
    auto packs = build(t);
    // Break the pack that starts track 2's title; the other titles still decode.
    for (CdTextPack &p : packs)
        if (p[0] == 0x80 && p[2] == 1)
            p[6] ^= 0x40;
    // The form with a length header and a trailing zero decodes alike.
    auto file = cdTextPackFile(packs);
    // The header holds the pack bytes plus 2 as a big-endian length, then two zero bytes; a zero
    // byte is also appended at the end.
    const std::size_t length = file.size() + 2;
    file.insert(file.begin(), {std::uint8_t(length >> 8), std::uint8_t(length), 0, 0});
    file.push_back(0);
    const CdTextDecoded d = parseCdTextPacks(file.data(), file.size());
    EXPECT_EQ(d.packs, int(packs.size()));
    // Exactly one pack fails its CRC and is skipped; track 4's title and track 1's performer still
    // decode.
    EXPECT_EQ(d.badCrc, 1);
    EXPECT_EQ(d.text.tracks.size(), 4u);
    EXPECT_EQ(d.text.disc.title, "Album");
    EXPECT_EQ(d.text.tracks[3].title, "Song 4");
    EXPECT_EQ(d.text.tracks[0].performer, "Band");

    // A fixed seed makes any failure repeat.
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        std::vector<std::uint8_t> junk(std::size_t(rng() % 4000));
        for (auto &b : junk)
            b = std::uint8_t(rng());
        // Valid CRCs on random content: track numbers and counts are random too.
        for (std::size_t off = 0; off + 18 <= junk.size(); off += 18) {
            const std::uint16_t crc = cdTextCrc(&junk[off]);
            junk[off + 16] = std::uint8_t(crc >> 8);
            junk[off + 17] = std::uint8_t(crc);
        }
        const CdTextDecoded j = parseCdTextPacks(junk.data(), junk.size());
        // Whatever the bytes, decoding keeps at most 99 tracks.
        EXPECT_LE(j.text.tracks.size(), 99u);
    }
    // A null buffer yields no packs even with a nonzero length.
    EXPECT_EQ(parseCdTextPacks(nullptr, 10).packs, 0);
}

TEST(CdTextPacks, Latin1Conversion)
{
    // The heart has no Latin-1 form and becomes "?", while é maps to 0xE9 and back.
    EXPECT_EQ(utf8ToLatin1("Caf\xC3\xA9 \xE2\x9D\xA4!"), "Caf\xE9 ?!");
    EXPECT_EQ(latin1ToUtf8("Caf\xE9"), "Caf\xC3\xA9");
    EXPECT_EQ(utf8ToLatin1("\xC3"), "?"); // cut sequence
    // Bytes that begin no whole sequence (ISO 8859-1 text, an overlong form,
    // a surrogate) are each one "?", and the letters after them stay.
    EXPECT_EQ(utf8ToLatin1("Caf\xE9 Cr\xE8me"), "Caf? Cr?me");
    EXPECT_EQ(utf8ToLatin1("D\xE9" "b\xFBt \xC4u\xDF" "erst"), "D?b?t ?u?erst");
    EXPECT_EQ(utf8ToLatin1("a\xC0\xAF" "b\xED\xA0\x80" "c\xF0\x9F\x8E\xB5" "d"), "a??b???c?d");
    // ř, Ł and ź come out as r, L and z, while Œ becomes "?".
    EXPECT_EQ(utf8ToLatin1("Dvo\xC5\x99\xC3\xA1k \xC5\x81\xC3\xB3" "d\xC5\xBA \xC5\x92"), "Dvor\xE1k L\xF3" "dz ?");
}
