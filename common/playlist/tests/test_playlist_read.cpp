// Playlists and CUE sheets in the forms real players and rippers write,
// read into entries: paths resolved against the playlist's folder, texts
// kept with their own entry, encodings, and the bounds of hostile files.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/playlist/playlist.h"
#include "tests/support/testfiles.h"

#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Playlists;

namespace {

// Each test gets a fresh temporary root holding the folders lists and lists/sub and empty files
// that the playlists name. Playlists are written into lists, so relative entries resolve against
// that folder, and up.mp3 and up2.mp3 sit one level above it so that ".." can be checked.
class PlaylistRead : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every path below lies under this root, so setup stops if it could not be made.
        ASSERT_TRUE(m_root.isValid());
        // mkpath makes lists and lists/sub in one call.
        ASSERT_TRUE(QDir(m_root.path()).mkpath(QStringLiteral("lists/sub")));
        // The names hold accents, a snowman, parentheses and a space, so decoding and path
        // resolution are checked on more than plain ASCII. The files stay empty because the
        // expectations turn only on whether each path exists and what kind of file it is.
        for (const char *name : {"up.mp3", "up2.mp3", "lists/a.mp3", "lists/sub/b.mp3", "lists/sub/c.mp3",
                                 "lists/Album.wav", "lists/t1.flac", "lists/t3.flac", "lists/Café.mp3",
                                 "lists/Ünïcødé ☃.flac", "lists/(01) odd.mp3", "lists/my song.wav"})
            touch(QString::fromUtf8(name));
    }

    // Creates an empty file at a path relative to the root.
    void touch(const QString &rel) { TestFiles::writeFile(m_root.filePath(rel), {}); }

    // Puts a playlist under lists/ and returns the path from TestFiles::writeFile, which is then
    // handed to readPlaylist.
    QString write(const QString &name, const QByteArray &bytes)
    {
        return TestFiles::writeFile(m_root.filePath(QStringLiteral("lists/") + name), bytes);
    }

    // Gives the expected absolute path of a root-relative name. Entries are compared with this
    // string exactly, so the reader's resolved paths must come out in the same form that filePath
    // gives.
    QString at(const char *rel) const { return m_root.filePath(QString::fromUtf8(rel)); }

    QTemporaryDir m_root;
};

// The fields wanted for one entry. An empty optional means the field must be absent rather than
// empty, and seconds -1 means no length.
struct Expected {
    const char *path; // under the temporary root
    std::optional<const char *> performer;
    std::optional<const char *> title;
    int seconds = -1;
};

// Turns a wanted text into the optional QString that entries hold, so nullopt matches only an
// absent field and "" matches only an empty one.
std::optional<QString> text(std::optional<const char *> s)
{
    return s ? std::optional<QString>(QString::fromUtf8(*s)) : std::nullopt;
}

} // namespace

