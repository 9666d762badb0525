// Which items are converted, where their conversions go, and when a
// converted file may stand in for its source.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "common/mainwindow/tempfileregistry.h"
#include "datacompiler/document/compilationdocument.h"
#include "mediacompiler/videodvd/videopairs.h"

namespace {

QString S(const char *text) { return QString::fromUtf8(text); }

TEST(VideoPairs, VideoNamesByTheirExtension)
{
    struct Case { const char *name; bool video; };
    const Case cases[] = {
        {"holiday.avi", true}, {"HOLIDAY.MKV", true}, {"a.b.mp4", true}, {"clip.Wmv", true},
        {"disc.vob", true}, {"old.mpg", true}, {"movie.mov", true},
        // Any extension found inside the list counts.
        {"clip.mp", true}, {"x.v", true},
        {"song.mp3", false}, {"notes.txt", false}, {"noextension", false}, {"trailingdot.", false},
        {"folder.avi/clip", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VideoPairs::IsVideoName(S(c.name)), c.video) << c.name;
    EXPECT_EQ(VideoPairs::MpgName(S("a.b.mp4")), S("a.b.mpg"));
    EXPECT_EQ(VideoPairs::MpgName(S("clip.mp")), S("clip.mpg"));
}

class VideoPairsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        temp = dir.filePath(S("Temp/"));
        QDir().mkpath(temp);
    }

    ItemNode file(ItemNode parent, const QString &name, const QString &source)
    {
        NewItem item;
        item.name = name;
        item.source = source;
        item.size = 10;
        return doc.appendFile(parent, item);
    }

    ItemNode folder(ItemNode parent, const QString &name)
    {
        NewItem item;
        item.name = name;
        return doc.appendFolder(parent, item);
    }

    QTemporaryDir dir;
    QString temp;
    CompilationDocument doc;
    TTempFileRegistry own;
};

TEST_F(VideoPairsTest, EveryVideoGetsAnOutputOfItsOwn)
{
    // Another program's file of the first name is left alone.
    QFile foreign(temp + S("clip.mpg"));
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.close();

    file(doc.root(), S("clip.avi"), S("/a/clip.avi"));
    file(doc.root(), S("song.mp3"), S("/a/song.mp3"));
    ItemNode sub = folder(doc.root(), S("Trip"));
    file(sub, S("clip.avi"), S("/b/clip.avi"));
    file(sub, S("clip.mkv"), S("/b/clip.mkv"));
    // The same source added twice is converted once.
    file(sub, S("again.avi"), S("/a/clip.avi"));
    file(folder(sub, S("Deeper")), S("Dive.MOV"), S("/c/dive.mov"));

    VideoPairs pairs(temp, own);
    pairs.CheckForVOB(doc.root());
    EXPECT_EQ(pairs.lst_Source, QStringList({S("/a/clip.avi"), S("/b/clip.avi"), S("/b/clip.mkv"), S("/c/dive.mov")}));
    EXPECT_EQ(pairs.lst_Convert, QStringList({temp + S("clip_2.mpg"), temp + S("clip_3.mpg"), temp + S("clip_4.mpg"),
                                              temp + S("Dive.mpg")}));
    // Closing deletes them as this program's own files; the foreign file stays.
    for (const QString &target : pairs.lst_Convert)
        EXPECT_TRUE(own.files().contains(target)) << target.toStdString();
    EXPECT_FALSE(own.files().contains(temp + S("clip.mpg")));

    // A new run of the same compilation takes the same names again.
    pairs.Clear();
    EXPECT_EQ(pairs.count(), 0);
    pairs.CheckForVOB(doc.root());
    EXPECT_EQ(pairs.lst_Convert.first(), temp + S("clip_2.mpg"));
    EXPECT_EQ(pairs.count(), 4);
}

