// Track lists written as playlists: the lines of each form, UTF-8 so that
// every name comes back, and what is saved loads back equal.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/playlist/playlist.h"

using namespace Playlists;

namespace {

// Three empty files sit in a temporary folder, with rows whose texts test splitting on " - ",
// non-ASCII names and an empty performer.
class PlaylistWrite : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        for (const QString &name : {QStringLiteral("a.mp3"), QStringLiteral("Ünïcødé ☃.flac"),
                                    QStringLiteral("Café.wav")}) {
            // Each file is created so that its path exists when the playlist is read back; the
            // QFile closes when the loop step ends.
            QFile f(m_dir.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // The zero seconds are replaced below.
            m_rows.append({m_dir.filePath(name), {}, {}, 0});
        }
        m_rows[0].performer = QStringLiteral("Artist");
        m_rows[0].title = QStringLiteral("Song - Live");
        m_rows[0].seconds = 215;
        m_rows[1].performer = QStringLiteral("Björk");
        m_rows[1].title = QStringLiteral("Jóga ☃");
        m_rows[1].seconds = 305;
        // The performer is empty but present. The M3U line keeps " - ", so it reads back as an
        // empty performer rather than none, which the load-back test requires.
        m_rows[2].performer = QString();
        m_rows[2].title = QStringLiteral("No performer");
        m_rows[2].seconds = 7500;
    }

    // EXPECT rather than ASSERT is used here because gtest's ASSERT cannot be used in a function
    // that returns a value.
    QByteArray bytesOf(const QString &path)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    QTemporaryDir m_dir;
    QList<PlaylistEntry> m_rows;
};

} // namespace

TEST_F(PlaylistWrite, LinesOfEachForm)
{
    // One header line plus two lines per row gives 7.
    const QStringList m3u = playlistLines(PlaylistKind::M3u, m_rows);
    ASSERT_EQ(m3u.size(), 7);
    EXPECT_EQ(m3u[0], QStringLiteral("#EXTM3U"));
    EXPECT_EQ(m3u[1], QStringLiteral("#EXTINF:215,Artist - Song - Live"));
    EXPECT_EQ(m3u[2], m_rows[0].path);
    // The empty performer still writes the " - " separator.
    EXPECT_EQ(m3u[5], QStringLiteral("#EXTINF:7500, - No performer"));

    // The header and count lines, then File, Title and Length for each row, give 2 + 3*3 = 11.
    const QStringList pls = playlistLines(PlaylistKind::Pls, m_rows);
    ASSERT_EQ(pls.size(), 11);
    EXPECT_EQ(pls[0], QStringLiteral("[playlist]"));
    EXPECT_EQ(pls[1], QStringLiteral("NumberOfEntries=3"));
    EXPECT_EQ(pls[2], QStringLiteral("File1=") + m_rows[0].path);
    EXPECT_EQ(pls[3], QStringLiteral("Title1=Song - Live"));
    EXPECT_EQ(pls[4], QStringLiteral("Length1=215"));

    // A line break in a text never starts a line of its own, and a NUL,
    // which would make the list no text, is dropped; a path that holds
    // either cannot be written at all.
    QList<PlaylistEntry> odd{{m_rows[0].path, QStringLiteral("two\r\nlines"), QStringLiteral("a\nb") + QChar(u'\0'), 1},
                             {QStringLiteral("/x\ny.mp3"), {}, {}, 1},
                             {QStringLiteral("/x") + QChar(u'\0') + QStringLiteral("y.mp3"), {}, {}, 1}};
    // CR LF together become one space, as in "two lines". The two rows whose paths hold a line
    // break or a NUL write no lines at all.
    EXPECT_EQ(playlistLines(PlaylistKind::M3u, odd),
              (QStringList{QStringLiteral("#EXTM3U"), QStringLiteral("#EXTINF:1,a b - two lines"), m_rows[0].path}));
    // Only the one writable row is counted.
    EXPECT_EQ(playlistLines(PlaylistKind::Pls, odd)[1], QStringLiteral("NumberOfEntries=1"));
}

TEST_F(PlaylistWrite, SavedPlaylistsLoadBackEqual)
{
    // BACK.PLS checks that an upper-case extension still selects PLS.
    for (const char *name : {"back.m3u", "back.m3u8", "back.pls", "BACK.PLS"}) {
        SCOPED_TRACE(name);
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        QString error;
        ASSERT_TRUE(writePlaylist(path, m_rows, &error)) << error.toStdString();
        const QByteArray bytes = bytesOf(path);
        // Even a .m3u and a .pls must hold the UTF-8 bytes of the name.
        EXPECT_TRUE(bytes.contains(QStringLiteral("Ünïcødé ☃").toUtf8())) << "not UTF-8";
        EXPECT_TRUE(bytes.contains("\r\n"));
        const Playlist back = readPlaylist(path);
        ASSERT_EQ(back.entries.size(), m_rows.size());
        // Whether a performer is expected depends on the kind the path selects.
        const bool pls = playlistKind(path) == PlaylistKind::Pls;
        for (qsizetype i = 0; i < m_rows.size(); ++i) {
            PlaylistEntry want = m_rows[i];
            // A PLS has no performers.
            if (pls)
                want.performer.reset();
            EXPECT_EQ(back.entries[i], want) << i;
        }
    }
}

TEST_F(PlaylistWrite, ASaveReplacesTheFileOnlyWhenWritten)
{
    const QString path = m_dir.filePath(QStringLiteral("list.m3u"));
    ASSERT_TRUE(writePlaylist(path, m_rows));
    // The second save holds one row, and reading back one entry shows the file was replaced rather
    // than appended to.
    ASSERT_TRUE(writePlaylist(path, m_rows.mid(0, 1)));
    EXPECT_EQ(readPlaylist(path).entries.size(), 1);
    // Nothing is left beside it.
    EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("list.m3u*")}, QDir::Files | QDir::Hidden).size(), 1);

    QString error;
    // A folder that does not exist makes the save fail and fill in error.
    EXPECT_FALSE(writePlaylist(m_dir.filePath(QStringLiteral("no/such/folder/list.pls")), m_rows, &error));
    EXPECT_FALSE(error.isEmpty());
    // A name taken by a folder: the folder stays.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("taken.pls")));
    // A folder with the playlist's name makes the save fail without replacing the folder.
    EXPECT_FALSE(writePlaylist(m_dir.filePath(QStringLiteral("taken.pls")), m_rows));
    EXPECT_TRUE(QFileInfo(m_dir.filePath(QStringLiteral("taken.pls"))).isDir());
}
