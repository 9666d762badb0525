// The read-back check of one file.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include "common/jobroad/discreadback.h"
#include "common/jobroad/readbackwalk.h"
#include "common/mainwindow/tests/testwindow.h"
#include "tests/support/testfiles.h"

using namespace Qt::StringLiterals;

namespace {

class CheckFileTest : public ::testing::Test
{
protected:
    QString makeFile(const QString &name, qint64 size)
    {
        return TestFiles::makeFile(dir.filePath(name), size, 'c');
    }
    QStringList logLines() const
    {
        const QString text = w.mem_MainLog->toPlainText();
        return text.isEmpty() ? QStringList() : text.split(u'\n');
    }

    QTemporaryDir dir;
    TestWindow w;
};

} // namespace

TEST_F(CheckFileTest, ReadableAndEmptyFilesPassSilently)
{
    for (qint64 size : {qint64(0), qint64(1), qint64(4096), qint64(10000)}) {
        SCOPED_TRACE(size);
        const QString path = makeFile(u"file%1.bin"_s.arg(size), size);
        w.CheckFile(path);
        EXPECT_EQ(w.Job.int_UnreadableFiles, 0);
        EXPECT_TRUE(logLines().isEmpty());
        EXPECT_EQ(w.lbl_Buffer->text(), u"file%1.bin"_s.arg(size));
        if (size > 0) {
            EXPECT_EQ(w.prg_Buffer->value(), 100);
            EXPECT_EQ(w.lbl_UsageValue->text(), u"100%"_s);
        }
    }
}

TEST_F(CheckFileTest, ProgressShowsWholePercentagesCutDown)
{
    const QString path = makeFile(u"odd.bin"_s, 4100);
    QList<int> shown;
    QObject::connect(w.prg_Buffer, &QProgressBar::valueChanged, [&](int v) { shown.append(v); });
    w.prg_Buffer->setValue(50);
    shown.clear();
    w.CheckFile(path);
    // 4096 of 4100 bytes is 99.9 %: the bar shows 99 until the last block.
    EXPECT_EQ(shown, (QList<int>{0, 99, 100}));
}

TEST_F(CheckFileTest, UnreadableFilesAreLoggedInRedAndCounted)
{
    const QString missing = dir.filePath(u"gone.bin"_s);
    w.CheckFile(missing);
    w.CheckFile(dir.path()); // a folder cannot be read as a file
    EXPECT_EQ(w.Job.int_UnreadableFiles, 2);
    EXPECT_EQ(logLines(), (QStringList{u"Unable to read file "_s + missing, u"Unable to read file "_s + dir.path()}));
    QTextCursor cursor(w.mem_MainLog->document()->firstBlock());
    cursor.movePosition(QTextCursor::EndOfBlock);
    EXPECT_EQ(cursor.charFormat().foreground().color(), QColor(Qt::red));
}

// A stop asked for while a file is read ends the read after the current
// block; the file is neither logged nor counted as unreadable.
TEST_F(CheckFileTest, StopByTheUserIsNotAnUnreadableFile)
{
    const QString path = makeFile(u"big.bin"_s, 1 << 20);
    w.Job.bool_Verifying = true;
    QTimer::singleShot(0, w.btn_Cancel, &QPushButton::click);
    w.CheckFile(path);
    EXPECT_TRUE(w.Job.bool_StopVerify);
    EXPECT_EQ(w.Job.int_UnreadableFiles, 0);
    EXPECT_LT(w.prg_Buffer->value(), 100) << "the read ended early";
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(u"] Operation cancelled by user"_s)) << lines[0].toStdString();

    // Files after the stop are not read at all, and not counted either.
    w.CheckFile(makeFile(u"next.bin"_s, 10));
    EXPECT_EQ(w.Job.int_UnreadableFiles, 0);
    EXPECT_EQ(logLines().size(), 1);
}

// The verification walk over a mounted folder: every file below the root,
// sub-folders included, read back once; an unreadable one counted; a stop
// ends the walk.
TEST_F(CheckFileTest, WalkReadsEveryFileBelowTheRootOnce)
{
    makeFile(u"a.bin"_s, 5000);
    QDir(dir.path()).mkpath(u"sub/deeper"_s);
    makeFile(u"sub/b.bin"_s, 0);
    makeFile(u"sub/deeper/c.bin"_s, 9000);
    // A link to nothing is listed but cannot be read.
    QFile::link(dir.filePath(u"missing"_s), dir.filePath(u"sub/broken.bin"_s));

    const DiscReadBack source(dir.path());
    QStringList seen;
    QStringList paths;
    QList<int> counts;
    const int checked = ReadBackWalk::Walk(
        w, source, dir.path(),
        [&](const QString &name, const QString &path) {
            seen << name;
            paths << path;
        },
        [&](int n) { counts << n; });
    seen.sort();
    paths.sort();
    EXPECT_EQ(seen, (QStringList{u"a.bin"_s, u"b.bin"_s, u"broken.bin"_s, u"c.bin"_s}));
    EXPECT_EQ(paths, (QStringList{dir.filePath(u"a.bin"_s), dir.filePath(u"sub/b.bin"_s), dir.filePath(u"sub/broken.bin"_s),
                                  dir.filePath(u"sub/deeper/c.bin"_s)}));
    EXPECT_EQ(checked, 4);
    EXPECT_EQ(counts, (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(w.Job.int_UnreadableFiles, 1);
    ASSERT_EQ(logLines().size(), 1);
    EXPECT_EQ(logLines()[0], u"Unable to read file "_s + dir.path() + u"/sub/broken.bin"_s);

    // A stop after the first file ends the walk there.
    w.Job.bool_StopVerify = false;
    int afterStop = 0;
    ReadBackWalk::Walk(
        w, source, dir.path(), [&](const QString &, const QString &) { ++afterStop; },
        [&](int) { w.Job.bool_StopVerify = true; });
    EXPECT_EQ(afterStop, 1);
}
