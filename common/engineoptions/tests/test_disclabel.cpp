// Disc names from the template.
#include <QLineEdit>
#include <gtest/gtest.h>

#include <algorithm>

#include "common/engineoptions/disclabel.h"

namespace {

// 3 Feb 2025 at 09:05:59; the seconds never reach "%time%", which yields "0905".
const QDateTime Morning(QDate(2025, 2, 3), QTime(9, 5, 59));

TEST(DiscLabel, ExpandsEveryPlaceholder)
{
    struct Row { const char *tmpl; const char *disc; const char *expected; };
    // "202525" holds only because the long year is replaced before "%yy%"; the empty disc number
    // makes "%DISC%" vanish.
    const Row rows[] = {
        {"%time%_%dd%%mm%%yyyy%", "1", "0905_03022025"},
        {"Backup", "2", "Backup"},
        {"%YYYY%-%Mm%-%DD% %TIME%", "1", "2025-02-03 0905"},
        {"%yy%%yy%/%disc%", "3", "2525/3"},
        {"%DISC%", "", ""},
        {"%yyyy%%yy%", "1", "202525"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(DiscLabel::Expand(QString::fromUtf8(row.tmpl), Morning, QString::fromUtf8(row.disc)),
                  QString::fromUtf8(row.expected))
            << row.tmpl;
}

TEST(DiscLabel, OneMomentAcrossMidnight)
{
    // A clock that passes midnight between two reads: a name made from more
    // than one read would mix the old year's date with the new day's time.
    const QDateTime moments[] = {QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 999)),
                                 QDateTime(QDate(2025, 1, 1), QTime(0, 0))};
    int reads = 0;
    // Counts reads: the first gives 23:59:59.999 on 31 December, every later read gives midnight
    // of the new year.
    auto clock = [&] { return moments[std::min(reads++, 1)]; };
    QString last;
    DiscLabel::Prepare(QStringLiteral("%dd%.%mm%.%yyyy% %time% %yy%"), QStringLiteral("1"), last, nullptr, clock);
    // A single read means every part, "%yy%" as "24" included, came from the 31 December moment.
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(last, QStringLiteral("31.12.2024 2359 24"));
}

TEST(DiscLabel, PrepareStoresTheNameBeforeTheBoxSeesIt)
{
    QLineEdit box;
    QString last;
    QString seenByHandler = QStringLiteral("unset");
    // Copies last at the instant the box text changes, which proves Prepare assigns last before
    // setText.
    QObject::connect(&box, &QLineEdit::textChanged, [&] { seenByHandler = last; });
    DiscLabel::Prepare(QStringLiteral("Copy %disc%"), QStringLiteral("2"), last, &box);
    EXPECT_EQ(last, QStringLiteral("Copy 2"));
    EXPECT_EQ(box.text(), QStringLiteral("Copy 2"));
    EXPECT_EQ(seenByHandler, QStringLiteral("Copy 2"));
}

} // namespace
