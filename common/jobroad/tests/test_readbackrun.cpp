// The read-back of a written disc over a mounted folder: what it reads, what
// it counts, what it refuses to pass over, and that the window's thread
// stays free and hears of it at a bounded rate.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <climits>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/jobroad/discreadback.h"
#include "common/jobroad/readbackrun.h"
#include "tests/support/testfiles.h"

using namespace Qt::StringLiterals;

namespace {

struct Outcome
{
    ReadBackResult result;
    QList<ReadBackProgress> shown;
    QList<QPair<QString, bool>> unreadable;
    QStringList unlisted;
    qint64 milliseconds = 0;
    // The longest the window's thread waited for a 5 ms timer meanwhile.
    qint64 longestGap = 0;
};

Outcome ReadBack(const QString &root, const std::function<void(ReadBackRun &, const Outcome &)> &during = {})
{
    Outcome out;
    ReadBackRun run;
    bool ended = false;
    QObject::connect(&run, &ReadBackRun::progress, [&](const ReadBackProgress &p) { out.shown << p; });
    QObject::connect(&run, &ReadBackRun::unreadable, [&](const QString &path, bool early) { out.unreadable.append({path, early}); });
    QObject::connect(&run, &ReadBackRun::unlisted, [&](const QString &folder) { out.unlisted << folder; });
    QObject::connect(&run, &ReadBackRun::finished, [&](const ReadBackResult &r) {
        EXPECT_FALSE(ended) << "finished once";
        out.result = r;
        ended = true;
    });
    QElapsedTimer clock, gap;
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] {
        out.longestGap = std::max(out.longestGap, gap.restart());
        if (during)
            during(run, out);
    });
    clock.start();
    gap.start();
    beat.start(5);
    run.start(root);
    EXPECT_TRUE(run.running());
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended; }, 60000));
    out.milliseconds = clock.elapsed();
    EXPECT_FALSE(run.running());
    return out;
}

// A folder below `root` whose full path is longer than the system takes,
// so that not even root can list it: 17 levels of 250-character names.
QString MakeUnreachableFolder(const QString &root)
{
    int fd = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY);
    QString path = root;
    const std::string name(250, 'd');
    for (int level = 0; level < 17 && fd >= 0; ++level) {
        EXPECT_EQ(::mkdirat(fd, name.c_str(), 0755), 0);
        const int inner = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        fd = inner;
        path += u'/' + QString::fromStdString(name);
    }
    // A file at the bottom, which a walk that passes over the folder misses.
    if (fd >= 0) {
        const int file = ::openat(fd, "lost.bin", O_WRONLY | O_CREAT, 0644);
        EXPECT_GE(file, 0);
        EXPECT_EQ(::write(file, "abc", 3), 3);
        ::close(file);
        ::close(fd);
    }
    return path;
}

// Removes everything below the folder `fd`: by descriptors, as a path too
// long for the system needs.
void RemoveBelow(int fd)
{
    DIR *dir = ::fdopendir(::dup(fd));
    if (!dir)
        return;
    ::rewinddir(dir);
    while (const dirent *entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const int inner = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
        if (inner >= 0) {
            RemoveBelow(inner);
            ::close(inner);
            ::unlinkat(fd, name.c_str(), AT_REMOVEDIR);
        } else {
            ::unlinkat(fd, name.c_str(), 0);
        }
    }
    ::closedir(dir);
}

} // namespace

TEST(ReadBackRun, EveryFileBelowTheRootIsReadOnceAndCountedFromTheDisc)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QList<QPair<QString, qint64>> files = {
        {u"a.bin"_s, 5000},       {u"empty.dat"_s, 0},         {u"sub/.hidden"_s, 1},
        {u"sub/b.bin"_s, 4096},   {u"sub/deeper/c.bin"_s, 9000},
        // Larger than one read.
        {u"sub/deeper/big.bin"_s, 3 * ReadBackRun::BlockSize + 17},
    };
    for (const auto &[name, size] : files)
        TestFiles::makeFile(dir.filePath(name), size);
    QDir(dir.path()).mkpath(u"nothing/inside"_s);

    const Outcome out = ReadBack(dir.path());
    EXPECT_TRUE(out.result.rootListed);
    EXPECT_FALSE(out.result.stopped);
    EXPECT_EQ(out.result.total, files.size());
    EXPECT_EQ(out.result.checked, files.size());
    EXPECT_EQ(out.result.unreadable, 0);
    EXPECT_TRUE(out.unreadable.isEmpty());
    EXPECT_TRUE(out.unlisted.isEmpty());
    ASSERT_FALSE(out.shown.isEmpty());
    // The count shown is the disc's own, not a number the caller supplied.
    EXPECT_EQ(out.shown.last().total, files.size());
    EXPECT_EQ(out.shown.last().checked, files.size());
    EXPECT_TRUE(out.shown.last().path.startsWith(dir.path() + u'/'));
}

