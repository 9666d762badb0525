// The prepare walk against the engine's project: names per file system,
// unique names within each folder, priorities, hidden flags, dates, the
// error lines and the 100-error stop, imported items, failing folders.
#include <gtest/gtest.h>

#include "common/prepare/preparewalk.h"
#include "preparefixture.h"

namespace {

struct LogLine
{
    QString text;
    quint32 color;
};

class PrepareWalkTest : public PrepareFixture
{
protected:
    // Builds settings from doc.root() and replaces any earlier walk held in m_walk, so the
    // returned reference is valid only until the next call. The fixed compilation date and custom
    // dates differ from each other and from start, so DatesFollowTheDatesSetting can tell which
    // one each date mode picked.
    PrepareWalk &walk(int maxChars, int dateMode = 0, const char *zone = "UTC")
    {
        PrepareWalkSettings s;
        s.root = doc.root();
        s.maxChars = maxChars;
        s.dates.dateMode = dateMode;
        s.dates.zone = QTimeZone(zone);
        s.dates.prepareStart = start;
        s.dates.compilation = QDateTime(QDate(2023, 6, 1), QTime(12, 0));
        s.dates.customCreated = QDateTime(QDate(2001, 1, 1), QTime(1, 1));
        s.dates.customModified = QDateTime(QDate(2002, 2, 2), QTime(2, 2));
        s.dates.customAccessed = QDateTime(QDate(2003, 3, 3), QTime(3, 3));
        // Each call of the callback appends one LogLine. cancel goes in by pointer, so setting it
        // before AddNodes (CancelStopsBeforeTheNextElement) is seen by the walk.
        m_walk = std::make_unique<PrepareWalk>(
            sdk, std::move(s), [this](const QString &line, quint32 color) { log.push_back({line, color}); }, &cancel);
        return *m_walk;
    }

