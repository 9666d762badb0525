// Playlists in the media disc window: an M3U opened as a new MP3
// compilation, an M3U8 with names outside ASCII and a PLS dropped on it, the
// disc they make read back by isoinfo and 7-Zip; what a drop does by the
// compilation type and the number of files; the types Open offers.
#include <QTreeWidget>

#include "tests/support/testfiles.h"
#include "mediacompiler/vivarrow/tests/vivarrowfixture.h"

using namespace corvanth::engine;
using Seam::Script::runDialog;

namespace {

QString S(const char *text) { return QString::fromUtf8(text); }

QStringList Names(const QTreeWidget *list)
{
    QStringList names;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        names << list->topLevelItem(i)->text(0);
    names.sort();
    return names;
}

class VivarrowPlaylistTest : public VivarrowTest
{
protected:
    QString writeText(const QString &relative, const QByteArray &bytes)
    {
        return TestFiles::writeFile(source.filePath(relative), bytes);
    }

    // Drops `paths` on the file list and waits until it shows `count` rows.
    void drop(const QStringList &paths, int count)
    {
        runDialog(S("frm_Adding"));
        window->drop_List->Files = paths;
        Q_EMIT window->drop_List->Drop();
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->lw_Files->topLevelItemCount() == count; }, 10000))
            << Names(window->lw_Files).join(u'|').toStdString();
    }
};

TEST_F(VivarrowPlaylistTest, Mp3DiscFromAnM3uAnM3u8AndAPls)
{
    insert(MediumState::blank(mtcCD_R));
    for (const char *name : {"music/01 One.mp3", "music/sub/02 Two.mp3", "elsewhere/04 Four.mp3",
                             "music/\xc3\x89mile \xe2\x80\x93 Caf\xc3\xa9.mp3", "music/\xe6\x97\xa5\xe6\x9c\xac.mp3",
                             "music/05 Five.mp3", "music/sub/06 Six.mp3", "music/07 Seven.mp3"})
        makeFile(S(name), 3000);
    const QByteArray absolute = source.filePath(S("elsewhere/04 Four.mp3")).toUtf8();
    const QString m3u = writeText(S("music/list.m3u"), "#EXTM3U\r\n#EXTINF:123,Artist - One\r\n01 One.mp3\r\n"
                                                       "#EXTINF:5,Two\r\nsub/02 Two.mp3\r\nmissing.mp3\r\n\r\n"
                                                       + absolute + "\r\n");
    const QString m3u8 = writeText(S("music/names.m3u8"), "\xc3\x89mile \xe2\x80\x93 Caf\xc3\xa9.mp3\n"
                                                          "\xe6\x97\xa5\xe6\x9c\xac.mp3\n");
    const QString pls = writeText(S("music/more.pls"), "[playlist]\nFile1=05 Five.mp3\nTitle1=Five\n"
                                                       "File2=sub/06 Six.mp3\nFile3=07 Seven.mp3\n"
                                                       "NumberOfEntries=2\nVersion=2\n");
    Tfrm_Main &w = start(S("mp3"));
    // Open takes the playlist as a new compilation of its files.
    Seam::Script::answerFileDialog(S("dlg_LoadFileList"), {m3u});
    runDialog(S("frm_Adding"));
    w.LoadFileList1Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.lw_Files->topLevelItemCount() == 3; }, 10000))
        << Names(w.lw_Files).join(u'|').toStdString();
    EXPECT_EQ(Names(w.lw_Files), QStringList({S("01 One.mp3"), S("02 Two.mp3"), S("04 Four.mp3")}));
    // Dropped alone, each adds its files to the folder shown.
    drop({m3u8}, 5);
    drop({pls}, 7);
    EXPECT_FALSE(Names(w.lw_Files).contains(S("07 Seven.mp3")));
    burn();
    ASSERT_TRUE(log().contains(S("Burn process completed successfully"))) << log().toStdString();

    // isoinfo knows no UTF-8 output: it reads the ASCII names, 7-Zip all.
    const QString joliet = RunTool(S("isoinfo"), {S("-i"), image(), S("-J"), S("-f")});
    EXPECT_EQ(joliet.split(u'\n', Qt::SkipEmptyParts).size(), 7) << joliet.toStdString();
    for (const char *name : {"/01 One.mp3", "/02 Two.mp3", "/04 Four.mp3", "/05 Five.mp3", "/06 Six.mp3"})
        EXPECT_TRUE(joliet.contains(S(name))) << name << "\n" << joliet.toStdString();
    // ISO level 1 beside it: 8.3 names only.
    const QString plain = RunTool(S("isoinfo"), {S("-i"), image(), S("-f")});
    EXPECT_EQ(plain.split(u'\n', Qt::SkipEmptyParts).size(), 7) << plain.toStdString();
    for (const QString &path : plain.split(u'\n', Qt::SkipEmptyParts))
        EXPECT_LE(path.section(u'/', -1).section(u';', 0, 0).size(), 12) << path.toStdString();
    const QString listing = RunTool(S("7z"), {S("l"), S("-sccUTF-8"), image()});
    EXPECT_TRUE(listing.contains(S("\xe6\x97\xa5\xe6\x9c\xac.mp3"))) << listing.toStdString();
    EXPECT_TRUE(listing.contains(S("\xc3\x89mile \xe2\x80\x93 Caf\xc3\xa9.mp3"))) << listing.toStdString();
    EXPECT_TRUE(listing.contains(S("7 files"))) << listing.toStdString();
}

