// Which items are converted, where their conversions go, and when a
// converted file may stand in for its source.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

    pugi::xml_node file(pugi::xml_node parent, const QString &name, const QString &source)
    {
        NewItem item;
        item.name = name;
        item.source = source;
        item.size = 10;
        return doc.appendFile(parent, item);
    }

    pugi::xml_node folder(pugi::xml_node parent, const QString &name)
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
    pugi::xml_node sub = folder(doc.root(), S("Trip"));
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

} // namespace