// Issue: a folder the walk cannot list was passed over in silence, and a
// link was followed off the disc (a link to a folder read as a file).
TEST(ReadBackRun, AFolderThatCannotBeListedFailsAndLinksAreNotFollowed)
{
    QTemporaryDir dir, elsewhere;
    ASSERT_TRUE(dir.isValid() && elsewhere.isValid());
    TestFiles::makeFile(dir.filePath(u"kept.bin"_s), 100);
    TestFiles::makeFile(elsewhere.filePath(u"outside/far.bin"_s), 100);
    ASSERT_TRUE(QFile::link(elsewhere.filePath(u"outside"_s), dir.filePath(u"to-folder"_s)));
    ASSERT_TRUE(QFile::link(elsewhere.filePath(u"outside/far.bin"_s), dir.filePath(u"to-file.bin"_s)));
    ASSERT_TRUE(QFile::link(dir.filePath(u"missing"_s), dir.filePath(u"broken.bin"_s)));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath(u"pipe"_s)).constData(), 0644), 0);
    const QString unreachable = MakeUnreachableFolder(dir.path());

    const Outcome out = ReadBack(dir.path());
    const int root = ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY);
    RemoveBelow(root);
    ::close(root);
    EXPECT_TRUE(out.result.rootListed);
    // Only the one real file is the disc's: no link, no pipe.
    EXPECT_EQ(out.result.total, 1);
    EXPECT_EQ(out.result.checked, 1);
    EXPECT_TRUE(out.unreadable.isEmpty());
    // The first folder on the way down whose path the system refuses.
    ASSERT_EQ(out.unlisted.size(), 1);
    EXPECT_TRUE(unreachable.startsWith(out.unlisted[0])) << out.unlisted[0].size();
    EXPECT_GE(QFile::encodeName(out.unlisted[0]).size(), PATH_MAX);
    EXPECT_EQ(out.result.unlisted, out.unlisted);
}

TEST(ReadBackRun, ARootThatCannotBeListedReadsNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const Outcome out = ReadBack(dir.filePath(u"not-there"_s));
    EXPECT_FALSE(out.result.rootListed);
    EXPECT_EQ(out.result.checked, 0);
    EXPECT_EQ(out.result.total, 0);
}

// A stop ends the reads after the blocks in hand; the file it cut short is
// not reported unreadable.
TEST(ReadBackRun, AStopIsNoVerdictOnTheFileItCutShort)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A sparse file that takes seconds to read, made in no time.
    QFile huge(dir.filePath(u"huge.bin"_s));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(qint64(64) << 30));
    huge.close();
    const Outcome out = ReadBack(dir.path(), [](ReadBackRun &run, const Outcome &seen) {
        if (!seen.shown.isEmpty())
            run.stop();
    });
    EXPECT_TRUE(out.result.stopped);
    EXPECT_EQ(out.result.checked, 1);
    EXPECT_TRUE(out.unreadable.isEmpty());
    EXPECT_LT(out.shown.last().percent, 100);
}

// The reads never hold up the window's thread, and the window hears of them
// at most about twenty times a second however many files there are.
TEST(ReadBackRun, TheWindowStaysFreeAndHearsAtABoundedRate)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (int i = 0; i < 4000; ++i)
        TestFiles::makeFile(dir.filePath(u"f%1/%2.bin"_s.arg(i % 40).arg(i)), 2000 + i);
    const Outcome out = ReadBack(dir.path());
    EXPECT_EQ(out.result.checked, 4000);
    EXPECT_EQ(out.result.unreadable, 0);
    EXPECT_LE(out.shown.size(), out.milliseconds / ReadBackRun::Interval + 2) << out.milliseconds << " ms";
    // Reads on the window's thread would hold it for the better part of the
    // run; a loaded machine stretches both alike.
    EXPECT_LT(out.longestGap, std::max<qint64>(250, out.milliseconds / 4)) << "the window's thread waited";
}

TEST(ReadBackRun, AMountedFolderIsReadSideBySide)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_TRUE(DiscReadBack(dir.path()).readsSideBySide());
}
