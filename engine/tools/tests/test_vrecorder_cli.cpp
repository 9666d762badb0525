// The vrecorder tool as a person or a test script uses it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Each test gets its own temporary folder, removed when the fixture is destroyed. The vrecorder
// binary must sit beside the test executable.
class VRecorderCli : public ::testing::Test {
protected:
    // Without a valid temporary folder every path below would be meaningless, so the test stops
    // here.
    void SetUp() override { ASSERT_TRUE(m_tmp.isValid()); }

    // Runs the tool on this test's drive folder; returns stdout + stderr.
    QString run(const QStringList &args, int *exitCode = nullptr)
    {
        QProcess p;
        // Merging stderr into stdout lets tests match error messages in the same text as normal
        // output.
        p.setProcessChannelMode(QProcess::MergedChannels);
        // --dir is always put first, the only place main looks for it. Since the folder is then
        // named, a missing "drives" folder fails every command but init.
        p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/vrecorder"),
                QStringList{QStringLiteral("--dir"), m_tmp.filePath(QStringLiteral("drives"))} + args);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros cannot be used in a function
        // that returns a value.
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
    // The "drives" folder does not exist yet, so init creates it together with the default drive
    // E:.
    run({QStringLiteral("init")}, &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(run({QStringLiteral("list")}).startsWith(QStringLiteral("E: Corvanth Virtual Recorder - DVD-R, blank")));

    // --reader-only shows later as "(reader)" in the output of info.
    run({QStringLiteral("create"), QStringLiteral("G"), QStringLiteral("--vendor"), QStringLiteral("ACME"),
         QStringLiteral("--reader-only")}, &rc);
    EXPECT_EQ(rc, 0);
    // The lower-case letter "g" and the type name "cd-rw" are accepted in place of "G" and
    // "CD-RW".
    run({QStringLiteral("insert"), QStringLiteral("g"), QStringLiteral("cd-rw")}, &rc);
    EXPECT_EQ(rc, 0);
    // The letter with a colon, "G:", names the same drive as "G".
    QString info = run({QStringLiteral("info"), QStringLiteral("G:")});
    EXPECT_TRUE(info.contains(QStringLiteral("ACME"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("(reader)")));
    EXPECT_TRUE(info.contains(QStringLiteral("medium: CD-RW (code 3), blank")));

    // Ejecting opens the tray, closing shuts it, and removing empties it. After remove, info
    // reports "medium: none" and exits with 0.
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
    // An unknown medium type is a usage error, code 2.
    EXPECT_EQ(rc, 2);
    run({QStringLiteral("info"), QStringLiteral("Q")}, &rc);
    // A letter with no drive behind it is a failure, code 1, from driveArg.
    EXPECT_EQ(rc, 1);
    run({QStringLiteral("frobnicate")}, &rc);
    // An unknown command gets code 2 from main, before any folder check.
    EXPECT_EQ(rc, 2);
    run({QStringLiteral("remove-drive"), QStringLiteral("G")}, &rc);
    EXPECT_EQ(rc, 0);
    // After remove-drive, list no longer shows G:.
    EXPECT_FALSE(run({QStringLiteral("list")}).contains(QStringLiteral("G:")));
}

TEST_F(VRecorderCli, FaultsAreSetShownAndCleared)
{
    run({QStringLiteral("init")});
    int rc = -1;
    // The output lists the whole resulting fault set, not only the keys just given.
    QString out = run({QStringLiteral("faults"), QStringLiteral("E"), QStringLiteral("write_rate_kbps=2000"),
                       QStringLiteral("burn_fail_percent=40")}, &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(out.contains(QStringLiteral("write_rate_kbps=2000")));
    out = run({QStringLiteral("faults"), QStringLiteral("E"), QStringLiteral("write_rate_kbps=")});
    // "KEY=" with nothing after it removes that key and leaves the other fault in place.
    EXPECT_FALSE(out.contains(QStringLiteral("write_rate_kbps")));
    EXPECT_TRUE(out.contains(QStringLiteral("burn_fail_percent=40")));
    // --clear empties the set, so nothing is printed.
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
    // Uses the external xorriso program, which must be on the PATH. -J adds Joliet names and -V
    // sets the volume label.
    mk.start(QStringLiteral("xorriso"), {QStringLiteral("-as"), QStringLiteral("mkisofs"), QStringLiteral("-J"),
                                         QStringLiteral("-V"), QStringLiteral("PRESSED"), QStringLiteral("-o"), iso, dir});
    ASSERT_TRUE(mk.waitForFinished(30000));
    ASSERT_EQ(mk.exitCode(), 0);

    run({QStringLiteral("init")});
    int rc = -1;
    // --closed makes the image a closed first session on the DVD-ROM.
    run({QStringLiteral("insert"), QStringLiteral("E"), QStringLiteral("DVD-ROM"), QStringLiteral("--image"), iso,
         QStringLiteral("--closed")}, &rc);
    ASSERT_EQ(rc, 0);
    const QString info = run({QStringLiteral("info"), QStringLiteral("E")});
    EXPECT_TRUE(info.contains(QStringLiteral("closed"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("session 1: LBA 0")));
    const QString listing = run({QStringLiteral("ls"), QStringLiteral("E"), QStringLiteral("\\sub")}, &rc);
    EXPECT_EQ(rc, 0);
    // 19 is the byte length of "hello from xorriso\n". Lines of ls read "- SIZE NAME".
    EXPECT_TRUE(listing.contains(QStringLiteral("19 hello.txt"))) << listing.toStdString();

    const QString back = m_tmp.filePath(QStringLiteral("back.iso"));
    // Without --session, extract copies up to the end of the last session. Since that is whole
    // sectors, the bytes match only if the image is a whole number of 2048-byte sectors.
    run({QStringLiteral("extract"), QStringLiteral("E"), back}, &rc);
    ASSERT_EQ(rc, 0);
    QFile a(iso), b(back);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
}

TEST_F(VRecorderCli, InitOnAnExistingEmptyFolderCreatesTheDefaultDrive)
{
    // Creates the folder first, so init meets an existing but empty folder rather than a missing
    // one.
    ASSERT_TRUE(QDir(m_tmp.path()).mkdir(QStringLiteral("drives")));
    int rc = -1;
    run({QStringLiteral("init")}, &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(run({QStringLiteral("list")}).startsWith(QStringLiteral("E: Corvanth Virtual Recorder - DVD-R, blank")));
    // A folder holding drives is left alone: a second init adds nothing.
    run({QStringLiteral("remove-drive"), QStringLiteral("E")}, &rc);
    run({QStringLiteral("create"), QStringLiteral("G")}, &rc);
    // The folder now holds drive G, so this init must leave it as it is and not add E.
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
    // Six processes all start before any is waited on, so they race to create the missing folder.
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
    // Exactly one output line means exactly one drive.
    EXPECT_EQ(list.count(QLatin1Char('\n')), 1) << list.toStdString();
    EXPECT_TRUE(list.startsWith(QStringLiteral("E: "))) << list.toStdString();
    // No other folder may be left in the temporary folder beside "drives".
    EXPECT_EQ(QDir(m_tmp.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{QStringLiteral("drives")});
}

TEST_F(VRecorderCli, BadArgumentsAndStatesGiveAMessageAndAFailure)
{
    int rc = -1;
    run({QStringLiteral("init")}, &rc);
    ASSERT_EQ(rc, 0);
    {
        QFile image(m_tmp.filePath(u"image.iso"_s));
        ASSERT_TRUE(image.open(QIODevice::WriteOnly));
        // 4096 bytes of filler, two 2048-byte sectors with no file system in them.
        image.write(QByteArray(4096, 'i'));
    }
    // A sheet of a WAVE file that reads fine elsewhere: the tool decodes no
    // audio, and says so.
    {
        // The explicit size of 44 is needed because the literal holds NUL bytes, which would
        // otherwise end the byte array early.
        QByteArray wav("RIFF\x24\x13\0\0WAVEfmt \x10\0\0\0\1\0\2\0\x44\xAC\0\0\x10\xB1\2\0\4\0\x10\0data\0\x13\0\0", 44);
        wav.append(QByteArray(2352 * 2, '\x11'));
        QFile audio(m_tmp.filePath(u"01.wav"_s)), sheet(m_tmp.filePath(u"wave.cue"_s));
        ASSERT_TRUE(audio.open(QIODevice::WriteOnly) && sheet.open(QIODevice::WriteOnly));
        audio.write(wav);
        sheet.write("REM by a ripper\nFILE \"01.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
    }
    // --help exits with 0, and its usage text mentions audio files.
    EXPECT_TRUE(run({u"--help"_s}).contains(u"audio files (WAVE,"_s));
    struct Case {
        const char *what;
        QStringList args;
        const char *message;
    };
    // Each case needs only a non-zero exit code and the given part of the message.
    // "99999999999999999999" overflows a 64-bit number, -5 is below the minimum of 1, and "12x"
    // has a trailing character.
    const Case cases[] = {
        {"a sheet of audio files", {u"insert"_s, u"E"_s, u"CD-R"_s, u"--cue"_s, m_tmp.filePath(u"wave.cue"_s)},
         "Cue sheet line 2: 01.wav is an audio file; vrecorder takes BINARY and MOTOROLA files only"},
        {"a capacity that is not a number", {u"insert"_s, u"E"_s, u"CD-R"_s, u"--capacity"_s, u"lots"_s}, "--capacity needs"},
        {"a capacity out of range", {u"insert"_s, u"E"_s, u"CD-R"_s, u"--capacity"_s, u"99999999999999999999"_s},
         "--capacity needs"},
        {"a negative capacity", {u"insert"_s, u"E"_s, u"CD-R"_s, u"--capacity"_s, u"-5"_s}, "--capacity needs"},
        {"an unknown fault key", {u"faults"_s, u"E"_s, u"burn_fial_percent=40"_s}, "Unknown fault key: burn_fial_percent"},
        {"a fault without a value", {u"faults"_s, u"E"_s, u"write_rate_kbps"_s}, "KEY=VALUE"},
        {"a fault number that is none", {u"faults"_s, u"E"_s, u"write_rate_kbps=fast"_s}, "needs a whole number"},
        {"a line break in a fault text", {u"faults"_s, u"E"_s, u"burn_fail_text=a\nburn_fail_percent=1"_s},
         "line break"},
        {"a line break in a drive text", {u"create"_s, u"G"_s, u"--vendor"_s, u"A\ntype=1"_s}, "line break"},
        {"speeds that are not numbers", {u"create"_s, u"H"_s, u"--speeds-cd"_s, u"12x"_s}, "KB/s numbers"},
    };
    for (const Case &c : cases) {
        const QString out = run(c.args, &rc);
        // `what` names the failing case in the gtest output.
        EXPECT_NE(rc, 0) << c.what;
        EXPECT_TRUE(out.contains(QString::fromUtf8(c.message))) << c.what << ": " << out.toStdString();
    }
    // Nothing of the above reached the state files.
    EXPECT_TRUE(run({u"faults"_s, u"E"_s}).isEmpty());
    // Both create commands were refused before createDrive ran, so drive G was never made.
    EXPECT_FALSE(QDir(m_tmp.filePath(u"drives/G"_s)).exists());

    // A session that is not a number, or a disc whose data went missing.
    run({u"insert"_s, u"E"_s, u"DVD-ROM"_s, u"--image"_s, m_tmp.filePath(u"image.iso"_s)}, &rc);
    const QString target = m_tmp.filePath(u"out.iso"_s);
    // "first" is not a session number, which is a failure with code 1.
    EXPECT_TRUE(run({u"extract"_s, u"E"_s, target, u"--session"_s, u"first"_s}, &rc).contains(u"There is no session first"_s));
    EXPECT_EQ(rc, 1);
    // Deleting the disc's data file leaves its description in place, so extract finds the medium
    // but cannot open its data.
    QFile::remove(m_tmp.filePath(u"drives/E/medium.data"_s));
    EXPECT_TRUE(run({u"extract"_s, u"E"_s, target}, &rc).contains(u"Cannot read the disc data"_s));
    EXPECT_EQ(rc, 1);

    // A damaged state says what is wrong.
    {
        QFile conf(m_tmp.filePath(u"drives/E/medium.conf"_s));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Replaces the whole description with one naming an unknown disc type.
        conf.write("type=99\nsessions=0\ntracks=0\n");
    }
    const QString info = run({u"info"_s, u"E"_s}, &rc);
    // info still prints the drive and tray, then "medium: unreadable", and exits with 1.
    EXPECT_EQ(rc, 1);
    EXPECT_TRUE(info.contains(u"the disc type \"99\" is unknown"_s)) << info.toStdString();

    // A folder of drives that is a file or missing.
    for (const QString &dir : {m_tmp.filePath(u"image.iso"_s), m_tmp.filePath(u"nowhere"_s)}) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QCoreApplication::applicationDirPath() + u"/vrecorder"_s, {u"--dir"_s, dir, u"list"_s});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 1) << dir.toStdString();
        EXPECT_TRUE(QString::fromUtf8(p.readAll()).contains(u"is not a folder of drives"_s));
    }
}