// The lines end in CRLF. A description belongs only to the path line right after it. The
// expectations split it at the first " - " when there is one ("Jay-Z - Song - Live" gives Jay-Z
// and "Song - Live"), otherwise at a bare hyphen ("Untitled-Track" gives Untitled and Track).
TEST_F(PlaylistRead, M3uPathsAndDescriptions)
{
    const QString list = write(QStringLiteral("mix.m3u"),
                               "#EXTM3U\r\n"
                               "#EXTINF:215,Artist - Song\r\n"
                               "a.mp3\r\n"
                               "#EXTINF:100,Jay-Z - Song - Live\r\n"
                               "sub/b.mp3\r\n"
                               "sub\\c.mp3\r\n"
                               "\r\n"
                               "# a comment\r\n"
                               "#EXTINF:61,Untitled-Track\r\n"
                               "../up.mp3\r\n"
                               "#EXTINF:-1,Only a title\r\n"
                               "..\\up2.mp3\r\n"
                               "./sub/../a.mp3\r\n"
                               "(01) odd.mp3\r\n"
                               "/nowhere/absolute.mp3\r\n"
                               "\\\\server\\share\\x.mp3\r\n"
                               "C:\\Music\\song.mp3\r\n"
                               "missing.mp3\r\n"
                               "http://radio.example/stream\r\n"
                               "#EXTINF:5,Dangling - Description\r\n");
    // The seven relative entries in file order. sub\c.mp3 has no texts because its description
    // line was already used by sub/b.mp3, and "./sub/../a.mp3" normalises to lists/a.mp3.
    const Expected want[] = {
        {"lists/a.mp3", "Artist", "Song", 215},
        {"lists/sub/b.mp3", "Jay-Z", "Song - Live", 100},
        {"lists/sub/c.mp3", {}, {}, -1},
        {"up.mp3", "Untitled", "Track", 61},
        {"up2.mp3", {}, "Only a title", -1},
        {"lists/a.mp3", {}, {}, -1},
        {"lists/(01) odd.mp3", {}, {}, -1},
    };
    // The trailing #EXTINF names no path after it, so it adds nothing; the blank line and "# a
    // comment" add nothing either.
    const Playlist got = readPlaylist(list);
    // Absolute paths are taken as they stand, for the program to report.
    ASSERT_EQ(got.entries.size(), std::size(want) + 2);
    for (size_t i = 0; i < std::size(want); ++i) {
        // Names the expected path, so a failure says which entry it came from.
        SCOPED_TRACE(want[i].path);
        EXPECT_EQ(got.entries[i].path, at(want[i].path));
        EXPECT_EQ(got.entries[i].performer, text(want[i].performer));
        EXPECT_EQ(got.entries[i].title, text(want[i].title));
        EXPECT_EQ(got.entries[i].seconds, want[i].seconds);
    }
    // Neither absolute path exists, yet both are entries, unlike the relative missing.mp3, which
    // is left out.
    EXPECT_EQ(got.entries[7].path, QStringLiteral("/nowhere/absolute.mp3"));
    EXPECT_EQ(got.entries[8].path, QStringLiteral("\\\\server\\share\\x.mp3"));
    // An M3U carries no disc texts.
    EXPECT_FALSE(got.discTitle);
    // Entries left out are named, for the program to tell.
    EXPECT_EQ(got.leftOut, (QList<LeftOut>{{QStringLiteral("C:\\Music\\song.mp3"), {}},
                                           {at("lists/missing.mp3"), {}},
                                           {QStringLiteral("http://radio.example/stream"), {}}}));
    // The left-out list gives the drive-letter path and the URL as written, but missing.mp3
    // resolved against the playlist's folder, all with no reason. None of them sets error.
    EXPECT_TRUE(got.error.isEmpty());
}

// The same single name is written in each encoding. The expectations show that .m3u8 is always
// read as UTF-8, while .m3u is read as UTF-8 when valid, as UTF-16 after an FF FE mark, and
// otherwise as Windows-1252.
TEST_F(PlaylistRead, TextEncodings)
{
    // The snowman name as UTF-8 bytes.
    const QByteArray unicode = QStringLiteral("Ünïcødé ☃.flac").toUtf8();
    struct Case {
        const char *what;
        QString name;
        QByteArray bytes;
        const char *found; // empty: nothing
    } cases[] = {
        {"m3u8 in UTF-8", QStringLiteral("u.m3u8"), "#EXTM3U\n" + unicode + "\n", "lists/Ünïcødé ☃.flac"},
        {"m3u8 with a mark", QStringLiteral("b.m3u8"), "\xEF\xBB\xBF" + unicode + "\n", "lists/Ünïcødé ☃.flac"},
        {"m3u in valid UTF-8", QStringLiteral("u.m3u"), unicode + "\n", "lists/Ünïcødé ☃.flac"},
        {"m3u in Windows-1252", QStringLiteral("w.m3u"), "Caf\xE9.mp3\r\n", "lists/Café.mp3"},
        {"m3u in UTF-16 with a mark", QStringLiteral("w16.m3u"),
         QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char *>(QStringLiteral("Café.mp3\r\n").utf16()), 20),
         "lists/Café.mp3"},
        // An m3u8 is UTF-8 whatever its bytes say.
        {"m3u8 in Windows-1252", QStringLiteral("w.m3u8"), "Caf\xE9.mp3\r\n", ""},
    };
    // In the UTF-16 case the 20 bytes are the ten UTF-16 units of "Café.mp3\r\n" in the host's
    // byte order, after the FF FE mark.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Playlist got = readPlaylist(write(c.name, c.bytes));
        // An empty found means the byte E9, read as UTF-8, yields no name that matches Café.mp3,
        // so no entry is expected.
        if (*c.found == 0) {
            EXPECT_TRUE(got.entries.isEmpty());
            continue;
        }
        // The #EXTM3U header and the byte-order mark are not entries, so exactly one entry
        // remains.
        ASSERT_EQ(got.entries.size(), 1);
        EXPECT_EQ(got.entries[0].path, at(c.found));
    }
}

