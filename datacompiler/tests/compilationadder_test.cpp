#include "datacompiler/adding/compilationadder.h"

#include <QDir>
#include <QMap>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

#include "datacompiler/tests/testfiles.h"

namespace {

struct Fixture : public ::testing::Test
{
    QTemporaryDir disk;
    CompilationDocument doc;
    std::int64_t size = 0, folders = 0, files = 0;
    std::vector<QStringList> queued;
    QStringList asked;
    std::vector<int> answers;

    QString at(const QString &relative) const { return disk.filePath(relative); }

    CompilationAdder adder(CompilationAdder::Options options = {})
    {
        if (options.tempFolder.isEmpty())
            options.tempFolder = at(u"temp"_qs);
        CompilationAdder a(doc, doc.root(), CompilationTotalsRef{size, folders, files}, options);
        a.setQuestion([this](const QString &name) {
            asked << name;
            const int answer = answers.empty() ? OverwriteAnswer::No : answers.front();
            if (!answers.empty())
                answers.erase(answers.begin());
            return answer;
        });
        a.setQueue([this](const QString &caption, const QString &op, const QString &name) {
            queued.push_back({caption, op, name});
        });
        return a;
    }

    void expectTotalsMatchDocument()
    {
        const SubtreeCounts c = doc.countSubtree(doc.root());
        EXPECT_EQ(size, c.size);
        EXPECT_EQ(folders, c.folders);
        EXPECT_EQ(files, c.files);
    }
};

TEST_F(Fixture, AddsATreeWithTotalsAndElements)
{
    makeFile(at(u"src/Photos/a.jpg"_qs), 10);
    makeFile(at(u"src/Photos/2019/b.jpg"_qs), 20);
    makeFile(at(u"src/Photos/.hidden"_qs), 1);
    QDir().mkpath(at(u"src/Photos/empty"_qs));
    makeFile(at(u"src/notes.txt"_qs), 5);
    adder().addPaths({at(u"src/Photos"_qs), at(u"src/notes.txt"_qs), at(u"src/missing"_qs)});

    EXPECT_EQ(size, 36);
    EXPECT_EQ(folders, 3);
    EXPECT_EQ(files, 4);
    expectTotalsMatchDocument();
    const ItemNode photos = CompilationDocument::getNode(u"Photos"_qs, doc.root());
    ASSERT_TRUE(photos);
    const ItemNode hidden = CompilationDocument::getNode(u".hidden"_qs, photos);
    EXPECT_EQ(CompilationDocument::attribute(hidden, "hidden"), u"1"_qs);
    const ItemNode notes = CompilationDocument::getNode(u"notes.txt"_qs, doc.root());
    EXPECT_EQ(CompilationDocument::attribute(notes, "source"), at(u"src/notes.txt"_qs));
    EXPECT_EQ(CompilationDocument::attribute(notes, "size"), u"5"_qs);
    // Every attribute of the file form, in order.
    QStringList names;
    for (ItemAttribute a = notes.first_attribute(); a; a = a.next_attribute())
        names << QString::fromUtf8(a.name());
    EXPECT_EQ(names, (QStringList{u"name"_qs, u"date"_qs, u"parameter"_qs, u"priority"_qs, u"hidden"_qs, u"size"_qs,
                                  u"source"_qs}));
}

TEST_F(Fixture, OverwriteAnswers)
{
    // Four clashing names in a row, answered in turn; the answer decides
    // whether each clash is asked at all.
    struct Case
    {
        std::vector<int> answers;
        int questions;
        int replaced;
    };
    const Case cases[] = {
        {{OverwriteAnswer::No, OverwriteAnswer::No, OverwriteAnswer::No, OverwriteAnswer::No}, 4, 0},
        {{OverwriteAnswer::Yes, OverwriteAnswer::No, OverwriteAnswer::Yes, OverwriteAnswer::No}, 4, 2},
        {{OverwriteAnswer::No, OverwriteAnswer::NoToAll}, 2, 0},
        {{OverwriteAnswer::Yes, OverwriteAnswer::YesToAll}, 2, 4},
        {{2}, 1, 0}, // a box closed without a button acts as No to All
    };
    for (int i = 0; i < 4; ++i)
        makeFile(at(u"new/f%1.txt"_qs.arg(i)), 100);
    for (const Case &c : cases) {
        doc.reset();
        size = folders = files = 0;
        for (int i = 0; i < 4; ++i)
            doc.appendFile(doc.root(), NewItem{u"f%1.txt"_qs.arg(i), QString(), false, 7, u"/old"_qs});
        size = 28;
        files = 4;
        asked.clear();
        answers = c.answers;
        QStringList paths;
        for (int i = 0; i < 4; ++i)
            paths << at(u"new/f%1.txt"_qs.arg(i));
        makeFile(at(u"new/fresh.txt"_qs), 1);
        paths << at(u"new/fresh.txt"_qs);
        adder().addPaths(paths);
        EXPECT_EQ(asked.size(), c.questions);
        EXPECT_EQ(size, 28 + c.replaced * (100 - 7) + 1);
        EXPECT_EQ(files, 5);
        expectTotalsMatchDocument();
    }
}

TEST_F(Fixture, NamesThatDifferOnlyInCaseAreTwoItems)
{
    // A Linux folder holds both; neither replaces the other, and no
    // question is asked for one that meets the other only in case.
    makeFile(at(u"music/same name.mp3"_qs), 4);
    makeFile(at(u"music/Same Name.MP3"_qs), 11);
    makeFile(at(u"more/SAME NAME.mp3"_qs), 2);
    adder().addPaths({at(u"music"_qs), at(u"music/Same Name.MP3"_qs), at(u"more/SAME NAME.mp3"_qs)});
    EXPECT_TRUE(asked.isEmpty()) << asked.join(u'|').toStdString();
    const ItemNode music = CompilationDocument::getNode(u"music"_qs, doc.root());
    ASSERT_TRUE(music);
    QMap<QString, qint64> inside;
    for (ItemNode n = music.first_child(); n; n = n.next_sibling())
        inside.insert(CompilationDocument::attribute(n, "name"), CompilationDocument::sizeOf(n));
    EXPECT_EQ(inside, (QMap<QString, qint64>{{u"same name.mp3"_qs, 4}, {u"Same Name.MP3"_qs, 11}}));
    EXPECT_EQ(CompilationDocument::sizeOf(CompilationDocument::getNode(u"Same Name.MP3"_qs, doc.root())), 11);
    EXPECT_EQ(CompilationDocument::sizeOf(CompilationDocument::getNode(u"SAME NAME.mp3"_qs, doc.root())), 2);
    EXPECT_EQ(files, 4);
    EXPECT_EQ(size, 4 + 11 + 11 + 2);
    expectTotalsMatchDocument();
}

TEST_F(Fixture, ReplacingAnItemOfTheSameRunKeepsTotalsRight)
{
    makeFile(at(u"a/Same/x.bin"_qs), 50);
    makeFile(at(u"a/Same/y.bin"_qs), 50);
    makeFile(at(u"b/Same/z.bin"_qs), 10);
    answers = {OverwriteAnswer::Yes};
    adder().addPaths({at(u"a/Same"_qs), at(u"b/Same"_qs)});
    EXPECT_EQ(asked, QStringList{u"Same"_qs});
    EXPECT_EQ(size, 10);
    EXPECT_EQ(folders, 1);
    EXPECT_EQ(files, 1);
    expectTotalsMatchDocument();
}

TEST_F(Fixture, ReplacingImportedItemsQueuesTheirRemoval)
{
    ASSERT_TRUE(doc.loadBytes("<compilation name=\"x\">"
                              "<dir name=\"Old\" parameter=\"m\" size=\"0\"><file name=\"in\" parameter=\"m\" "
                              "size=\"9\" source=\"\\Old\\in\"/></dir>"
                              "<file name=\"doc.txt\" parameter=\"m\" size=\"9\" source=\"\\doc.txt\"/>"
                              "<file name=\"new.txt\" parameter=\"\" size=\"9\" source=\"/x/new.txt\"/>"
                              "</compilation>",
                              nullptr));
    folders = 1;
    files = 3;
    size = 9;
    makeFile(at(u"src/Old/f"_qs), 1);
    makeFile(at(u"src/doc.txt"_qs), 2);
    makeFile(at(u"src/new.txt"_qs), 3);
    answers = {OverwriteAnswer::YesToAll};
    adder().addPaths({at(u"src/Old"_qs), at(u"src/doc.txt"_qs), at(u"src/new.txt"_qs)});
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0], (QStringList{u"\\Old"_qs, u"dd"_qs, u"Old"_qs}));
    EXPECT_EQ(queued[1], (QStringList{u"\\doc.txt"_qs, u"df"_qs, u"doc.txt"_qs}));
    expectTotalsMatchDocument();

    // Programs that never import queue nothing.
    queued.clear();
    doc.reset();
    ASSERT_TRUE(doc.loadBytes("<compilation><file name=\"doc.txt\" parameter=\"m\" size=\"9\"/></compilation>", nullptr));
    answers = {OverwriteAnswer::Yes};
    CompilationAdder::Options noQueue;
    noQueue.queueImported = false;
    adder(noQueue).addPaths({at(u"src/doc.txt"_qs)});
    EXPECT_TRUE(queued.empty());
}

