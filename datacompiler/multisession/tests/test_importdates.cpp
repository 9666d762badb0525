// Dates of items read from an earlier session: moved from UTC to local time
// east and west of UTC alike, the inverse of the prepare walk's shift, for
// every file system.
#include <gtest/gtest.h>

#include "datacompiler/multisession/importdates.h"
#include "common/prepare/preparedates.h"

namespace {

QDateTime At(int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC);
}

} // namespace

TEST(ImportDates, RecordedUtcBecomesLocalTimeInEveryZone)
{
    struct Case
    {
        const char *zone;
        QDateTime recorded;
        QDateTime shown;
    } cases[] = {
        {"America/New_York", At(2026, 1, 15, 12, 30), At(2026, 1, 15, 7, 30)}, // standard time
        {"America/New_York", At(2026, 7, 15, 12, 30), At(2026, 7, 15, 8, 30)}, // daylight-saving time
        {"America/New_York", At(2026, 1, 1, 3, 0), At(2025, 12, 31, 22, 0)},   // across the year
        {"Europe/Berlin", At(2026, 7, 15, 10, 30), At(2026, 7, 15, 12, 30)},
        {"Europe/Berlin", At(2026, 1, 15, 11, 30), At(2026, 1, 15, 12, 30)},
        {"Asia/Kolkata", At(2026, 7, 15, 7, 0), At(2026, 7, 15, 12, 30)},      // half-hour east
        {"America/St_Johns", At(2026, 1, 15, 12, 0), At(2026, 1, 15, 8, 30)},  // half-hour west
        {"Asia/Tokyo", At(2026, 12, 31, 20, 0), At(2027, 1, 1, 5, 0)},         // across the year, east
        {"UTC", At(2026, 7, 15, 12, 30), At(2026, 7, 15, 12, 30)},
    };
    for (const Case &c : cases) {
        const QDateTime shown = ImportDates(QTimeZone(c.zone)).Shift(c.recorded);
        EXPECT_EQ(shown, c.shown) << c.zone << ' ' << c.recorded.toString(Qt::ISODate).toStdString();
    }
}

TEST(ImportDates, ImportedDateIsWrittenBackUnchanged)
{
    // An item imported and burned again keeps the time its file had.
    for (const char *zone : {"Europe/Berlin", "Asia/Kolkata", "America/Los_Angeles", "Australia/Adelaide"}) {
        const QTimeZone tz(zone);
        for (const QDateTime &recorded : {At(2026, 3, 1, 9, 15), At(2026, 8, 20, 23, 45)}) {
            const QDateTime shown = ImportDates(tz).Shift(recorded);
            const QDateTime local(shown.date(), shown.time());
            EXPECT_EQ(PrepareDates::toUtcFields(local, tz), recorded) << zone;
        }
    }
}