TEST_F(VivarrowPlaylistTest, WhatADropDoesByTypeAndCount)
{
    makeFile(S("a.mp3"), 100);
    makeFile(S("b.mp3"), 100);
    const QString one = writeText(S("one.m3u"), "a.mp3\nb.mp3\n");
    const QString two = writeText(S("two.PLS"), "[playlist]\nNumberOfEntries=1\nFile1=a.mp3\n");
    struct Case
    {
        const char *type;
        QStringList dropped;
        QStringList rows;
    };
    const Case cases[] = {
        {"mp3", {one}, {S("a.mp3"), S("b.mp3")}},
        {"mp3", {two}, {S("a.mp3")}},
        // Two playlists, or a playlist in another type, are files to add.
        {"mp3", {one, two}, {S("one.m3u"), S("two.PLS")}},
        {"dvd", {one}, {S("one.m3u")}},
        {"avchd", {one}, {S("one.m3u")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        Tfrm_Main &w = start(S(c.type));
        drop(c.dropped, int(c.rows.size()));
        EXPECT_EQ(Names(w.lw_Files), c.rows);
        EXPECT_TRUE(w.close());
        EXPECT_TRUE(closedAndFreed());
    }
}

TEST_F(VivarrowPlaylistTest, OpenOffersPlaylistsWhereTheTypeTakesThem)
{
    const QString lists = S("Corvanth File List (*.cvfl)");
    const QString playlists = S(";;M3U Playlist (*.m3u);;PLS Playlist (*.pls);;M3U8 Playlist (*.m3u8)");
    const struct { const char *type; QString filter; } cases[] = {
        {"mp3", lists + playlists}, {"bd", lists + playlists}, {"dvd", lists}, {"avchd", lists},
    };
    for (const auto &c : cases) {
        Tfrm_Main &w = start(S(c.type));
        EXPECT_EQ(w.OpenListFilter(), c.filter) << c.type;
        EXPECT_TRUE(w.close());
        EXPECT_TRUE(closedAndFreed());
    }
    // A playlist that is gone adds nothing and asks nothing.
    Tfrm_Main &w = start(S("mp3"));
    w.LoadPlayList(source.filePath(S("gone.m3u")));
    QTest::qWait(300);
    EXPECT_EQ(w.lw_Files->topLevelItemCount(), 0);
}

// A dropped playlist that is no text (UTF-32, whose mark starts as
// UTF-16's) says so, and adds nothing with NULs in its name.
TEST_F(VivarrowPlaylistTest, APlaylistThatIsNoTextSaysSo)
{
    makeFile(S("a.mp3"), 100);
    QByteArray utf32("\xFF\xFE\x00\x00", 4);
    for (const char c : source.filePath(S("a.mp3\n")).toUtf8())
        utf32 += QByteArray(1, c) + QByteArray(3, '\0');
    const QString list = writeText(S("wide.m3u"), utf32);
    Tfrm_Main &w = start(S("mp3"));
    Seam::Script::expectMessage(S("its text holds NUL characters: it is no playlist"), QMessageBox::Ok);
    w.drop_List->Files = {list};
    Q_EMIT w.drop_List->Drop();
    QTest::qWait(300);
    EXPECT_EQ(w.lw_Files->topLevelItemCount(), 0);
    ASSERT_EQ(Seam::Script::messages().size(), 1u);
    EXPECT_TRUE(Seam::Script::messages().front().text.contains(list));
}

} // namespace
