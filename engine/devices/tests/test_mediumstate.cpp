#include <gtest/gtest.h>

#include "engine/base/keyvaluefile.h"
#include "engine/devices/mediumstate.h"

using namespace corvanth::engine;

// What each medium class reports after the same sequence of events.
TEST(MediumState, StatusAndRoomPerMediumClass)
{
    struct Case {
        int code;
        bool finalize;
        DiscStatus afterWrite;
        bool writableAfter;
        int64_t secondStart; // where a second write would go
    };
    const Case cases[] = {
        {MediumCode::CD_R, false, DiscStatus::Incomplete, true, 1000},
        {MediumCode::CD_R, true, DiscStatus::Complete, false, 1000},
        {MediumCode::CD_RW, false, DiscStatus::Incomplete, true, 1000},
        {MediumCode::DVD_PLUS_R, true, DiscStatus::Complete, false, 1000},
        {MediumCode::DVD_PLUS_RW, true, DiscStatus::Incomplete, true, 0}, // overwritable: rewritten from 0
        {MediumCode::Bluray_RE, false, DiscStatus::Incomplete, true, 0},
    };
    for (const Case &c : cases) {
        MediumState m = MediumState::blank(c.code);
        EXPECT_EQ(m.status(), DiscStatus::Empty) << c.code;
        EXPECT_EQ(m.freeSectors(), m.capacitySectors) << c.code;
        m.addSession(1000, c.finalize, false);
        EXPECT_EQ(m.status(), c.afterWrite) << c.code;
        EXPECT_EQ(m.usedSectors(), 1000) << c.code;
        EXPECT_EQ(m.whyNotWritable().empty(), c.writableAfter) << c.code;
        EXPECT_EQ(m.freeSectors(), c.writableAfter ? m.capacitySectors - c.secondStart : 0) << c.code;
        EXPECT_EQ(m.nextWritableLba(), c.secondStart) << c.code;
    }
}

TEST(MediumState, SessionsAppendWithGlobalTrackNumbers)
{
    MediumState m = MediumState::blank(MediumCode::DVD_R);
    m.addSession(500, false, false);
    m.addSession(300, false, false);
    m.addSession(200, false, false);
    ASSERT_EQ(m.sessions.size(), 3u);
    EXPECT_EQ(m.sessions[2].startLba, 800);
    EXPECT_EQ(m.sessions[2].firstTrack, 3);
    EXPECT_EQ(m.tracks[2].session, 3);
    EXPECT_EQ(m.tracks[1].startLba, 500);
}

TEST(MediumState, ReadOnlyAndDamagedMediaRefuseWriting)
{
    EXPECT_FALSE(MediumState::blank(MediumCode::DVD_ROM).whyNotWritable().empty());
    EXPECT_FALSE(MediumState::blank(MediumCode::Bluray_ROM).whyNotWritable().empty());

    MediumState cd = MediumState::blank(MediumCode::CD_R);
    cd.addSession(70, false, true);
    EXPECT_EQ(cd.status(), DiscStatus::Other);
    EXPECT_EQ(cd.freeSectors(), 0);
    // Closing a damaged disc makes it complete; it stays unwritable.
    cd.closed = true;
    EXPECT_EQ(cd.status(), DiscStatus::Complete);
    EXPECT_FALSE(cd.whyNotWritable().empty());

    // An overwritable medium is simply rewritten over a failed write.
    MediumState rw = MediumState::blank(MediumCode::DVD_PLUS_RW);
    rw.addSession(70, false, true);
    EXPECT_TRUE(rw.whyNotWritable().empty());
    rw.addSession(50, false, false);
    EXPECT_EQ(rw.sessions.size(), 1u);
    EXPECT_FALSE(rw.damaged());
}

TEST(MediumState, EraseLeavesABlankMedium)
{
    MediumState m = MediumState::blank(MediumCode::CD_RW);
    m.addSession(100, true, false);
    m.erase();
    EXPECT_EQ(m.status(), DiscStatus::Empty);
    EXPECT_EQ(m.usedSectors(), 0);
    EXPECT_TRUE(m.sessions.empty());
}