    // Used as the prepare start, which date mode 0 gives to items without a date of their own.
    QDateTime start = QDateTime(QDate(2024, 4, 4), QTime(4, 4, 4));
    std::vector<LogLine> log;
    std::atomic<bool> cancel{false};
    std::unique_ptr<PrepareWalk> m_walk;
};

// At 12 characters names are uppercased and spaces become underscores. "Annual report.docx" keeps
// 7 stem characters before ".DOCX" ("ANNUAL_"). The next two cut to the same stem, so their last
// stem character becomes 2 and then 3. The option tuples set the priority ("75" gives UserParam
// 75) and the hidden flag.
TEST_F(PrepareWalkTest, IsoLevel1NamesAndTheirProperties)
{
    const QString src = source(QStringLiteral("a.txt"));
    file(doc.root(), QStringLiteral("Read me.txt"), src);
    ItemNode photos = folder(doc.root(), QStringLiteral("My Photos"));
    file(photos, QStringLiteral("Annual report.docx"), src, {"75", true, {}});
    file(photos, QStringLiteral("Annual summary.docx"), src, {"100", false, {}});
    file(photos, QStringLiteral("Annual budget.docx"), src);

    PrepareWalk &w = walk(12);
    w.AddNodes(doc.root());
    EXPECT_EQ(w.errors(), 0);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(w.filesWalked(), 4);
    EXPECT_EQ(names(QStringLiteral("\\")), (QStringList{QStringLiteral("READ_ME.TXT"), QStringLiteral("MY_PHOTOS")}));
    EXPECT_EQ(names(QStringLiteral("\\My_Photos")),
              (QStringList{QStringLiteral("ANNUAL_.DOCX"), QStringLiteral("ANNUAL2.DOCX"), QStringLiteral("ANNUAL3.DOCX")}));
    const auto first = entry(QStringLiteral("\\MY_PHOTOS\\ANNUAL_.DOCX"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->UserParam, 75);
    EXPECT_TRUE(first->Attrib.testFlag(ftHidden));
    EXPECT_EQ(entry(QStringLiteral("\\MY_PHOTOS\\ANNUAL2.DOCX"))->UserParam, 100);
    EXPECT_EQ(entry(QStringLiteral("\\MY_PHOTOS\\ANNUAL3.DOCX"))->UserParam, 0);
    EXPECT_FALSE(entry(QStringLiteral("\\MY_PHOTOS\\ANNUAL3.DOCX"))->Attrib.testFlag(ftHidden));
}

// At 31 characters ".TEXT" leaves 26 for the stem: "A_VERY_LONG_NAME_FOR_LEVEL". The second name
// cuts to the same stem, so its 26th character is replaced by 2.
TEST_F(PrepareWalkTest, IsoLevel2CutsAt31)
{
    const QString src = source(QStringLiteral("a.txt"));
    file(doc.root(), QStringLiteral("a very long name for level two.text"), src);
    file(doc.root(), QStringLiteral("a very long name for level two, again.text"), src);
    walk(31).AddNodes(doc.root());
    EXPECT_EQ(names(QStringLiteral("\\")),
              (QStringList{QStringLiteral("A_VERY_LONG_NAME_FOR_LEVEL.TEXT"), QStringLiteral("A_VERY_LONG_NAME_FOR_LEVE2.TEXT")}));
}

// At 127 characters case and spaces are kept and short names pass unchanged. The 134-character
// name is cut to 123 'n' plus ".txt". The third name, after toLower, equals the second exactly, so
// it is numbered: 122 'n', then 2, then ".txt".
TEST_F(PrepareWalkTest, UdfKeepsCaseAndCutsOnlyLongNames)
{
    const QString src = source(QStringLiteral("a.txt"));
    const QString longName = QString(130, QLatin1Char('n')) + QStringLiteral(".txt");
    file(doc.root(), QStringLiteral("Short Name.txt"), src);
    file(doc.root(), longName, src);
    file(doc.root(), longName.toUpper().replace(QStringLiteral(".TXT"), QStringLiteral(".txt")).toLower(), src);
    walk(127).AddNodes(doc.root());
    const QStringList got = names(QStringLiteral("\\"));
    ASSERT_EQ(got.size(), 3);
    EXPECT_EQ(got[0], QStringLiteral("Short Name.txt"));
    EXPECT_EQ(got[1], QString(123, QLatin1Char('n')) + QStringLiteral(".txt"));
    EXPECT_EQ(got[2], QString(122, QLatin1Char('n')) + QStringLiteral("2.txt"));
}

// Numbering is kept per folder. "Sub" gets its own "DOCUMENT.TXT", and "Document two.txt" still
// clashes with the root's first file. It becomes DOCUMEN2.TXT even though the sub-folder was added
// between the two.
TEST_F(PrepareWalkTest, CutNamesStayUniqueAcrossASubFolderInBetween)
{
    const QString src = source(QStringLiteral("a.txt"));
    file(doc.root(), QStringLiteral("Document one.txt"), src);
    ItemNode sub = folder(doc.root(), QStringLiteral("Sub"));
    file(sub, QStringLiteral("Document one.txt"), src); // another folder: its own names
    file(doc.root(), QStringLiteral("Document two.txt"), src);
    walk(12).AddNodes(doc.root());
    EXPECT_EQ(names(QStringLiteral("\\")),
              (QStringList{QStringLiteral("DOCUMENT.TXT"), QStringLiteral("SUB"), QStringLiteral("DOCUMEN2.TXT")}));
    EXPECT_EQ(names(QStringLiteral("\\SUB")), QStringList{QStringLiteral("DOCUMENT.TXT")});
}

TEST_F(PrepareWalkTest, NamesThatDifferOnlyInCaseStayTwoEntries)
{
    // A Linux folder holds such pairs. Where the walk keeps names they stay
    // as they are; where the ISO rules spell both alike the second is
    // numbered, and each folder's items go into the folder made for it.
    const QString four = source(QStringLiteral("four"), 4);
    // The sizes 4 and 11 mark which source each entry came from, so the test can check that no
    // file or folder content went to its case twin.
    const QString eleven = source(QStringLiteral("eleven"), 11);
    file(doc.root(), QStringLiteral("same name.mp3"), four);
    file(doc.root(), QStringLiteral("Same Name.MP3"), eleven);
    file(folder(doc.root(), QStringLiteral("x y")), QStringLiteral("song.mp3"), four);
    file(folder(doc.root(), QStringLiteral("X-Y")), QStringLiteral("song.mp3"), eleven);
    struct Row
    {
        int maxChars;
        const char *lowerFile, *upperFile, *lowerFolder, *upperFolder, *song;
    };
    // At 127 and 64 names stay as given. At 31, "X-Y" spells like "X_Y" and becomes "X_2" with its
    // last character replaced. At 12, "same name.mp3" is 13 characters long, so the stem is cut to
    // 8 ("SAME_NAM") before numbering.
    const Row rows[] = {
        {127, "same name.mp3", "Same Name.MP3", "x y", "X-Y", "song.mp3"},
        {64, "same name.mp3", "Same Name.MP3", "x y", "X-Y", "song.mp3"},
        {31, "SAME_NAME.MP3", "SAME_NAM2.MP3", "X_Y", "X_2", "SONG.MP3"},
        {12, "SAME_NAM.MP3", "SAME_NA2.MP3", "X_Y", "X_2", "SONG.MP3"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.maxChars);
        // Each row starts from an empty engine project. walk() also discards the previous walk.
        sdk.ClearAll();
        PrepareWalk &w = walk(row.maxChars);
        w.AddNodes(doc.root());
        EXPECT_EQ(w.errors(), 0);
        const auto sizeAt = [&](const QString &path) {
            const auto e = entry(path);
            return e ? e->FileSize : -1;
        };
        const QString lowerFolder = QStringLiteral("\\") + QString::fromUtf8(row.lowerFolder);
        const QString upperFolder = QStringLiteral("\\") + QString::fromUtf8(row.upperFolder);
        // Two files and two folders, none merged.
        EXPECT_EQ(names(QStringLiteral("\\")).size(), 4) << names(QStringLiteral("\\")).join(u'|').toStdString();
        EXPECT_EQ(sizeAt(QStringLiteral("\\") + QString::fromUtf8(row.lowerFile)), 4);
        EXPECT_EQ(sizeAt(QStringLiteral("\\") + QString::fromUtf8(row.upperFile)), 11);
        EXPECT_EQ(sizeAt(lowerFolder + QStringLiteral("\\") + QString::fromUtf8(row.song)), 4);
        EXPECT_EQ(sizeAt(upperFolder + QStringLiteral("\\") + QString::fromUtf8(row.song)), 11);
    }
}

TEST_F(PrepareWalkTest, DatesFollowTheDatesSetting)
{
    const QString src = source(QStringLiteral("a.txt"));
    const QDateTime local(QDate(2024, 7, 15), QTime(10, 0));
    file(doc.root(), QStringLiteral("dated.txt"), src, {"0", false, local});
    file(doc.root(), QStringLiteral("undated.txt"), src);
    folder(doc.root(), QStringLiteral("folder"), {"0", true, local});

    // Every disc gets UTC: New York is 4 hours behind in summer, 5 in winter.
    struct Row { int mode; QDateTime dated; QDateTime undated; };
    // Mode 0: the item's own New York date, 10:00 in July, is 14:00 UTC, and undated items get the
    // prepare start. Mode 1: the compilation date, 12:00 in June, gives 16:00 to all items. Mode
    // 2: the custom modified date, 02:02 in February at 5 hours behind, gives 07:02. The folder
    // follows the same rule as the dated file.
    const Row rows[] = {
        {0, QDateTime(QDate(2024, 7, 15), QTime(14, 0)), start.toUTC()},
        {1, QDateTime(QDate(2023, 6, 1), QTime(16, 0)), QDateTime(QDate(2023, 6, 1), QTime(16, 0))},
        {2, QDateTime(QDate(2002, 2, 2), QTime(7, 2)), QDateTime(QDate(2002, 2, 2), QTime(7, 2))},
    };
    for (const Row &row : rows) {
        sdk.ClearAll();
        walk(127, row.mode, "America/New_York").AddNodes(doc.root());
        // Rebuilds the expected value from its date and time fields taken as UTC. This matches the
        // disc entry's wall-clock fields, whatever the zone of row.dated.
        auto fieldsOf = [](const QDateTime &d) { return QDateTime(d.date(), d.time(), Qt::UTC); };
        EXPECT_EQ(entry(QStringLiteral("\\dated.txt"))->DateTime, fieldsOf(row.dated)) << row.mode;
        EXPECT_EQ(entry(QStringLiteral("\\undated.txt"))->DateTime, fieldsOf(row.undated)) << row.mode;
        const auto dir = entry(QStringLiteral("\\folder"));
        ASSERT_TRUE(dir);
        EXPECT_EQ(dir->DateTime, fieldsOf(row.dated));
        EXPECT_TRUE(dir->Attrib.testFlag(ftHidden));
        EXPECT_TRUE(dir->Attrib.testFlag(ftDirectory));
    }
}

// The walk stops at the 101st error, so missing101 to missing104 and good.txt are never reached.
// That is why filesWalked equals the error count and good.txt is absent.
TEST_F(PrepareWalkTest, ErrorLinesAndTheStopAfter101Errors)
{
    const QString src = source(QStringLiteral("a.txt"));
    for (int i = 0; i < 105; ++i)
        file(doc.root(), QStringLiteral("f%1.txt").arg(i), dir.filePath(QStringLiteral("missing%1").arg(i)));
    file(doc.root(), QStringLiteral("good.txt"), src);
    PrepareWalk &w = walk(127);
    w.AddNodes(doc.root());
    EXPECT_EQ(w.errors(), 101);
    EXPECT_EQ(w.filesWalked(), 101);
    ASSERT_EQ(log.size(), 101u);
    for (const LogLine &line : log) {
        EXPECT_EQ(line.color, 0x0000FFu);
        EXPECT_TRUE(line.text.startsWith(QStringLiteral("(Error "))) << line.text.toStdString();
        EXPECT_TRUE(line.text.contains(QStringLiteral(") Cannot add file ") + dir.filePath(QStringLiteral("missing"))));
    }
    EXPECT_TRUE(log.back().text.endsWith(QStringLiteral("missing100")));
    EXPECT_FALSE(entry(QStringLiteral("\\good.txt")));
}

// The folder name containing '/' fails, so inside.txt has no folder to go into and also fails. The
// third log line is the folder's path, and it is not counted: errors() is 2 while the log has 3
// lines.
TEST_F(PrepareWalkTest, FailedFolderIsStillWalkedInto)
{
    const QString src = source(QStringLiteral("a.txt"));
    ItemNode bad = folder(doc.root(), QStringLiteral("bad/name"));
    file(bad, QStringLiteral("inside.txt"), src);
    PrepareWalk &w = walk(127);
    w.AddNodes(doc.root());
    EXPECT_EQ(w.errors(), 2);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_TRUE(log[0].text.contains(QStringLiteral(") Cannot add folder bad/name")));
    EXPECT_TRUE(log[1].text.startsWith(QStringLiteral("(Error 9) Cannot add file ") + src));
    EXPECT_EQ(log[2].text, QStringLiteral("\\bad/name"));
}

// A fourth option field of "m" marks an imported item. Such files are walked (filesWalked counts
// all 3) but not added, and they add no error. Only broken.txt errors. Imported folders are still
// created.
TEST_F(PrepareWalkTest, ImportedFilesAreNotAddedAndNotBlamedForEarlierErrors)
{
    const QString src = source(QStringLiteral("a.txt"));
    file(doc.root(), QStringLiteral("broken.txt"), dir.filePath(QStringLiteral("gone")));
    file(doc.root(), QStringLiteral("old.txt"), src, {"0", false, {}, "m"});
    ItemNode old = folder(doc.root(), QStringLiteral("olddir"), {"0", false, {}, "m"});
    file(old, QStringLiteral("older.txt"), src, {"0", false, {}, "m"});
    PrepareWalk &w = walk(127);
    w.AddNodes(doc.root());
    EXPECT_EQ(w.errors(), 1);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(names(QStringLiteral("\\")), QStringList{QStringLiteral("olddir")}); // folders are always created
    EXPECT_TRUE(names(QStringLiteral("\\olddir")).isEmpty());
    EXPECT_EQ(w.filesWalked(), 3);
}

// With cancel already set, the walk stops before the first element: nothing is added and no error
// is counted.
TEST_F(PrepareWalkTest, CancelStopsBeforeTheNextElement)
{
    const QString src = source(QStringLiteral("a.txt"));
    file(doc.root(), QStringLiteral("one.txt"), src);
    cancel = true;
    PrepareWalk &w = walk(127);
    w.AddNodes(doc.root());
    EXPECT_TRUE(names(QStringLiteral("\\")).isEmpty());
    EXPECT_EQ(w.errors(), 0);
}

// Builds its own walk, without a cancel flag and with the log discarded. The entry must appear
// under the substitute's name, "Holiday video.mpg", not under the item's name.
TEST_F(PrepareWalkTest, SubstituteReplacesSourceAndName)
{
    const QString src = source(QStringLiteral("a.avi"));
    const QString converted = source(QStringLiteral("a.mpg"));
    file(doc.root(), QStringLiteral("Holiday video.avi"), src);
    PrepareWalkSettings s;
    s.root = doc.root();
    s.maxChars = 12;
    s.substitute = [&](const QString &source, const QString &itemName) -> std::optional<SubstitutedFile> {
        // The item's own name, not the one shortened to 12 characters.
        if (source == src && itemName == QStringLiteral("Holiday video.avi"))
            return SubstitutedFile{converted, QStringLiteral("Holiday video.mpg")};
        return std::nullopt;
    };
    PrepareWalk w(sdk, s, [](const QString &, quint32) {});
    w.AddNodes(doc.root());
    const auto e = entry(QStringLiteral("\\Holiday video.mpg"));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->FileSize, 100);
}

// The root's path is empty. Each level adds a backslash and the item's name as given, not
// shortened.
TEST_F(PrepareWalkTest, NodePaths)
{
    ItemNode a = folder(doc.root(), QStringLiteral("A"));
    ItemNode b = folder(a, QStringLiteral("B c"));
    EXPECT_EQ(PrepareWalk::GetNodePath(doc.root()), QString());
    EXPECT_EQ(PrepareWalk::GetNodePath(a), QStringLiteral("\\A"));
    EXPECT_EQ(PrepareWalk::GetNodePath(b), QStringLiteral("\\A\\B c"));
}

} // namespace
