// Dates of items read from an earlier session: moved from UTC to the local
// time of zones west of UTC, kept for zones east of it and for ISO sessions.
#include <gtest/gtest.h>

#include "datacompiler/multisession/importdates.h"

namespace {

QDateTime At(int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC);
}

} // namespace

TEST(ImportDates, WestOfUtcMovesBackAndKeepsDaylightSaving)
{
    const ImportDates newYork(QTimeZone("America/New_York"));
    ASSERT_EQ(newYork.BiasHours(), 5);
    struct Case
    {
        QDateTime recorded;
        bool iso;
        QDateTime shown;
    } cases[] = {
        {At(2026, 1, 15, 12, 30), false, At(2026, 1, 15, 7, 30)},   // standard time
        {At(2026, 7, 15, 12, 30), false, At(2026, 7, 15, 8, 30)},   // daylight-saving time
        {At(2026, 1, 1, 3, 0), false, At(2025, 12, 31, 22, 0)},     // across the year
        {At(2026, 7, 15, 12, 30), true, At(2026, 7, 15, 12, 30)},   // ISO holds local time
    };
    for (const Case &c : cases) {
        const QDateTime shown = newYork.Shift(c.recorded, c.iso);
        EXPECT_EQ(shown.date(), c.shown.date()) << c.recorded.toString().toStdString();
        EXPECT_EQ(shown.time(), c.shown.time()) << c.recorded.toString().toStdString();
    }
}

TEST(ImportDates, EastOfUtcAndUtcKeepTheRecordedFields)
{
    for (const char *zone : {"Asia/Tokyo", "Europe/Berlin", "UTC"}) {
        const ImportDates dates{QTimeZone(zone)};
        EXPECT_LE(dates.BiasHours(), 0) << zone;
        const QDateTime shown = dates.Shift(At(2026, 7, 15, 12, 30), false);
        EXPECT_EQ(shown.time(), QTime(12, 30)) << zone;
        EXPECT_EQ(shown.date(), QDate(2026, 7, 15)) << zone;
    }
}

TEST(ImportDates, HalfHourZoneCountsWholeHoursOnly)
{
    // Newfoundland: 3.5 hours west, cut to 3.
    const ImportDates stJohns(QTimeZone("America/St_Johns"));
    EXPECT_EQ(stJohns.BiasHours(), 3);
    EXPECT_EQ(stJohns.Shift(At(2026, 1, 15, 12, 0), false).time(), QTime(9, 0));
}