// PLS keys are numbered, so a Title or Length belongs to the File with the same number, and an
// entry that is left out drops its texts too. A File with no Title gets an empty title, not an
// absent one.
TEST_F(PlaylistRead, PlsTitlesStayWithTheirOwnFiles)
{
    struct Case {
        const char *what;
        QByteArray bytes;
        std::vector<Expected> want;
    } cases[] = {
        {"a missing entry takes its title with it",
         "[playlist]\nFile1=a.mp3\nTitle1=Song A\nLength1=215\nFile2=missing.mp3\nTitle2=Gone\n"
         "File3=sub/b.mp3\nTitle3=Song B\nNumberOfEntries=3\nVersion=2\n",
         {{"lists/a.mp3", {}, "Song A", 215}, {"lists/sub/b.mp3", {}, "Song B", -1}}},
        {"an entry without a title gets an empty one",
         "[playlist]\nNumberOfEntries=2\nFile1=a.mp3\nFile2=../up.mp3\nTitle2=Second\n",
         {{"lists/a.mp3", {}, "", -1}, {"up.mp3", {}, "Second", -1}}},
        {"names without regard to case", "[Playlist]\r\nnumberofentries=1\r\nFILE1=sub\\c.mp3\r\nlength1=-1\r\n",
         {{"lists/sub/c.mp3", {}, "", -1}}},
        {"entries beyond the count are not read", "[playlist]\nNumberOfEntries=1\nFile1=a.mp3\nFile2=sub/b.mp3\n",
         {{"lists/a.mp3", {}, "", -1}}},
        {"no count, no entries", "[playlist]\nFile1=a.mp3\n", {}},
        {"no section, no entries", "NumberOfEntries=1\nFile1=a.mp3\n", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The upper-case .PLS extension still selects PLS rules. The same file is rewritten for
        // each case.
        const Playlist got = readPlaylist(write(QStringLiteral("list.PLS"), c.bytes));
        ASSERT_EQ(got.entries.size(), qsizetype(c.want.size()));
        const QList<LeftOut> missing{{at("lists/missing.mp3"), {}}};
        // Only the first case names missing.mp3, so only there is a left-out entry expected, with
        // an empty reason.
        EXPECT_EQ(got.leftOut, c.bytes.contains("missing") ? missing : QList<LeftOut>());
        for (size_t i = 0; i < c.want.size(); ++i) {
            EXPECT_EQ(got.entries[i].path, at(c.want[i].path));
            EXPECT_EQ(got.entries[i].title, text(c.want[i].title));
            // PLS has no performer key, so the performer is always absent.
            EXPECT_FALSE(got.entries[i].performer);
            EXPECT_EQ(got.entries[i].seconds, c.want[i].seconds);
        }
    }
}

// Twelve tracks under one FILE give one entry. REM, CATALOG, ISRC and INDEX lines add nothing. The
// PERFORMER and TITLE lines before FILE become the disc's texts with their letter case kept.
TEST_F(PlaylistRead, EacCueSheetIsOneFile)
{
    QByteArray sheet = "REM GENRE \"Rock\"\r\nREM DATE 1999\r\nREM DISCID 8A0B6C0C\r\n"
                       "REM COMMENT \"ExactAudioCopy v1.6\"\r\nCATALOG 0724384260927\r\n"
                       "PERFORMER \"The Band\"\r\nTITLE \"The TITLE of a FILE\"\r\nFILE \"Album.wav\" WAVE\r\n";
    for (int t = 1; t <= 12; ++t) {
        // %1 is the two-digit track number and %2 the plain number, so t=3 gives "TRACK 03", "Song
        // 3" and "Singer 3".
        sheet += QStringLiteral("  TRACK %1 AUDIO\r\n    TITLE \"Song %2\"\r\n    PERFORMER \"Singer %2\"\r\n")
                     .arg(t, 2, 10, QLatin1Char('0')).arg(t).toUtf8();
        // Only track 2 also has an ISRC and an INDEX 00, the kind of extra lines found on a real
        // sheet.
        if (t == 2)
            sheet += "    ISRC GBAYE9900001\r\n    INDEX 00 03:10:50\r\n";
        // The minutes are 3*(t-1), so track 1 starts at "00:12:00" and track 12 at "33:12:00".
        sheet += QStringLiteral("    INDEX 01 %1:12:00\r\n").arg(3 * (t - 1), 2, 10, QLatin1Char('0')).toUtf8();
    }
    const Playlist got = readPlaylist(write(QStringLiteral("album.cue"), sheet));
    EXPECT_EQ(got.discPerformer, QStringLiteral("The Band"));
    EXPECT_EQ(got.discTitle, QStringLiteral("The TITLE of a FILE"));
    ASSERT_EQ(got.entries.size(), 1);
    const PlaylistEntry &e = got.entries[0];
    EXPECT_EQ(e.path, at("lists/Album.wav"));
    // One file, one entry: the block's last texts are the entry's.
    EXPECT_EQ(e.title, QStringLiteral("Song 12"));
    EXPECT_EQ(e.performer, QStringLiteral("Singer 12"));
}

// Lower-case keywords, unquoted names with spaces and inner quotes are all read, and CDTEXTFILE
// adds nothing. t2.flac is not among the files SetUp creates, so it gives no entry, and its texts
// "Lost" and "Nobody" must not pass to the next file.
TEST_F(PlaylistRead, CueSheetOfFilesKeepsEachFilesTexts)
{
    const Playlist got = readPlaylist(write(QStringLiteral("files.cue"),
                                            "CDTEXTFILE \"files.cdt\"\n"
                                            "TITLE \"Disc\"\n"
                                            "FILE \"t1.flac\" WAVE\n"
                                            "  TRACK 01 AUDIO\n"
                                            "    TITLE \"He said \"FILE\" twice\"\n"
                                            "    PERFORMER \"PERFORMER X\"\n"
                                            "    INDEX 01 00:00:00\n"
                                            "FILE \"t2.flac\" WAVE\n"
                                            "  TRACK 02 AUDIO\n"
                                            "    TITLE \"Lost\"\n"
                                            "    PERFORMER \"Nobody\"\n"
                                            "file my song.wav wave\n"
                                            "  track 03 audio\n"
                                            "    title Unquoted words\n"
                                            "FILE \"t3.flac\" WAVE\n"
                                            "  TRACK 04 AUDIO\n"
                                            "    TITLE \"Third\"\n"));
    EXPECT_EQ(got.discTitle, QStringLiteral("Disc"));
    EXPECT_FALSE(got.discPerformer);
    // Three entries: t1, my song.wav and t3, with t2.flac dropped.
    ASSERT_EQ(got.entries.size(), 3);
    EXPECT_EQ(got.entries[0].path, at("lists/t1.flac"));
    // The title runs from the first quote to the last, so its inner quotes stay, and the word FILE
    // inside it starts no new file.
    EXPECT_EQ(got.entries[0].title, QStringLiteral("He said \"FILE\" twice"));
    EXPECT_EQ(got.entries[0].performer, QStringLiteral("PERFORMER X"));
    // The unquoted name is taken as all the words between the keyword and the final type word,
    // space included.
    EXPECT_EQ(got.entries[1].path, at("lists/my song.wav"));
    EXPECT_EQ(got.entries[1].title, QStringLiteral("Unquoted words"));
    // Nobody, the performer under t2.flac, does not carry over to this file.
    EXPECT_FALSE(got.entries[1].performer);
    EXPECT_EQ(got.entries[2].path, at("lists/t3.flac"));
    EXPECT_EQ(got.entries[2].title, QStringLiteral("Third"));
    EXPECT_FALSE(got.entries[2].performer);
}

TEST_F(PlaylistRead, HostileFilesAreBounded)
{
    // A count of two thousand million keys to look up.
    QElapsedTimer clock;
    // The count is INT_MAX but only File1 exists. Finishing within five seconds means the reader
    // cannot look up every number up to the count.
    clock.start();
    const Playlist huge = readPlaylist(write(QStringLiteral("huge.pls"),
                                             "[playlist]\nNumberOfEntries=2147483647\nFile1=a.mp3\n"));
    EXPECT_EQ(huge.entries.size(), 1);
    EXPECT_LT(clock.elapsed(), 5000);

    // A sheet far larger than any sheet is refused whole.
    QByteArray big = "FILE \"Album.wav\" WAVE\nREM " + QByteArray(2 * 1024 * 1024, 'x') + "\n";
    // The sheet is refused for its size, even though Album.wav exists.
    EXPECT_TRUE(readPlaylist(write(QStringLiteral("big.cue"), big)).entries.isEmpty());

    // Texts are cut; a line too long to be a path is no entry.
    const Playlist cut = readPlaylist(write(QStringLiteral("cut.m3u"),
                                            "#EXTINF:1,P - " + QByteArray(20000, 't') + "\na.mp3\n"
                                            + QByteArray(40000, 'a') + ".mp3\n"));
    // The second line is 40004 characters long, too long to be a path, so only a.mp3 remains.
    ASSERT_EQ(cut.entries.size(), 1);
    ASSERT_TRUE(cut.entries[0].title);
    // The title is the text after "P - ", 20000 characters, cut to 1024.
    EXPECT_EQ(cut.entries[0].title->size(), 1024);

    // Reading a playlist that does not exist gives no entries; the error it reports is checked in
    // PlaylistsThatCannotBeReadSayWhy.
    EXPECT_TRUE(readPlaylist(at("lists/none.m3u")).entries.isEmpty());
}

// An entry that names something no track can come from is left out with
// what it is, and a line too long to be a path is left out too, not dropped.
TEST_F(PlaylistRead, EntriesLeftOutSayWhy)
{
    // encodeName gives the bytes the POSIX calls below need.
    const QByteArray folder = QFile::encodeName(at("lists"));
    ASSERT_EQ(::mkfifo((folder + "/pipe.wav").constData(), 0600), 0);
    // The two links point at each other, so resolving either one fails with a loop.
    ASSERT_EQ(::symlink("loop2.wav", (folder + "/loop1.wav").constData()), 0);
    ASSERT_EQ(::symlink("loop1.wav", (folder + "/loop2.wav").constData()), 0);
    // Binding a Unix socket to a path creates a socket file there.
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketPath = folder + "/socket.wav";
    // sun_path must also hold a terminating NUL, which the zeroed address already supplies.
    ASSERT_LT(size_t(socketPath.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    const QString pipe = at("lists/pipe.wav"), loop = at("lists/loop1.wav"), socket = at("lists/socket.wav");
    const QByteArray longLine = QByteArray(1024 * 1024, 'a') + ".mp3";
    // The 40000-character #EXTINF belongs to loop1.wav, which is left out anyway. The long line is
    // shown by its first 60 characters followed by "...".
    const Playlist got = readPlaylist(write(QStringLiteral("odd.m3u"), "pipe.wav\n#EXTINF:1," + QByteArray(40000, 'x')
                                                                         + "\nloop1.wav\n" + longLine + "\nsocket.wav\n"
                                                                         "sub\na.mp3\ngone.wav\n"));
    ::close(sock);
    // a.mp3 is the only regular file that exists. sub is a folder, and gone.wav is missing and
    // gets an empty reason.
    ASSERT_EQ(got.entries.size(), 1);
    EXPECT_EQ(got.entries[0].path, at("lists/a.mp3"));
    // A directive too long to read is no entry.
    EXPECT_EQ(got.leftOut,
              (QList<LeftOut>{{pipe, QStringLiteral("it is a named pipe, not a regular file")},
                              {loop, QStringLiteral("its symbolic links lead round in a loop")},
                              {QString(60, u'a') + QStringLiteral("..."),
                               QStringLiteral("line 4 is longer than any path (1048580 characters)")},
                              {socket, QStringLiteral("it is a socket, not a regular file")},
                              {at("lists/sub"), QStringLiteral("it is a folder, not a file")},
                              {at("lists/gone.wav"), {}}}));
    // In a PLS, the line too long to be a path is named by its key, File2, with its length of
    // 40000.
    const Playlist pls = readPlaylist(write(QStringLiteral("odd.pls"), "[playlist]\nNumberOfEntries=2\nFile1=pipe.wav\n"
                                                                      "File2=" + QByteArray(40000, 'b') + "\n"));
    EXPECT_EQ(pls.leftOut, (QList<LeftOut>{{pipe, QStringLiteral("it is a named pipe, not a regular file")},
                                           {QString(60, u'b') + QStringLiteral("..."),
                                            QStringLiteral("File2 is longer than any path (40000 characters)")}}));

    // Absolute paths are the program's to check, by the same rule.
    const struct {
        QString path;
        const char *reason;
    } paths[] = {{QStringLiteral("/dev/zero"), "it is a device, not a regular file"},
                 {QStringLiteral("/dev/urandom"), "it is a device, not a regular file"},
                 {pipe, "it is a named pipe, not a regular file"},
                 {loop, "its symbolic links lead round in a loop"},
                 {at("lists/a.mp3"), ""},
                 {at("lists/gone.wav"), ""},
                 {QStringLiteral("relative/a.mp3"), ""}};
    // The expected reasons are empty for a regular file, a missing file and a relative path; only
    // devices, pipes and link loops get one.
    for (const auto &p : paths)
        EXPECT_EQ(notAFileReason(p.path), QString::fromUtf8(p.reason)) << p.path.toStdString();
}

// A playlist that cannot be read gives no entries and says why, never
// waiting on what it names.
TEST_F(PlaylistRead, PlaylistsThatCannotBeReadSayWhy)
{
    // Opening a FIFO for reading waits for a writer, so if the reader opened it first this test
    // would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(at("lists/pipe.m3u")).constData(), 0600), 0);
    ASSERT_TRUE(QDir(at("lists")).mkdir(QStringLiteral("folder.m3u")));
    // A file whose every read fails, also for root: the memory of the
    // reading process at address 0.
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), at("lists/mem.m3u")));
    // resize makes a 17 MiB file without writing data, one MiB over the stated bound.
    QFile big(at("lists/big.m3u"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(17 * 1024 * 1024));
    big.close();
    // UTF-32 with its mark: the UTF-16 mark it starts with decodes it to
    // characters and NULs.
    QByteArray utf32("\xFF\xFE\x00\x00", 4);
    // Each character is followed by three NULs, making it one little-endian 32-bit unit.
    for (const char c : QByteArray("a.mp3\n"))
        utf32 += QByteArray(1, c) + QByteArray(3, '\0');
    // More entries than the bound: refused, not cut short without a word.
    QByteArray many;
    // i runs from 0 to 65536 inclusive, so 65537 lines: one more than the bound.
    for (int i = 0; i <= 65536; ++i)
        many += "a.mp3\n";
    QByteArray manyPls = "[playlist]\nNumberOfEntries=65537\n";
    // 65537 numbered File keys, matching the count.
    for (int i = 1; i <= 65537; ++i)
        manyPls += "File" + QByteArray::number(i) + "=a.mp3\n";
    const struct {
        QString path;
        const char *error;
    } cases[] = {
        {write(QStringLiteral("many.m3u"), many), "it names more than 65536 files"},
        {write(QStringLiteral("many.pls"), manyPls), "it names more than 65536 files"},
        {at("lists/pipe.m3u"), "it is a named pipe, not a regular file"},
        {at("lists/folder.m3u"), "it is a folder, not a file"},
        {at("lists/mem.m3u"), "it cannot be read: "},
        {at("lists/big.m3u"), "it is larger than 16 MiB, longer than any list of files"},
        {write(QStringLiteral("utf32.m3u"), utf32), "its text holds NUL characters: it is no playlist"},
        {write(QStringLiteral("nul.m3u8"), QByteArray("a.mp3\n\0\n", 8)), "its text holds NUL characters"},
        {at("lists/none.m3u"), "it is not there"},
    };
    // Only a prefix of the error is checked, because the error after "it cannot be read: " also
    // carries the system's own message.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const Playlist got = readPlaylist(c.path);
        EXPECT_TRUE(got.entries.isEmpty());
        EXPECT_TRUE(got.leftOut.isEmpty());
        EXPECT_TRUE(got.error.startsWith(QString::fromUtf8(c.error))) << got.error.toStdString();
    }
    // At the bound, with directives after it, the list is read whole.
    many.chop(6);
    const Playlist full = readPlaylist(write(QStringLiteral("full.m3u"), many + "#EXTINF:1,P - T\n\n"));
    EXPECT_TRUE(full.error.isEmpty()) << full.error.toStdString();
    // Every line is counted either as an entry or as left out.
    EXPECT_EQ(full.entries.size() + full.leftOut.size(), 65536);
}

// take returns the next entry with that path that has not been taken yet, in list order, and null
// once none remain or when the path is unknown.
TEST(EntryMatcher, EachRowTakesTheNextEntryOfItsOwnPath)
{
    const QList<PlaylistEntry> entries{{QStringLiteral("/a"), QStringLiteral("first a"), {}, 1},
                                       {QStringLiteral("/b"), QStringLiteral("b"), {}, 2},
                                       {QStringLiteral("/a"), QStringLiteral("second a"), {}, 3}};
    EntryMatcher match(entries);
    // An unknown path takes nothing and uses up nothing.
    EXPECT_EQ(match.take(QStringLiteral("/c")), nullptr);
    ASSERT_NE(match.take(QStringLiteral("/a")), nullptr);
    // The first take consumed "first a", so this one returns the later /a.
    const PlaylistEntry *second = match.take(QStringLiteral("/a"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->title, QStringLiteral("second a"));
    // Each entry is taken only once.
    EXPECT_EQ(match.take(QStringLiteral("/a")), nullptr);
    // Taking /a entries does not affect /b.
    ASSERT_NE(match.take(QStringLiteral("/b")), nullptr);
}
