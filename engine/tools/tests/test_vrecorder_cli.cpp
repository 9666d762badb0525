// The vrecorder tool as a person or a test script uses it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

class VRecorderCli : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_tmp.isValid()); }

    // Runs the tool on this test's drive folder; returns stdout + stderr.
    QString run(const QStringList &args, int *exitCode = nullptr)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/vrecorder"),
                QStringList{QStringLiteral("--dir"), m_tmp.filePath(QStringLiteral("drives"))} + args);
        EXPECT_TRUE(p.waitForFinished(30000));
        if (exitCode)
            *exitCode = p.exitCode();
        return QString::fromUtf8(p.readAll());
    }

    QTemporaryDir m_tmp;
};

} // namespace

TEST_F(VRecorderCli, CreateInsertEjectAndInspect)
{
    int rc = -1;
    run({QStringLiteral("init")}, &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(run({QStringLiteral("list")}).startsWith(QStringLiteral("E: Corvanth Virtual Recorder - DVD-R, blank")));

    run({QStringLiteral("create"), QStringLiteral("G"), QStringLiteral("--vendor"), QStringLiteral("ACME"),
         QStringLiteral("--reader-only")}, &rc);
    EXPECT_EQ(rc, 0);
    run({QStringLiteral("insert"), QStringLiteral("g"), QStringLiteral("cd-rw")}, &rc);
    EXPECT_EQ(rc, 0);
    QString info = run({QStringLiteral("info"), QStringLiteral("G:")});
    EXPECT_TRUE(info.contains(QStringLiteral("ACME"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("(reader)")));
    EXPECT_TRUE(info.contains(QStringLiteral("medium: CD-RW (code 3), blank")));

    run({QStringLiteral("eject"), QStringLiteral("G")}, &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(run({QStringLiteral("info"), QStringLiteral("G")}).contains(QStringLiteral("tray: open")));
    run({QStringLiteral("close"), QStringLiteral("G")}, &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(run({QStringLiteral("info"), QStringLiteral("G")}).contains(QStringLiteral("tray: closed")));
    run({QStringLiteral("remove"), QStringLiteral("G")}, &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(run({QStringLiteral("info"), QStringLiteral("G")}).contains(QStringLiteral("medium: none")));

    // Mistakes are reported with a non-zero exit code.
    run({QStringLiteral("insert"), QStringLiteral("G"), QStringLiteral("floppy")}, &rc);
    EXPECT_EQ(rc, 2);
    run({QStringLiteral("info"), QStringLiteral("Q")}, &rc);
    EXPECT_EQ(rc, 1);
    run({QStringLiteral("frobnicate")}, &rc);
    EXPECT_EQ(rc, 2);
    run({QStringLiteral("remove-drive"), QStringLiteral("G")}, &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_FALSE(run({QStringLiteral("list")}).contains(QStringLiteral("G:")));
}

TEST_F(VRecorderCli, FaultsAreSetShownAndCleared)
{
    run({QStringLiteral("init")});
    int rc = -1;
    QString out = run({QStringLiteral("faults"), QStringLiteral("E"), QStringLiteral("write_rate_kbps=2000"),
                       QStringLiteral("burn_fail_percent=40")}, &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(out.contains(QStringLiteral("write_rate_kbps=2000")));
    out = run({QStringLiteral("faults"), QStringLiteral("E"), QStringLiteral("write_rate_kbps=")});
    EXPECT_FALSE(out.contains(QStringLiteral("write_rate_kbps")));
    EXPECT_TRUE(out.contains(QStringLiteral("burn_fail_percent=40")));
    out = run({QStringLiteral("faults"), QStringLiteral("E"), QStringLiteral("--clear")});
    EXPECT_TRUE(out.trimmed().isEmpty()) << out.toStdString();
}

// A pre-recorded disc from an image made by another tool: listed through the
// engine's reader, and extracted back byte for byte.
TEST_F(VRecorderCli, PrerecordedDiscFromAnImage)
{
    const QString dir = m_tmp.filePath(QStringLiteral("src"));
    QDir().mkpath(dir + QStringLiteral("/sub"));
    QFile f(dir + QStringLiteral("/sub/hello.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("hello from xorriso\n");
    f.close();
    const QString iso = m_tmp.filePath(QStringLiteral("in.iso"));
    QProcess mk;
    mk.start(QStringLiteral("xorriso"), {QStringLiteral("-as"), QStringLiteral("mkisofs"), QStringLiteral("-J"),
                                         QStringLiteral("-V"), QStringLiteral("PRESSED"), QStringLiteral("-o"), iso, dir});
    ASSERT_TRUE(mk.waitForFinished(30000));
    ASSERT_EQ(mk.exitCode(), 0);

    run({QStringLiteral("init")});
    int rc = -1;
    run({QStringLiteral("insert"), QStringLiteral("E"), QStringLiteral("DVD-ROM"), QStringLiteral("--image"), iso,
         QStringLiteral("--closed")}, &rc);
    ASSERT_EQ(rc, 0);
    const QString info = run({QStringLiteral("info"), QStringLiteral("E")});
    EXPECT_TRUE(info.contains(QStringLiteral("closed"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("session 1: LBA 0")));
    const QString listing = run({QStringLiteral("ls"), QStringLiteral("E"), QStringLiteral("\\sub")}, &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(listing.contains(QStringLiteral("19 hello.txt"))) << listing.toStdString();

    const QString back = m_tmp.filePath(QStringLiteral("back.iso"));
    run({QStringLiteral("extract"), QStringLiteral("E"), back}, &rc);
    ASSERT_EQ(rc, 0);
    QFile a(iso), b(back);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
}

TEST_F(VRecorderCli, InitOnAnExistingEmptyFolderCreatesTheDefaultDrive)
{
    ASSERT_TRUE(QDir(m_tmp.path()).mkdir(QStringLiteral("drives")));
    int rc = -1;
    run({QStringLiteral("init")}, &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(run({QStringLiteral("list")}).startsWith(QStringLiteral("E: Corvanth Virtual Recorder - DVD-R, blank")));
    // A folder holding drives is left alone: a second init adds nothing.
    run({QStringLiteral("remove-drive"), QStringLiteral("E")}, &rc);
    run({QStringLiteral("create"), QStringLiteral("G")}, &rc);
    run({QStringLiteral("init")}, &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(run({QStringLiteral("list")}).startsWith(QStringLiteral("G: "))) << run({QStringLiteral("list")}).toStdString();
    EXPECT_FALSE(run({QStringLiteral("list")}).contains(QStringLiteral("E: ")));
}

// Several programs starting at once on a machine without drives end up with
// the one default recorder, not a broken or doubled folder.
TEST_F(VRecorderCli, SimultaneousFirstUseMakesOneDrive)
{
    std::vector<std::unique_ptr<QProcess>> starts;
    for (int i = 0; i < 6; ++i) {
        starts.push_back(std::make_unique<QProcess>());
        starts.back()->start(QCoreApplication::applicationDirPath() + QStringLiteral("/vrecorder"),
                             {QStringLiteral("--dir"), m_tmp.filePath(QStringLiteral("drives")), QStringLiteral("init")});
    }
    for (auto &p : starts) {
        ASSERT_TRUE(p->waitForFinished(30000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    const QString list = run({QStringLiteral("list")});
    EXPECT_EQ(list.count(QLatin1Char('\n')), 1) << list.toStdString();
    EXPECT_TRUE(list.startsWith(QStringLiteral("E: "))) << list.toStdString();
    EXPECT_EQ(QDir(m_tmp.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{QStringLiteral("drives")});
}
