#include "datacompiler/document/compilationdocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/filesizelimit.h"

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A list of `depth` folders, each inside the one before.
QByteArray nested(int depth)
{
    QByteArray xml = "<compilation name=\"x\">";
    for (int i = 0; i < depth; ++i)
        xml += "<dir name=\"d\" size=\"0\">";
    for (int i = 0; i < depth; ++i)
        xml += "</dir>";
    return xml + "</compilation>";
}

NewItem item(const char *name, qint64 size = 0, const char *source = "")
{
    NewItem i;
    i.name = QString::fromUtf8(name);
    i.date = QStringLiteral("1/2/24 10:00:00 AM");
    i.size = size;
    i.source = QString::fromUtf8(source);
    return i;
}

TEST(CompilationDocument, NewCompilationSavesOnlyTheRoot)
{
    CompilationDocument doc;
    EXPECT_EQ(doc.toBytes(), QByteArray("<compilation name=\"MyISO\"/>"));
}

TEST(CompilationDocument, WritesEveryAttributeInFileOrder)
{
    CompilationDocument doc;
    const ItemNode folder = doc.appendFolder(doc.root(), item("Photos"));
    doc.appendFile(folder, item("a.jpg", 12, "/src/a.jpg"));
    EXPECT_EQ(doc.toBytes(),
              QByteArray("<compilation name=\"MyISO\"><dir name=\"Photos\" date=\"1/2/24 10:00:00 AM\" parameter=\"\" "
                         "priority=\"0\" hidden=\"0\" size=\"0\"><file name=\"a.jpg\" date=\"1/2/24 10:00:00 AM\" "
                         "parameter=\"\" priority=\"0\" hidden=\"0\" size=\"12\" source=\"/src/a.jpg\"/></dir>"
                         "</compilation>"));
}

TEST(CompilationDocument, HandWrittenListWithEscapesRoundTripsByteForByte)
{
    // Escaped &, <, > and quotes, a numeric reference and non-ASCII names.
    const QByteArray handWritten =
        "<compilation name=\"Disc &amp; &quot;Co&quot;\">"
        "<dir name=\"Fotos &lt;2019&gt;\" date=\"\" parameter=\"m\" priority=\"0\" hidden=\"0\" size=\"0\">"
        "<file name=\"\xc3\xa9t\xc3\xa9 &#x263A;.txt\" date=\"x\" parameter=\"\" priority=\"75\" hidden=\"1\" "
        "size=\"5\" source=\"C:\\a&amp;b\\\xc3\xa9t\xc3\xa9.txt\"/></dir></compilation>";
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.cvfl"));
    const QString second = dir.filePath(QStringLiteral("second.cvfl"));
    ASSERT_TRUE(writeAll(first, handWritten));

    CompilationDocument doc;
    QString error;
    ASSERT_TRUE(doc.loadFile(first, &error)) << error.toStdString();
    EXPECT_EQ(doc.discName(), QStringLiteral("Disc & \"Co\""));
    const ItemNode folder = doc.root().first_child();
    EXPECT_EQ(CompilationDocument::attribute(folder, "name"), QStringLiteral("Fotos <2019>"));
    const ItemNode file = folder.first_child();
    EXPECT_EQ(CompilationDocument::attribute(file, "name"), QString::fromUtf8("\xc3\xa9t\xc3\xa9 \xe2\x98\xba.txt"));
    EXPECT_EQ(CompilationDocument::attribute(file, "source"), QString::fromUtf8("C:\\a&b\\\xc3\xa9t\xc3\xa9.txt"));

    ASSERT_TRUE(doc.saveFile(second, &error)) << error.toStdString();
    CompilationDocument again;
    ASSERT_TRUE(again.loadFile(second, &error));
    const QString third = dir.filePath(QStringLiteral("third.cvfl"));
    ASSERT_TRUE(again.saveFile(third, &error));
    EXPECT_EQ(readAll(second), readAll(third));
    EXPECT_FALSE(readAll(second).startsWith("<?xml"));
    EXPECT_FALSE(readAll(second).startsWith("\xef\xbb\xbf"));
}