TEST_F(VideoPairsTest, OnlyThisRunsConversionStandsInForTheSource)
{
    file(doc.root(), S("Holiday 2025.avi"), S("/v/holiday.avi"));
    VideoPairs pairs(temp, own);
    pairs.CheckForVOB(doc.root());
    ASSERT_EQ(pairs.count(), 1);
    // An old file of the output's name is there, but this run has not
    // written it.
    QFile old(pairs.lst_Convert[0]);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    const SourceSubstitute substitute = pairs.Substitution();
    EXPECT_FALSE(substitute(S("/v/holiday.avi"), S("Holiday 2025.avi")));
    EXPECT_FALSE(pairs.AllConverted());

    pairs.MarkConverted(0);
    EXPECT_TRUE(pairs.AllConverted());
    const auto converted = substitute(S("/v/holiday.avi"), S("Holiday 2025.avi"));
    ASSERT_TRUE(converted);
    EXPECT_EQ(converted->sourcePath, pairs.lst_Convert[0]);
    // The disc keeps the item's name, whatever the output is called.
    EXPECT_EQ(converted->fileName, S("Holiday 2025.mpg"));
    EXPECT_EQ(substitute(S("/v/holiday.avi"), S("Renamed.avi"))->fileName, S("Renamed.mpg"));
    EXPECT_FALSE(substitute(S("/v/other.avi"), S("other.avi")));

    // A new run starts unconverted.
    pairs.Clear();
    pairs.CheckForVOB(doc.root());
    EXPECT_FALSE(substitute(S("/v/holiday.avi"), S("Holiday 2025.avi")));
}

TEST_F(VideoPairsTest, AnOutputNameIsHeldFromTheMomentItIsChosen)
{
    file(doc.root(), S("clip.avi"), S("/a/clip.avi"));
    // Another program, a process of its own, pairs a "clip.avi" first and
    // is still converting (it has written nothing yet).
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        TTempFileRegistry theirs;
        VideoPairs other(temp, theirs);
        other.CheckForVOB(doc.root());
        const QByteArray chosen = other.lst_Convert.value(0).toUtf8();
        [[maybe_unused]] ssize_t n = write(fds[1], chosen.constData(), size_t(chosen.size()));
        _exit(0);
    }
    close(fds[1]);
    QByteArray chosen;
    char buffer[512];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        chosen.append(buffer, n);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    const QString theirs = QString::fromUtf8(chosen);
    ASSERT_EQ(theirs, temp + S("clip.mpg"));
    EXPECT_TRUE(QFileInfo(theirs).isFile());

    // This process takes another name and leaves that one alone, and so
    // does a second window of this process.
    VideoPairs pairs(temp, own);
    pairs.CheckForVOB(doc.root());
    EXPECT_EQ(pairs.lst_Convert, QStringList({temp + S("clip_2.mpg")}));
    TTempFileRegistry secondWindow;
    VideoPairs second(temp, secondWindow);
    second.CheckForVOB(doc.root());
    EXPECT_EQ(second.lst_Convert, QStringList({temp + S("clip_3.mpg")}));
    EXPECT_FALSE(own.files().contains(theirs));
    EXPECT_EQ(own.deleteAll(), QStringList());
    EXPECT_EQ(secondWindow.deleteAll(), QStringList());
    EXPECT_TRUE(QFileInfo(theirs).isFile());
    EXPECT_FALSE(QFile::exists(temp + S("clip_2.mpg")));

    // A run that converts nothing gives its name up; an unwritable folder
    // gives no name at all.
    pairs.Clear();
    pairs.CheckForVOB(doc.root());
    ASSERT_TRUE(QFile::exists(pairs.lst_Convert[0]));
    pairs.ReleaseUnconverted();
    EXPECT_FALSE(QFile::exists(pairs.lst_Convert[0]));
    EXPECT_FALSE(own.files().contains(pairs.lst_Convert[0]));
    QFile blocker(dir.filePath(S("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    VideoPairs blocked(dir.filePath(S("file/")), own);
    blocked.CheckForVOB(doc.root());
    EXPECT_EQ(blocked.lst_Convert, QStringList({QString()}));
    EXPECT_EQ(blocked.count(), 1);
}

} // namespace