TEST(MediumState, StateFileRoundTrip)
{
    MediumState m = MediumState::blank(MediumCode::Bluray_R, 12345678);
    m.addSession(100, false, false);
    m.addSession(42, false, true);
    KeyValueFile kv;
    m.store(kv);
    MediumState back;
    ASSERT_TRUE(MediumState::restore(kv, back));
    EXPECT_EQ(back.typeCode, MediumCode::Bluray_R);
    EXPECT_EQ(back.capacitySectors, 12345678);
    ASSERT_EQ(back.sessions.size(), 2u);
    EXPECT_TRUE(back.sessions[1].damaged);
    EXPECT_EQ(back.sessions[1].startLba, 100);
    EXPECT_EQ(back.tracks[1].size, 42);

    KeyValueFile bad;
    bad.set("type", int64_t(99));
    EXPECT_FALSE(MediumState::restore(bad, back));
}

TEST(MediumType, CodeSetsAndNames)
{
    for (int code : {3, 7, 8, 9, 10, 16, 19})
        EXPECT_TRUE(MediumTypeTraits::rewritable(code)) << code;
    for (int code : {2, 3, 5, 6, 11, 15, 17, 18, 21})
        EXPECT_TRUE(MediumTypeTraits::appendable(code)) << code;
    EXPECT_FALSE(MediumTypeTraits::overwritable(MediumCode::CD_RW));
    EXPECT_EQ(MediumTypeTraits::parse("dvd+rw"), MediumCode::DVD_PLUS_RW);
    EXPECT_EQ(MediumTypeTraits::parse("18"), MediumCode::Bluray_R);
    EXPECT_EQ(MediumTypeTraits::parse("DVD-RW-SR"), MediumCode::DVD_RW_SR);
    EXPECT_FALSE(MediumTypeTraits::parse("floppy").has_value());
    EXPECT_EQ(MediumTypeTraits::defaultCapacitySectors(MediumCode::CD_R), 359999);
    EXPECT_EQ(MediumTypeTraits::defaultCapacitySectors(MediumCode::DVD_PLUS_R), 2297888);
}

// The standard disc size of a medium: CDs, DVDs and double-layer DVDs by
// their code alone, Blu-ray discs by their size too (their layers), and
// nothing for the codes of no standard size.
TEST(MediumType, StandardDiscSizesAndLayers)
{
    struct Case { int code; int64_t bytes; int row; int layers; };
    const Case cases[] = {
        {MediumCode::CD_ROM, 0, DiscSizeRow::CD, 1},
        {MediumCode::CD_RW, 737277952, DiscSizeRow::CD, 1},
        {MediumCode::DVD_ROM, 0, DiscSizeRow::DVD, 1},
        {MediumCode::DVD_PLUS_R, 50050629632, DiscSizeRow::DVD, 1},
        {MediumCode::DVD_RDL_Plus, 0, DiscSizeRow::DVD_DL, 2},
        {MediumCode::DVD_MRDL, 0, DiscSizeRow::DVD_DL, 2},
        {MediumCode::Bluray_R, 25025314816, DiscSizeRow::BD, 1},
        {MediumCode::Bluray_RE, 50050629631, DiscSizeRow::BD, 1},
        {MediumCode::Bluray_ROM, 50050629632, DiscSizeRow::BD_DL, 2},
        {MediumCode::Bluray_R_RRM, 100103356416, DiscSizeRow::BD_XL, 3},
        {MediumCode::Bluray_R, 128001769472, DiscSizeRow::BD_XL4, 4},
        {MediumCode::Unknown, 0, DiscSizeRow::None, 0},
        {MediumCode::DD_CD_R, 0, DiscSizeRow::None, 0},
        {MediumCode::HD_DVD_R, 0, DiscSizeRow::None, 0},
        {99, 0, DiscSizeRow::None, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(MediumTypeTraits::discSizeRow(c.code, c.bytes), c.row) << c.code << " " << c.bytes;
        EXPECT_EQ(MediumTypeTraits::layers(c.code, c.bytes), c.layers) << c.code << " " << c.bytes;
    }
    EXPECT_EQ(MediumTypeTraits::discSizeBytes(DiscSizeRow::CD), 737277952);
    EXPECT_EQ(MediumTypeTraits::discSizeBytes(DiscSizeRow::BD_XL4), 128001769472);
    EXPECT_EQ(MediumTypeTraits::discSizeBytes(DiscSizeRow::None), 0);
    EXPECT_EQ(MediumTypeTraits::discSizeBytes(DiscSizeRow::Count), 0);
}