TEST_F(Fixture, EmptyFolderReplacedSilentlyWhenAsked)
{
    makeFile(at(u"src/Music/song.mp3"_qs), 4);
    CompilationAdder::Options silent;
    silent.replaceEmptyFolderSilently = true;
    doc.appendFolder(doc.root(), NewItem{u"Music"_qs, QString(), false, 0, QString()});
    folders = 1;
    answers = {};
    adder(silent).addPaths({at(u"src/Music"_qs)});
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(folders, 1);
    EXPECT_EQ(files, 1);
    expectTotalsMatchDocument();
    // A folder with contents is still asked about.
    adder(silent).addPaths({at(u"src/Music"_qs)});
    EXPECT_EQ(asked.size(), 1);
}

TEST_F(Fixture, LinksBackUpTheTreeAreNotFollowed)
{
    makeFile(at(u"loop/a/file"_qs), 3);
    ASSERT_EQ(::symlink("..", QFile::encodeName(at(u"loop/a/up"_qs)).constData()), 0);
    ASSERT_EQ(::symlink(".", QFile::encodeName(at(u"loop/self"_qs)).constData()), 0);
    makeFile(at(u"other/shared.txt"_qs), 7);
    ASSERT_EQ(::symlink(QFile::encodeName(at(u"other"_qs)).constData(),
                        QFile::encodeName(at(u"loop/a/other"_qs)).constData()), 0);
    adder().addPaths({at(u"loop"_qs)});
    // loop, a and the linked folder "other"; the two loops are left out.
    EXPECT_EQ(folders, 3);
    EXPECT_EQ(files, 2);
    EXPECT_EQ(size, 10);
    expectTotalsMatchDocument();
}