TEST(CompilationDocument, BrokenFilesAreRefusedAndLeaveTheDocument)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"truncated", "<compilation name=\"x\"><dir name=\"a\" date=\"\" param"},
        {"not xml", "just some text\n"},
        {"empty", ""},
        {"other root", "<playlist name=\"x\"/>"},
        {"nested 30,000 folders deep", nested(30000)},
        {"sizes whose total overflows",
         "<compilation name=\"x\"><file name=\"a\" size=\"9223372036854775000\"/>"
         "<file name=\"b\" size=\"9223372036854775000\"/></compilation>"},
        {"a size beyond the 64-bit range", "<compilation name=\"x\"><file name=\"a\" size=\"99999999999999999999\"/></compilation>"},
        {"a negative size", "<compilation name=\"x\"><dir name=\"d\"><file name=\"a\" size=\"-5\"/></dir></compilation>"},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        CompilationDocument doc;
        doc.appendFile(doc.root(), item("keep.txt", 3));
        const QByteArray before = doc.toBytes();
        const QString path = dir.filePath(QString::fromUtf8(c.what));
        ASSERT_TRUE(writeAll(path, c.bytes));
        QString error;
        EXPECT_FALSE(doc.loadFile(path, &error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
        EXPECT_EQ(doc.toBytes(), before) << c.what;
    }
    CompilationDocument doc;
    QString error;
    EXPECT_FALSE(doc.loadFile(dir.filePath(QStringLiteral("missing.cvfl")), &error));
}

TEST(CompilationDocument, DeepTreesAreCountedWithoutRecursion)
{
    // A list may hold 1,000 levels; editing can go deeper still.
    CompilationDocument doc;
    ASSERT_TRUE(doc.loadBytes(nested(1000), nullptr));
    EXPECT_EQ(doc.countSubtree(doc.root()).folders, 1000);
    ItemNode deepest = doc.root();
    while (deepest.first_child())
        deepest = deepest.first_child();
    for (int i = 0; i < 50000; ++i)
        deepest = doc.appendFolder(deepest, item("d"));
    doc.appendFile(deepest, item("f", 7));
    const SubtreeCounts counts = doc.countSubtree(doc.root());
    EXPECT_EQ(counts.folders, 51000);
    EXPECT_EQ(counts.files, 1);
    EXPECT_EQ(counts.size, 7);
}

TEST(CompilationDocument, LookupsByNameAndPath)
{
    CompilationDocument doc;
    const ItemNode a = doc.appendFolder(doc.root(), item("Alpha"));
    const ItemNode b = doc.appendFolder(a, item("Beta"));
    doc.appendFile(doc.root(), item("\xc3\x84rger.txt"));

    EXPECT_EQ(CompilationDocument::getNode(QStringLiteral("Alpha"), doc.root()), a);
    // Names are exact: one that differs only in case is another item.
    EXPECT_FALSE(CompilationDocument::getNode(QStringLiteral("ALPHA"), doc.root()));
    EXPECT_FALSE(CompilationDocument::getNode(QString::fromUtf8("\xc3\xa4rger.txt"), doc.root()));
    EXPECT_TRUE(CompilationDocument::getNode(QString::fromUtf8("\xc3\x84rger.txt"), doc.root()));

    EXPECT_EQ(CompilationDocument::nodePath(b), QStringLiteral("\\Alpha\\Beta"));
    EXPECT_EQ(CompilationDocument::nodePath(doc.root()), QString());
    EXPECT_EQ(CompilationDocument::findFolder(doc.root(), QStringLiteral("\\Alpha\\Beta")), b);
    EXPECT_FALSE(CompilationDocument::findFolder(doc.root(), QStringLiteral("\\alpha\\beta")));
    EXPECT_FALSE(CompilationDocument::findFolder(doc.root(), QStringLiteral("\\Alpha\\Gamma")));
}

