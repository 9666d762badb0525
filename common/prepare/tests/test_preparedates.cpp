// File dates by the Dates setting: every disc gets UTC by the zone's full
// offset at that moment, own, compilation and custom dates alike.
#include <gtest/gtest.h>

#include "common/itemdate/itemdate.h"
#include "common/prepare/preparedates.h"

namespace {

// Builds the expected value: the fields the engine should receive, held as UTC so they compare
// field by field.
QDateTime fields(int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC);
}

// Writes a local wall-clock time as the item date text that forItem reads back.
QString itemDate(const QDateTime &local)
{
    return ItemDateFormat().text(local);
}

// The date and time fields the engine is given.
QDateTime asFields(const QDateTime &value)
{
    // Relabelling as UTC makes a result equal to fields(...) only when its date and time numbers
    // match, whatever zone it carried.
    return QDateTime(value.date(), value.time(), Qt::UTC);
}

TEST(PrepareDates, OwnDatesMoveToUtcByTheFullOffset)
{
    struct Row { const char *zone; QDateTime local; QDateTime written; };
    // For example, New York is UTC-5 in January, so 10:00 becomes 15:00, and UTC-4 in July, so
    // 10:00 becomes 14:00. Kolkata's +5:30 takes 03:15 on 1 March back to 21:45 on 29 February
    // 2024. Adelaide is +10:30 in January and +9:30 in July.
    const Row rows[] = {
        // West of UTC, winter and summer.
        {"America/New_York", QDateTime(QDate(2024, 1, 15), QTime(10, 0)), fields(2024, 1, 15, 15, 0)},
        {"America/New_York", QDateTime(QDate(2024, 7, 15), QTime(10, 0)), fields(2024, 7, 15, 14, 0)},
        // East of UTC, half-hour zone, and a day boundary.
        {"Asia/Kolkata", QDateTime(QDate(2024, 3, 1), QTime(3, 15)), fields(2024, 2, 29, 21, 45)},
        {"Australia/Adelaide", QDateTime(QDate(2024, 1, 10), QTime(12, 0)), fields(2024, 1, 10, 1, 30)},
        {"Australia/Adelaide", QDateTime(QDate(2024, 7, 10), QTime(12, 0)), fields(2024, 7, 10, 2, 30)},
    };
    for (const Row &row : rows) {
        PrepareDateSettings s;
        s.dateMode = 0;
        s.zone = QTimeZone(row.zone);
        // Stops here if the system's zone data lacks the zone, so no row is checked against an
        // invalid zone.
        ASSERT_TRUE(s.zone.isValid()) << row.zone;
        const ItemTimes t = PrepareDates(s).forItem(itemDate(row.local));
        EXPECT_EQ(asFields(t.modified), row.written) << row.zone << " " << row.local.toString().toStdString();
        // Mode 0 gives all three times the item's own date.
        EXPECT_EQ(t.created, t.modified);
        EXPECT_EQ(t.accessed, t.modified);
    }
}

TEST(PrepareDates, UnreadableOrMissingDateTakesThePrepareStart)
{
    PrepareDateSettings s;
    s.zone = QTimeZone("Asia/Kolkata");
    s.prepareStart = QDateTime(QDate(2025, 5, 5), QTime(5, 5));
    PrepareDates dates(s);
    // An empty text, a non-date and an impossible day and month all fail to parse.
    for (const char *text : {"", "not a date", "32/13/2024"})
        EXPECT_EQ(dates.forItem(QString::fromUtf8(text)).modified, s.prepareStart) << text;
}

TEST(PrepareDates, ATimeTheZoneSkipsTakesThePrepareStart)
{
    PrepareDateSettings s;
    s.zone = QTimeZone("America/New_York");
    s.prepareStart = QDateTime(QDate(2025, 5, 5), QTime(5, 5));
    PrepareDates dates(s);
    // Asked in turn, as a walk asks: each answer is the item's own.
    const QString before = itemDate(QDateTime(QDate(2024, 3, 10), QTime(1, 30)));
    // 02:30 does not exist on that New York day, because clocks jump from 02:00 to 03:00. The
    // times around it convert as 01:30-5 = 06:30 and 03:30-4 = 07:30.
    const QString skipped = itemDate(QDateTime(QDate(2024, 3, 10), QTime(2, 30)));
    const QString after = itemDate(QDateTime(QDate(2024, 3, 10), QTime(3, 30)));
    EXPECT_EQ(asFields(dates.forItem(before).modified), fields(2024, 3, 10, 6, 30));
    EXPECT_EQ(dates.forItem(skipped).modified, s.prepareStart);
    EXPECT_EQ(asFields(dates.forItem(after).modified), fields(2024, 3, 10, 7, 30));
    // Asking again, and out of order, gives the same answers, so no call is affected by the one
    // before.
    EXPECT_EQ(asFields(dates.forItem(after).created), fields(2024, 3, 10, 7, 30));
    EXPECT_EQ(asFields(dates.forItem(before).accessed), fields(2024, 3, 10, 6, 30));
}

TEST(PrepareDates, CompilationAndCustomDates)
{
    PrepareDateSettings s;
    s.zone = QTimeZone("America/New_York");
    s.compilation = QDateTime(QDate(2024, 1, 15), QTime(10, 0));
    s.customCreated = QDateTime(QDate(2020, 1, 1), QTime(1, 1));
    s.customModified = QDateTime(QDate(2020, 2, 2), QTime(2, 2));
    s.customAccessed = QDateTime(QDate(2020, 3, 3), QTime(3, 3));

    // Mode 1 gives every item the compilation date, whatever its own text says: 10:00 in January
    // in New York is 15:00.
    s.dateMode = 1;
    EXPECT_EQ(asFields(PrepareDates(s).forItem(QStringLiteral("x")).accessed), fields(2024, 1, 15, 15, 0));
    EXPECT_EQ(asFields(PrepareDates(s).forItem(QString()).created), fields(2024, 1, 15, 15, 0));

    // The custom dates are wall-clock times of the zone too.
    s.dateMode = 2;
    // Mode 2 ignores the item's date. All three custom dates fall before daylight time starts, so
    // each is offset by 5 hours.
    const ItemTimes t = PrepareDates(s).forItem(itemDate(QDateTime::currentDateTime()));
    EXPECT_EQ(asFields(t.created), fields(2020, 1, 1, 6, 1));
    EXPECT_EQ(asFields(t.modified), fields(2020, 2, 2, 7, 2));
    EXPECT_EQ(asFields(t.accessed), fields(2020, 3, 3, 8, 3));
}

} // namespace