TEST_F(Fixture, LongSourcePathsGetUniqueLinks)
{
    // A path of exactly 259 characters is used as it is; 260 gets a link.
    const QString base = at(u""_qs);
    auto pathOfLength = [&](int length, const QString &fileName) {
        QString folder = base + u"d"_qs;
        while (folder.size() + 1 + fileName.size() < length)
            folder += u"d"_qs;
        return folder + u"/"_qs + fileName;
    };
    const QString short259 = pathOfLength(259, u"a.txt"_qs);
    const QString long260 = pathOfLength(260, u"a.txt"_qs);
    ASSERT_EQ(short259.size(), 259);
    ASSERT_EQ(long260.size(), 260);
    makeFile(short259, 1);
    makeFile(long260, 2);
    QDir().mkpath(at(u"temp"_qs));
    makeFile(at(u"temp/a.txt"_qs), 1); // the name is taken in the temporary folder
    QStringList made;
    auto record = [&](const QString &link, const QString &original) { made << link << original; };
    {
        CompilationAdder a = adder();
        a.setLinkMade(record);
        a.addPaths({short259});
        EXPECT_EQ(CompilationDocument::attribute(doc.root().first_child(), "source"), short259);
    }
    doc.reset();
    {
        CompilationAdder a = adder();
        a.setLinkMade(record);
        a.addPaths({long260});
    }
    const ItemNode file = doc.root().first_child();
    EXPECT_EQ(CompilationDocument::attribute(file, "source"), at(u"temp/a-1.txt"_qs));
    EXPECT_EQ(made, (QStringList{at(u"temp/a-1.txt"_qs), long260}));
    EXPECT_EQ(QFileInfo(at(u"temp/a-1.txt"_qs)).symLinkTarget(), long260);
    EXPECT_EQ(CompilationAdder::makeUniqueFileName(at(u"temp/a.txt"_qs)), at(u"temp/a-2.txt"_qs));
    EXPECT_EQ(CompilationAdder::makeUniqueFileName(at(u"temp/noext"_qs)), at(u"temp/noext"_qs));
}

TEST_F(Fixture, CancelFromThePumpStopsTheScanAndKeepsWhatWasAdded)
{
    for (int i = 0; i < 30; ++i)
        makeFile(at(u"deep/d%1/f"_qs.arg(i)), 1);
    CompilationAdder a = adder();
    int pumps = 0;
    a.setPump([&] {
        if (++pumps == 5)
            a.cancel();
    });
    a.addPaths({at(u"deep"_qs), at(u"deep"_qs)});
    EXPECT_TRUE(a.cancelled());
    EXPECT_GT(folders, 1);
    EXPECT_LT(folders, 31);
    expectTotalsMatchDocument();
    EXPECT_TRUE(asked.isEmpty()); // the second path was never reached
}

} // namespace