TEST(CompilationDocument, CountsLeaveImportedBytesOutUnlessAsked)
{
    // An imported folder with 3 imported files of 1 MB and one new file of
    // 2 MB: 2 MB, 1 folder, 4 files.
    const QByteArray list =
        "<compilation name=\"x\"><dir name=\"old\" date=\"\" parameter=\"m\" priority=\"0\" hidden=\"0\" size=\"0\">"
        "<file name=\"1\" parameter=\"m\" size=\"1048576\"/><file name=\"2\" parameter=\"m\" size=\"1048576\"/>"
        "<file name=\"3\" parameter=\"m\" size=\"1048576\"/><file name=\"new\" parameter=\"\" size=\"2097152\"/>"
        "</dir></compilation>";
    CompilationDocument doc;
    ASSERT_TRUE(doc.loadBytes(list, nullptr));
    SubtreeCounts c = doc.countSubtree(doc.root());
    EXPECT_EQ(c.size, 2097152);
    EXPECT_EQ(c.folders, 1);
    EXPECT_EQ(c.files, 4);
    doc.setCountImportedSize(true);
    EXPECT_EQ(doc.countSubtree(doc.root()).size, 5 * 1048576);
}

TEST(CompilationDocument, CachedFolderCountsFollowEveryChange)
{
    CompilationDocument doc;
    const ItemNode a = doc.appendFolder(doc.root(), item("A"));
    const ItemNode b = doc.appendFolder(a, item("B"));
    doc.appendFile(b, item("f", 10));
    EXPECT_EQ(doc.countSubtree(a).size, 10);

    doc.appendFile(b, item("g", 5)); // deep add reaches the ancestors
    EXPECT_EQ(doc.countSubtree(a).size, 15);
    EXPECT_EQ(doc.countSubtree(a).files, 2);

    const ItemNode c = doc.appendFolder(doc.root(), item("C"));
    doc.move(b, c);
    EXPECT_EQ(doc.countSubtree(a).size, 0);
    EXPECT_EQ(doc.countSubtree(c).size, 15);
    EXPECT_EQ(doc.countSubtree(c).folders, 1);

    doc.remove(b);
    EXPECT_EQ(doc.countSubtree(c).size, 0);
    // A folder made after a removal may reuse the old element's memory; it
    // must not inherit the old counts.
    const ItemNode d = doc.appendFolder(c, item("D"));
    EXPECT_EQ(doc.countSubtree(d).files, 0);
    EXPECT_EQ(doc.countSubtree(doc.root()).folders, 3);
}

TEST(CompilationDocument, SaveWritesOriginalPathsForTemporaryLinks)
{
    CompilationDocument doc;
    doc.appendFile(doc.root(), item("long.bin", 1, "/tmp/Corvanth/Temp/long.bin"));
    const QHash<QString, QString> originals{{QStringLiteral("/tmp/Corvanth/Temp/long.bin"), QStringLiteral("/very/long/long.bin")}};
    const QByteArray saved = doc.toBytes(originals);
    EXPECT_TRUE(saved.contains("source=\"/very/long/long.bin\""));
    // The compilation itself still uses the link.
    EXPECT_EQ(CompilationDocument::attribute(doc.root().first_child(), "source"),
              QStringLiteral("/tmp/Corvanth/Temp/long.bin"));
}

TEST(CompilationDocument, AFullDiskKeepsTheOldListWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.cvfl"));
    CompilationDocument doc;
    doc.appendFile(doc.root(), item("first.txt", 3));
    QString error;
    ASSERT_TRUE(doc.saveFile(path, &error));
    const QByteArray before = doc.toBytes();
    for (int i = 0; i < 200; ++i)
        doc.appendFile(doc.root(), item(QStringLiteral("more %1.txt").arg(i).toUtf8().constData(), 3));
    {
        FileSizeLimit full(std::size_t(before.size()) + 100);
        EXPECT_FALSE(doc.saveFile(path, &error));
    }
    EXPECT_EQ(error, QString::fromLocal8Bit(std::strerror(EFBIG)));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << "no temporary file is left behind";
}

TEST(CompilationDocument, SaveFailureIsReportedWithAReason)
{
    QTemporaryDir dir;
    CompilationDocument doc;
    doc.appendFile(doc.root(), item("keep.txt", 3));
    QString error;
    EXPECT_FALSE(doc.saveFile(dir.filePath(QStringLiteral("no/such/folder/list.cvfl")), &error));
    EXPECT_FALSE(error.isEmpty());
    // A folder in the list's place is refused and left as it was.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken.cvfl")));
    error.clear();
    EXPECT_FALSE(doc.saveFile(dir.filePath(QStringLiteral("taken.cvfl")), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("taken.cvfl"))).isDir());
}

} // namespace
