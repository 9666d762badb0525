// The track list's pure rules as tables: times, labels, the length meter,
// moves, drops and sorts.
#include <gtest/gtest.h>

#include "audiocompiler/tracklist/trackorder.h"
#include "audiocompiler/tracklist/tracktexts.h"

using namespace TrackTexts;
using TrackOrder::Order;

TEST(TrackTexts, TimesHaveNoHourField)
{
    const struct { long long seconds; const char *time; const char *minutes; } cases[] = {
        {0, "00:00", "0"}, {59, "00:59", "0"}, {61, "01:01", "1"}, {3600, "60:00", "60"},
        {7500, "125:00", "125"}, {-5, "00:00", "0"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FormatTrackTime(c.seconds), QString::fromLatin1(c.time)) << c.seconds;
        if (c.seconds >= 0) {
            EXPECT_EQ(FormatWholeMinutes(c.seconds), QString::fromLatin1(c.minutes)) << c.seconds;
        }
    }
}

TEST(TrackTexts, NumberLabelsAndClipboardLines)
{
    const struct { int pos; const char *performer, *title, *label, *clip; } cases[] = {
        {1, "X", "Y", "01. X - Y", "01. X-Y"},
        {1, "X", "", "01. X - ", "01. b.wav"},
        {2, "", "Song", "02. Song", "02. b.wav"},
        {3, "", "", "03", "03. b.wav"},
        {12, "Artist ", "Song", "12. Artist  - Song", "12. Artist -Song"},
        {100, "", "", "100", "100. b.wav"},
    };
    for (const auto &c : cases) {
        const QString performer = QString::fromUtf8(c.performer), title = QString::fromUtf8(c.title);
        EXPECT_EQ(NumberLabel(c.pos, performer, title), QString::fromUtf8(c.label));
        EXPECT_EQ(ClipboardLine(c.pos, performer, title, QStringLiteral("b.wav")), QString::fromUtf8(c.clip));
    }
}

TEST(TrackTexts, MeterComparesTracksAndPausesWithTheDisc)
{
    const struct {
        long long total; int disc; bool fits; int percent; const char *free;
    } cases[] = {
        {0, 1, true, 0, "80 min available"},
        {4800 - 59, 1, true, 98, "0 min available"},   // 59 s of room
        {4800, 1, false, 100, "0 min required"},      // exactly full
        {2 * 2400 + 2 * 2, 1, false, 100, "0 min required"}, // 4,804 s: 4 s too long
        {4804, 2, true, 88, "9 min available"},       // the same on 90 minutes
        {4440, 0, false, 100, "0 min required"},
        {4500, 0, false, 100, "1 min required"},
        {3000, 7, true, 62, "30 min available"},      // an unknown row counts 80 minutes
    };
    for (const auto &c : cases) {
        const Meter m = Measure(c.total, 2, c.disc, MeterTexts{});
        EXPECT_EQ(m.fits, c.fits) << c.total;
        EXPECT_EQ(m.percent, c.percent) << c.total;
        EXPECT_EQ(m.hint, QString::number(c.percent) + QLatin1Char('%'));
        EXPECT_EQ(m.freeText, QString::fromLatin1(c.free)) << c.total;
    }
    EXPECT_EQ(Measure(754, 3, 1, MeterTexts{}).totalText, QStringLiteral("Total time: 12:34 (Tracks: 3) "));
}

TEST(TrackTexts, SecondsOfHandEditedTextsCountZero)
{
    EXPECT_EQ(SecondsOf(QStringLiteral("42")), 42);
    for (const char *bad : {"", " ", "x", "-3", "2.5"})
        EXPECT_EQ(SecondsOf(QString::fromLatin1(bad)), 0) << bad;
}

namespace {

std::vector<bool> Sel(const char *marks)
{
    std::vector<bool> s;
    for (const char *p = marks; *p; ++p)
        s.push_back(*p == 'x');
    return s;
}

} // namespace

TEST(TrackOrder, MovesKeepBlocksAndStopAtTheEnds)
{
    const struct { const char *sel; bool up; Order order; } cases[] = {
        {".xx.", true, {1, 2, 0, 3}},   // rows 2 and 3 become rows 1 and 2
        {".xx.", false, {0, 3, 1, 2}},
        {"x...", true, {0, 1, 2, 3}},   // the first row cannot go up
        {"...x", false, {0, 1, 2, 3}},
        {".x.x", true, {1, 0, 3, 2}},
        {"x.x.", false, {1, 0, 3, 2}},
        {"....", true, {0, 1, 2, 3}},
        {"", true, {}},
    };
    for (const auto &c : cases) {
        const Order order = c.up ? TrackOrder::MoveUp(Sel(c.sel)) : TrackOrder::MoveDown(Sel(c.sel));
        EXPECT_EQ(order, c.order) << c.sel << (c.up ? " up" : " down");
    }
    EXPECT_EQ(TrackOrder::Reordered(Sel(".xx."), {1, 2, 0, 3}), Sel("xx.."));
}

TEST(TrackOrder, DropsMoveEverySelectedRowOnce)
{
    const struct { const char *sel; int target; Order order; } cases[] = {
        {"xx...", -1, {2, 3, 4, 0, 1}},   // rows 1 and 2 below the last row
        {"xx...", 5, {2, 3, 4, 0, 1}},
        {"...xx", 0, {3, 4, 0, 1, 2}},
        {".x.x.", 2, {0, 1, 3, 2, 4}},
        {".xx..", 1, {0, 1, 2, 3, 4}},    // a target among the moved rows
        {"..xxx", 3, {0, 1, 2, 3, 4}},
        {".....", 2, {0, 1, 2, 3, 4}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TrackOrder::DropBefore(Sel(c.sel), c.target), c.order) << c.sel << ' ' << c.target;
}

TEST(TrackOrder, SortsByNameLengthAndPath)
{
    const std::vector<TrackOrder::Keys> rows{
        {QStringLiteral("b.mp3"), 300, QStringLiteral("/z/b.mp3")},
        {QStringLiteral("A.wav"), 100, QStringLiteral("/y/A.wav")},
        {QStringLiteral("c.ogg"), 200, QStringLiteral("/x/c.ogg")},
        {QStringLiteral("a.flac"), 100, QStringLiteral("/w/a.flac")},
    };
    const struct { int column; bool descending; Order order; } cases[] = {
        {0, false, {3, 1, 0, 2}},  // without regard to case: "a.flac" < "A.wav" < "b.mp3"
        {0, true, {2, 0, 1, 3}},
        {2, false, {1, 3, 2, 0}},  // equal lengths keep their order
        {2, true, {0, 2, 1, 3}},
        {3, false, {3, 2, 1, 0}},
        {1, false, {0, 1, 2, 3}},  // the number label does not sort
    };
    for (const auto &c : cases)
        EXPECT_EQ(TrackOrder::SortBy(rows, c.column, c.descending), c.order) << c.column << c.descending;
}

TEST(TrackOrder, ColumnClicksTurnTheDirection)
{
    TrackOrder::SortState s;
    const struct { int column; bool sorts; int after; bool descending; } clicks[] = {
        {0, true, 0, true},   // the first click on the title sorts descending
        {0, true, 0, false},
        {2, true, 2, false},  // another column starts ascending
        {2, true, 2, true},
        {1, false, 2, true},  // the number label leaves the state alone
        {3, true, 3, false},
    };
    for (const auto &c : clicks) {
        EXPECT_EQ(TrackOrder::ClickColumn(s, c.column), c.sorts);
        EXPECT_EQ(s.column, c.after);
        EXPECT_EQ(s.descending, c.descending);
    }
}
