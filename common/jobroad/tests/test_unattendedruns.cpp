// The burning programs as a script starts them: the real executables with
// "-X", outside the test seam, against a virtual recorder. A run that cannot
// do its job ends by itself with status 1 and its reason in log.txt and,
// once, on standard error; one
// that cannot save its settings still ends; a signal to stop ends a job as a
// confirmed cancel, with the tray free and no part of an image left, and one
// that comes before the job (in the start-up, while the command line's
// files are added) ends the run as cancelled with nothing written; one the
// caller set to be ignored stops nothing.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/devices/drivelock.h"
#include "engine/devices/faultplan.h"
#include "engine/devices/mediumstate.h"
#include "engine/devices/virtualdrivestore.h"
#include "engine/devices/virtualrecorder.h"
#include "tests/support/openhold.h"
#include "tests/support/runtool.h"

using namespace corvanth::engine;
using namespace Qt::StringLiterals;

namespace {

struct Outcome
{
    bool ended = false;
    int status = -1;
    QString output;
    // What it wrote on standard error alone.
    QString errors;
};

class UnattendedRuns : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(config.isValid() && drives.isValid() && source.isValid());
        ASSERT_TRUE(QDir().mkpath(settingsFolder()));
        // Sleep off: the run never asks the desktop to stay awake.
        writeFile(settingsFolder() + QStringLiteral("corvanth.ini"),
                  "[Corvanth]\nSleep=0\nEject=0\nSaveLog=1\nConfirm=0\n");
        VirtualDriveStore store(drives.path().toStdString());
        ASSERT_TRUE(store.initialize().ok()); // drive E with a blank DVD-R
        writeFile(source.filePath(QStringLiteral("docs/a.txt")), QByteArray(5000, 'a'));
        writeFile(source.filePath(QStringLiteral("docs/b.bin")), QByteArray(300000, 'b'));
    }

    QString settingsFolder() const { return config.path() + QStringLiteral("/Corvanth/Corvanth/"); }

    VirtualRecorder recorder() const
    {
        return VirtualRecorder(VirtualDriveStore(drives.path().toStdString()).driveDir('E'));
    }

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // A small image that names an ISO 9660 volume where readers look for
    // one: enough for a burner to take it as a data image.
    static void writeVolumeStub(const QString &path)
    {
        QByteArray image(64 * 2048, '\0');
        image.replace(16 * 2048, 7, QByteArray("\x01" "CD001\x01", 7));
        writeFile(path, image);
    }

    // `seconds` of silence, 16-bit stereo PCM at 44.1 kHz.
    static void writeWav(const QString &path, int seconds)
    {
        const quint32 data = 44100 * 4 * quint32(seconds);
        QByteArray wav("RIFF");
        const auto le = [&wav](quint32 v, int bytes) {
            for (int i = 0; i < bytes; ++i)
                wav.append(char((v >> (8 * i)) & 0xff));
        };
        le(36 + data, 4);
        wav.append("WAVEfmt ");
        le(16, 4), le(1, 2), le(2, 2), le(44100, 4), le(44100 * 4, 4), le(4, 2), le(16, 2);
        wav.append("data");
        le(data, 4);
        wav.append(QByteArray(int(data), '\0'));
        writeFile(path, wav);
    }

    QString logFile() const
    {
        QFile f(settingsFolder() + QStringLiteral("log.txt"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    static QString program(const char *name)
    {
        return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QString::fromLatin1(name);
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        env.insert(QStringLiteral("CORVANTH_VRECORDER_DIR"), drives.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The real program: its boxes would really wait.
        env.remove(QStringLiteral("CORVANTH_TEST_MODE"));
        return env;
    }

    // Starts a program with the stop signals as a terminal's shell gives
    // them, whatever this test was started with, but for `ignored` (0 for
    // none), set to be ignored as nohup or a script's "&" does; held where
    // `hold` says, when one is given.
    void start(QProcess &p, const char *name, const QStringList &arguments, const OpenHold *hold = nullptr,
               int ignored = 0, QProcess::ProcessChannelMode channels = QProcess::MergedChannels) const
    {
        QProcessEnvironment env = environment();
        if (hold)
            hold->addTo(env);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(channels);
        p.setChildProcessModifier([ignored] {
            for (const int signal : {SIGTERM, SIGINT, SIGHUP})
                ::signal(signal, signal == ignored ? SIG_IGN : SIG_DFL);
        });
        p.start(program(name), arguments);
        ASSERT_TRUE(p.waitForStarted(30000));
    }

    // Runs a program to its end; one still running after `ms` is killed and
    // counts as not ended.
    Outcome run(const char *name, const QStringList &arguments, int ms = 90000) const
    {
        QProcess p;
        start(p, name, arguments, nullptr, 0, QProcess::SeparateChannels);
        Outcome r;
        r.ended = p.waitForFinished(ms);
        if (!r.ended) {
            p.kill();
            p.waitForFinished(10000);
        }
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.errors = QString::fromLocal8Bit(p.readAllStandardError());
        r.output = QString::fromLocal8Bit(p.readAllStandardOutput()) + r.errors;
        return r;
    }

    // Starts a program as a parent does that blocked the stop signals and
    // had a SIGTERM come before it exec'd the program: the signal is pending
    // from the program's first instruction on. Its output goes nowhere.
    pid_t startWithStopPending(const char *name, const QStringList &arguments) const
    {
        // Everything the child uses is made before the fork: it only calls
        // what is safe between fork and exec.
        const QByteArray path = QFile::encodeName(program(name));
        QList<QByteArray> texts{path};
        for (const QString &argument : arguments)
            texts << argument.toLocal8Bit();
        std::vector<char *> argv;
        for (QByteArray &text : texts)
            argv.push_back(text.data());
        argv.push_back(nullptr);
        QList<QByteArray> variables;
        for (const QString &variable : environment().toStringList())
            variables << variable.toLocal8Bit();
        std::vector<char *> envp;
        for (QByteArray &variable : variables)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        const pid_t pid = ::fork();
        if (pid == 0) {
            sigset_t stops;
            sigemptyset(&stops);
            for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
                ::signal(signal, SIG_DFL);
                sigaddset(&stops, signal);
            }
            ::sigprocmask(SIG_BLOCK, &stops, nullptr);
            ::raise(SIGTERM);
            ::dup2(nowhere, STDOUT_FILENO);
            ::dup2(nowhere, STDERR_FILENO);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(126);
        }
        ::close(nowhere);
        return pid;
    }

    // The wait status of a child once it ended, or -1 when it was still
    // running after `ms` (it is then killed).
    static int waitEnded(pid_t pid, int ms)
    {
        QElapsedTimer clock;
        clock.start();
        int status = 0;
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (clock.elapsed() > ms) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                return -1;
            }
            QThread::msleep(20);
        }
        return status;
    }

    // A stopped run: it ended by itself, cancelled, and wrote nothing.
    void expectCancelledBeforeWriting(QProcess &p)
    {
        ASSERT_TRUE(p.waitForFinished(60000)) << "the stop did not end the run";
        const QString output = QString::fromLocal8Bit(p.readAll());
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_EQ(p.exitCode(), 1);
        expectCancelledInLogWithNothingWritten();
    }

    void expectCancelledInLogWithNothingWritten()
    {
        const QString log = logFile();
        EXPECT_TRUE(log.contains(QStringLiteral("Operation cancelled by user"))) << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("completed successfully"))) << log.toStdString();
        EXPECT_FALSE(recorder().trayLocked());
        auto medium = recorder().storedMedium();
        ASSERT_TRUE(medium.ok());
        EXPECT_TRUE(medium->sessions.empty()) << "the disc was written";
    }

    QTemporaryDir config, drives, source;
};

} // namespace

TEST_F(UnattendedRuns, EveryRefusalEndsTheRunWithItsReasonInTheLog)
{
    const QString files = source.path() + QStringLiteral("/docs/*");
    const QString missing = source.filePath(QStringLiteral("gone"));
    const auto noDisc = [this] { ASSERT_TRUE(recorder().removeMedium().ok()); };
    // 200 KB: room for neither the files nor the image.
    const auto smallDisc = [this] {
        ASSERT_TRUE(recorder().removeMedium().ok());
        ASSERT_TRUE(recorder().insertMedium(MediumState::blank(int(MediumCode::DVD_R), 100)).ok());
    };
    const auto playlist = [this] {
        writeWav(source.filePath(QStringLiteral("silence.wav")), 1);
        writeFile(source.filePath(QStringLiteral("list.m3u")), "silence.wav\n");
        return source.filePath(QStringLiteral("list.m3u"));
    };
    // A rewritable disc that holds a session: erasing it is not offered.
    const auto usedRewritable = [this](int code) {
        ASSERT_TRUE(recorder().removeMedium().ok());
        MediumState used = MediumState::blank(code);
        used.addSession(100, true, false);
        ASSERT_TRUE(recorder().insertMedium(used).ok());
    };
    const auto bigImage = [this] {
        // 64 MiB that name an ISO 9660 volume where readers look for one.
        QFile f(source.filePath(QStringLiteral("big.iso")));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        EXPECT_TRUE(f.seek(16 * 2048));
        f.write("\x01" "CD001\x01", 7);
        EXPECT_TRUE(f.resize(qint64(64) << 20));
        return f.fileName();
    };
    // 2 MB, for 12 MB of files: the check lets them by, the project does
    // not fit.
    const auto twoMegabytes = [this] {
        ASSERT_TRUE(recorder().removeMedium().ok());
        ASSERT_TRUE(recorder().insertMedium(MediumState::blank(int(MediumCode::DVD_R), 1024)).ok());
        writeFile(source.filePath(u"big/big.bin"_s), QByteArray(12 << 20, 'z'));
    };
    // A CD and an image larger than it: refused with the space available.
    const auto compactDisc = [this] {
        ASSERT_TRUE(recorder().removeMedium().ok());
        ASSERT_TRUE(recorder().insertMedium(MediumState::blank(int(MediumCode::CD_R))).ok());
    };
    const auto hugeImage = [this] {
        QFile f(source.filePath(QStringLiteral("huge.iso")));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        EXPECT_TRUE(f.seek(16 * 2048));
        f.write("\x01" "CD001\x01", 7);
        EXPECT_TRUE(f.resize(qint64(900) << 20));
        return f.fileName();
    };
    // Twenty tracks whose titles and performers fill more than one block of
    // CD-Text.
    const auto longCdText = [this] {
        writeWav(source.filePath(QStringLiteral("tracks.wav")), 80);
        QByteArray sheet = "FILE \"tracks.wav\" WAVE\n";
        for (int t = 1; t <= 20; ++t) {
            sheet += QStringLiteral("  TRACK %1 AUDIO\n    TITLE \"%2\"\n    PERFORMER \"%3\"\n    INDEX 01 %4:%5:00\n")
                         .arg(t, 2, 10, QLatin1Char('0'))
                         .arg(QStringLiteral("Title %1 ").arg(t).repeated(20).left(150))
                         .arg(QStringLiteral("Performer %1 ").arg(t).repeated(20).left(150))
                         .arg((t - 1) * 4 / 60, 2, 10, QLatin1Char('0'))
                         .arg((t - 1) * 4 % 60, 2, 10, QLatin1Char('0'))
                         .toLatin1();
        }
        writeFile(source.filePath(QStringLiteral("long.cue")), sheet);
        return source.filePath(QStringLiteral("long.cue"));
    };
    // A disc whose recorded state cannot be read.
    const auto damagedState = [this] {
        writeFile(QString::fromStdString(recorder().dir()) + u"/medium.conf"_s, "garbage=1\n");
    };
    struct Case
    {
        const char *name;
        const char *programName;
        std::function<void()> setUp;
        std::function<QStringList()> arguments;
        QString reason;
        // What the reason's next line says (a box's second line).
        QString nextLine = {};
    };
    const Case cases[] = {
        {"data disc, missing path", "ledgerine", {},
         [&] { return QStringList{u"data"_s, missing, u"E"_s, u"-B"_s, u"N"_s, u"-X"_s}; }, u"There is nothing to burn from:"_s},
        {"data disc, no disc", "ledgerine", noDisc,
         [&] { return QStringList{u"data"_s, files, u"E"_s, u"-B"_s, u"N"_s, u"-X"_s}; }, u"There is no disc in the drive."_s},
        {"data disc, disc too small", "ledgerine", smallDisc,
         [&] { return QStringList{u"data"_s, files, u"E"_s, u"-B"_s, u"N"_s, u"-X"_s}; }, u"There is not enough space on the disc"_s},
        {"image maker, missing path", "moldplate", {},
         [&] { return QStringList{u"iso"_s, missing, source.filePath(u"out.iso"_s), u"-X"_s}; },
         u"There is nothing to put in the image from:"_s},
        {"audio CD, no disc", "tunewright", noDisc,
         [&] { return QStringList{playlist(), u"E"_s, u"-B"_s, u"-X"_s}; }, u"There is no disc in the drive."_s},
        {"image burner, missing path", "kilnprint", {},
         [&] { return QStringList{missing + u".iso"_s, u"E"_s, u"-B"_s, u"-X"_s}; }, u"You must select the disc image before continue."_s},
        {"image burner, no disc", "kilnprint", noDisc,
         [&] { return QStringList{bigImage(), u"E"_s, u"-B"_s, u"-X"_s}; }, u"There is no disc in the drive."_s},
        {"image burner, disc too small", "kilnprint", smallDisc,
         [&] { return QStringList{bigImage(), u"E"_s, u"-B"_s, u"-X"_s}; }, u"There is not enough space on the disc"_s},
        {"data disc, used rewritable", "ledgerine", [&] { usedRewritable(MediumCode::CD_RW); },
         [&] { return QStringList{u"data"_s, files, u"E"_s, u"-B"_s, u"N"_s, u"-X"_s}; },
         u"The rewritable disc you inserted is not empty."_s},
        {"image burner, used rewritable", "kilnprint", [&] { usedRewritable(MediumCode::CD_RW); },
         [&] { return QStringList{bigImage(), u"E"_s, u"-B"_s, u"-X"_s}; },
         u"The rewritable disc you inserted is not empty."_s},
        {"audio CD, used rewritable", "tunewright", [&] { usedRewritable(MediumCode::CD_RW); },
         [&] { return QStringList{playlist(), u"E"_s, u"-B"_s, u"-X"_s}; },
         u"The rewritable disc you inserted is not empty."_s},
        {"data disc, project larger than the disc", "ledgerine", twoMegabytes,
         [&] { return QStringList{u"data"_s, source.filePath(u"big"_s), u"E"_s, u"-B"_s, u"N"_s, u"-X"_s}; },
         u"Prepare process failed (There is not enough space on the disc)"_s},
        {"image burner, image larger than the CD", "kilnprint", compactDisc,
         [&] { return QStringList{hugeImage(), u"E"_s, u"-B"_s, u"-X"_s}; },
         u"There is not enough space on the disc."_s, u"MB is available"_s},
        {"audio CD, CD-Text too long", "tunewright", compactDisc,
         [&] { return QStringList{longCdText(), u"E"_s, u"-B"_s, u"-X"_s}; },
         u"The CD-Text is too long for one block"_s},
        {"data disc, damaged recorded state", "ledgerine", damagedState,
         [&] { return QStringList{u"data"_s, files, u"E"_s, u"-B"_s, u"N"_s, u"-X"_s}; },
         u"cannot be read"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(settingsFolder() + QStringLiteral("log.txt"));
        ASSERT_TRUE(recorder().removeMedium().ok());
        ASSERT_TRUE(recorder().insertMedium(MediumState::blank(int(MediumCode::DVD_R))).ok());
        if (c.setUp)
            c.setUp();
        const Outcome r = run(c.programName, c.arguments());
        EXPECT_TRUE(r.ended) << "the run waits for someone";
        EXPECT_EQ(r.status, 1) << r.output.toStdString();
        EXPECT_EQ(logFile().count(c.reason), 1) << logFile().toStdString() << r.output.toStdString();
        // Standard error says it once, each of its lines a line there.
        EXPECT_EQ(r.errors.count(c.reason), 1) << r.errors.toStdString();
        EXPECT_FALSE(r.errors.contains(QLatin1Char('\r'))) << r.errors.toStdString();
        if (!c.nextLine.isEmpty()) {
            const QString after = r.errors.mid(r.errors.indexOf(c.reason)).section(QLatin1Char('\n'), 1, 1);
            EXPECT_TRUE(after.contains(c.nextLine)) << r.errors.toStdString();
        }
        // Nothing is asked, not even in the log's words.
        EXPECT_FALSE(logFile().contains(u"Click OK"_s)) << logFile().toStdString();
        EXPECT_FALSE(r.output.contains(u"Click OK"_s)) << r.output.toStdString();
    }
}

// A drive another program holds: each burning program's run ends with that
// reason as the last word of its log, not with a missing disc it would then
// ask for (the disc is there).
TEST_F(UnattendedRuns, ADriveInUseIsTheReasonGivenNotAMissingDisc)
{
    const QString files = source.path() + QStringLiteral("/docs/*");
    writeVolumeStub(source.filePath(QStringLiteral("image.iso")));
    struct Case
    {
        const char *programName;
        QStringList arguments;
    };
    const Case cases[] = {
        {"ledgerine", {u"data"_s, files, u"E"_s, u"-B"_s, u"N"_s, u"-X"_s}},
        {"kilnprint", {source.filePath(u"image.iso"_s), u"E"_s, u"-B"_s, u"-X"_s}},
    };
    // Held as another program holds it while it burns.
    const DriveLock held = DriveLock::tryAcquire(recorder().dir() + "/hold");
    ASSERT_TRUE(held.held());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.programName);
        QFile::remove(settingsFolder() + QStringLiteral("log.txt"));
        const Outcome r = run(c.programName, c.arguments);
        EXPECT_TRUE(r.ended) << "the run waits for someone";
        EXPECT_EQ(r.status, 1) << r.output.toStdString();
        const QStringList lines = logFile().trimmed().split(QLatin1Char('\n'));
        EXPECT_TRUE(lines.last().endsWith(u"The drive is in use by another program"_s)) << logFile().toStdString();
        EXPECT_FALSE(logFile().contains(u"There is no disc in the drive."_s)) << logFile().toStdString();
        EXPECT_EQ(r.errors.count(u"The drive is in use by another program"_s), 1) << r.errors.toStdString();
    }
}

// A drive letter no drive has: the run is refused with that letter, and the
// drive from the settings (E, the only one) is left as it was, not burned.
TEST_F(UnattendedRuns, ADriveLetterNoDriveHasIsRefusedNotBurnedElsewhere)
{
    writeWav(source.filePath(QStringLiteral("silence.wav")), 1);
    writeFile(source.filePath(QStringLiteral("list.m3u")), "silence.wav\n");
    writeVolumeStub(source.filePath(QStringLiteral("image.iso")));
    struct Case
    {
        const char *programName;
        QStringList arguments;
    };
    const Case cases[] = {
        {"ledgerine", {u"data"_s, source.path() + u"/docs/*"_s, u"Q"_s, u"-B"_s, u"N"_s, u"-X"_s}},
        {"tunewright", {source.filePath(u"list.m3u"_s), u"Q"_s, u"-B"_s, u"-X"_s}},
        {"kilnprint", {source.filePath(u"image.iso"_s), u"q"_s, u"-B"_s, u"-X"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.programName);
        // A disc each of them would burn.
        ASSERT_TRUE(recorder().removeMedium().ok());
        ASSERT_TRUE(recorder().insertMedium(MediumState::blank(int(MediumCode::CD_R))).ok());
        QFile::remove(settingsFolder() + QStringLiteral("log.txt"));
        const Outcome r = run(c.programName, c.arguments);
        EXPECT_TRUE(r.ended) << "the run waits for someone";
        EXPECT_EQ(r.status, 1) << r.output.toStdString();
        EXPECT_EQ(logFile().count(u"There is no drive with this letter: Q"_s), 1)
            << logFile().toStdString() << r.output.toStdString();
        EXPECT_EQ(r.errors.count(u"There is no drive with this letter: Q"_s), 1) << r.errors.toStdString();
        EXPECT_FALSE(logFile().contains(u"completed successfully"_s)) << logFile().toStdString();
        auto medium = recorder().storedMedium();
        ASSERT_TRUE(medium.ok());
        EXPECT_TRUE(medium->sessions.empty()) << "the drive from the settings was burned";
    }
}

TEST_F(UnattendedRuns, AnAudioListThatGivesNoTrackWholeIsRefusedOnce)
{
    writeWav(source.filePath(QStringLiteral("one.wav")), 1);
    writeFile(source.filePath(QStringLiteral("notes.txt")), "no music\n");
    writeFile(source.filePath(QStringLiteral("data.bin")), QByteArray(2352 * 300, '\0'));
    const QString none = QStringLiteral("Please add at least one file to the list.");
    struct Case
    {
        const char *file;
        QByteArray text;
        QString reason;
    };
    const Case cases[] = {
        {"empty.m3u", "", none},
        {"comments.m3u8", "#EXTM3U\n# nothing but comments\n#EXTINF:1,none\n", none},
        {"none.pls", "[playlist]\nNumberOfEntries=0\nVersion=2\n", none},
        {"notaudio.m3u", "notes.txt\n", none},
        // A sheet of tracks the program does not burn says which and why.
        {"data.cue", "FILE \"data.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n",
         u"Track 1 (cue sheet line 2): a MODE1/2352 data track in "_s + source.filePath(u"data.bin"_s)},
        // The refusal names the missing file; the log says it once.
        {"partial.m3u", "one.wav\ngone.wav\n", source.filePath(QStringLiteral("gone.wav"))},
    };
    ASSERT_TRUE(recorder().removeMedium().ok());
    ASSERT_TRUE(recorder().insertMedium(MediumState::blank(int(MediumCode::CD_R))).ok());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        QFile::remove(settingsFolder() + QStringLiteral("log.txt"));
        const QString list = source.filePath(QString::fromLatin1(c.file));
        writeFile(list, c.text);
        const Outcome r = run("tunewright", {list, u"E"_s, u"-B"_s, u"-X"_s}, 60000);
        EXPECT_TRUE(r.ended) << "the run waits for someone";
        EXPECT_EQ(r.status, 1) << r.output.toStdString();
        EXPECT_EQ(logFile().count(c.reason), 1) << logFile().toStdString() << r.output.toStdString();
        EXPECT_EQ(r.errors.count(c.reason), 1) << r.errors.toStdString();
        auto medium = recorder().storedMedium();
        ASSERT_TRUE(medium.ok());
        EXPECT_TRUE(medium->sessions.empty());
    }
}

// Each stop comes with the program held where the case says: at its first
// reading of the settings, or at one sub-folder's listing or one track's
// probe in the middle of the command line's add.
TEST_F(UnattendedRuns, AStopBeforeTheJobCancelsItWithNothingWritten)
{
    const QString folder = source.filePath(QStringLiteral("tree"));
    for (int d = 0; d < 3; ++d) {
        const QString sub = folder + QStringLiteral("/d%1/").arg(d);
        ASSERT_TRUE(QDir().mkpath(sub));
        for (int n = 0; n < 20; ++n)
            writeFile(sub + QStringLiteral("f%1.txt").arg(n), QByteArray(1000, 'f'));
    }
    // Five tracks of two seconds, each a name of one file.
    const QString wav = source.filePath(QStringLiteral("tracks/t0.wav"));
    writeWav(wav, 2);
    QByteArray entries;
    for (int n = 0; n < 5; ++n) {
        const QString name = QStringLiteral("tracks/t%1.wav").arg(n);
        if (n > 0) {
            ASSERT_EQ(::link(qPrintable(wav), qPrintable(source.filePath(name))), 0);
        }
        entries += name.toUtf8() + '\n';
    }
    const QString list = source.filePath(QStringLiteral("five.m3u"));
    writeFile(list, entries);

    const QString settings = settingsFolder() + QStringLiteral("corvanth.ini");
    const QString listing = folder + QStringLiteral("/d1");
    const QString probing = source.filePath(QStringLiteral("tracks/t2.wav"));
    const QStringList data{u"data"_s, folder, u"E"_s, u"-B"_s, u"N"_s, u"-X"_s};
    const QStringList audio{list, u"E"_s, u"-B"_s, u"-X"_s};
    struct Case
    {
        const char *what;
        const char *programName;
        QStringList arguments;
        int medium;
        QString heldAt;
        int signal;
    };
    const Case cases[] = {
        {"data disc, as the program starts", "ledgerine", data, int(MediumCode::DVD_R), settings, SIGTERM},
        {"data disc, while the folder is added", "ledgerine", data, int(MediumCode::DVD_R), listing, SIGTERM},
        {"data disc, Ctrl+C while the folder is added", "ledgerine", data, int(MediumCode::DVD_R), listing, SIGINT},
        {"data disc, its terminal closed while the folder is added", "ledgerine", data, int(MediumCode::DVD_R), listing,
         SIGHUP},
        {"audio CD, as the program starts", "tunewright", audio, int(MediumCode::CD_R), settings, SIGTERM},
        {"audio CD, while the tracks are added", "tunewright", audio, int(MediumCode::CD_R), probing, SIGTERM},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(recorder().removeMedium().ok());
        ASSERT_TRUE(recorder().insertMedium(MediumState::blank(c.medium)).ok());
        QFile::remove(settingsFolder() + QStringLiteral("log.txt"));
        OpenHold hold(c.heldAt);
        ASSERT_TRUE(hold.ready());
        QProcess p;
        start(p, c.programName, c.arguments, &hold);
        ASSERT_TRUE(hold.waitArrived(p, 120000)) << "never came to " << c.heldAt.toStdString() << ": "
                                                 << p.readAll().constData();
        ::kill(pid_t(p.processId()), c.signal);
        hold.release();
        expectCancelledBeforeWriting(p);
    }
}

// A caller that blocked the stop signals before it started the program, and
// had a SIGTERM come meanwhile: the stop waits, pending, through the exec
// and the loading of the libraries, and the program serves it as a cancel
// once it catches the signals.
TEST_F(UnattendedRuns, AStopPendingWhenTheProgramStartsCancelsItWithNothingWritten)
{
    writeWav(source.filePath(QStringLiteral("silence.wav")), 2);
    writeFile(source.filePath(QStringLiteral("list.m3u")), "silence.wav\n");
    struct Case
    {
        const char *programName;
        QStringList arguments;
        int medium;
    };
    const Case cases[] = {
        {"ledgerine", {u"data"_s, source.path() + u"/docs/*"_s, u"E"_s, u"-B"_s, u"N"_s, u"-X"_s}, int(MediumCode::DVD_R)},
        {"tunewright", {source.filePath(u"list.m3u"_s), u"E"_s, u"-B"_s, u"-X"_s}, int(MediumCode::CD_R)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.programName);
        ASSERT_TRUE(recorder().removeMedium().ok());
        ASSERT_TRUE(recorder().insertMedium(MediumState::blank(c.medium)).ok());
        QFile::remove(settingsFolder() + QStringLiteral("log.txt"));
        const pid_t pid = startWithStopPending(c.programName, c.arguments);
        ASSERT_GT(pid, 0);
        const int status = waitEnded(pid, 60000);
        ASSERT_NE(status, -1) << "the run never ended";
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 1) << logFile().toStdString();
        expectCancelledInLogWithNothingWritten();
    }
}

TEST_F(UnattendedRuns, SettingsThatCannotBeSavedAreToldWithoutWaiting)
{
    // A folder where the settings file belongs: every save fails.
    QFile::remove(settingsFolder() + QStringLiteral("corvanth.ini"));
    ASSERT_TRUE(QDir().mkpath(settingsFolder() + QStringLiteral("corvanth.ini")));
    const QString image = source.filePath(QStringLiteral("out.iso"));
    const Outcome r = run("moldplate", {QStringLiteral("iso"), source.path() + QStringLiteral("/docs/*"), image,
                                    QStringLiteral("-X")});
    EXPECT_TRUE(r.ended) << "the run waits for someone";
    EXPECT_EQ(r.status, 0) << r.output.toStdString();
    EXPECT_GT(QFileInfo(image).size(), 300000);
    const QString told = QStringLiteral("The settings could not be saved to ");
    EXPECT_TRUE(logFile().contains(told)) << logFile().toStdString();
    EXPECT_TRUE(r.output.contains(told)) << r.output.toStdString();
}

TEST_F(UnattendedRuns, ASignalEndsABurnAsAConfirmedCancel)
{
    writeFile(source.filePath(QStringLiteral("docs/big.bin")), QByteArray(8 << 20, 'z'));
    FaultPlan slow;
    slow.writeRateKBps = 500;
    ASSERT_TRUE(recorder().setFaults(slow).ok());
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        ASSERT_TRUE(recorder().removeMedium().ok());
        ASSERT_TRUE(recorder().insertMedium(MediumState::blank(int(MediumCode::DVD_R))).ok());
        QFile::remove(settingsFolder() + QStringLiteral("log.txt"));
        QProcess p;
        start(p, "ledgerine", {QStringLiteral("data"), source.path() + QStringLiteral("/docs/*"), QStringLiteral("E"),
                               QStringLiteral("-B"), QStringLiteral("N"), QStringLiteral("-X")});
        // Caught in the middle: the write's note is on the drive, and sectors
        // are on the disc.
        const QString pending = QString::fromStdString(recorder().dir()) + QStringLiteral("/burn.pending");
        const QString data = QString::fromStdString(recorder().dataPath());
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(pending) && QFileInfo(data).size() > 0; }, 60000))
            << p.readAll().constData();
        ::kill(pid_t(p.processId()), signal);
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(p.waitForFinished(30000)) << "the signal did not end the run";
        EXPECT_LT(clock.elapsed(), 10000);
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 1);
        const QString log = logFile();
        EXPECT_TRUE(log.contains(QStringLiteral("Operation cancelled by user"))) << log.toStdString();
        // The tray is free, and the disc is as an aborted burn leaves it.
        EXPECT_FALSE(recorder().trayLocked());
        auto medium = recorder().storedMedium();
        ASSERT_TRUE(medium.ok());
        EXPECT_TRUE(medium->damaged());
    }
}

// Started with one stop signal ignored, as nohup ignores SIGHUP and a
// script's "&" SIGINT, and sent it as the write begins (held as the disc's
// data is opened for it): the caller's choice stands, and the burn runs to
// its end with every file on the disc as an independent reader finds it.
TEST_F(UnattendedRuns, AStopTheCallerIgnoresLeavesTheBurnToItsEnd)
{
    const QString pending = QString::fromStdString(recorder().dir()) + QStringLiteral("/burn.pending");
    const QString data = QString::fromStdString(recorder().dataPath());
    // Paced, so that a stop the program took would be heard well before
    // the last sector, where a cancel no longer shows.
    FaultPlan paced;
    paced.writeRateKBps = 1000;
    ASSERT_TRUE(recorder().setFaults(paced).ok());
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        ASSERT_TRUE(recorder().removeMedium().ok());
        ASSERT_TRUE(recorder().insertMedium(MediumState::blank(int(MediumCode::DVD_R))).ok());
        QFile::remove(settingsFolder() + QStringLiteral("log.txt"));
        OpenHold hold(data);
        ASSERT_TRUE(hold.ready());
        QProcess p;
        start(p, "ledgerine", {u"data"_s, source.path() + u"/docs/*"_s, u"E"_s, u"-B"_s, u"N"_s, u"-X"_s}, &hold,
              signal);
        ASSERT_TRUE(hold.waitArrived(p, 120000)) << p.readAll().constData();
        // In the burn: the write's note is on the drive.
        ASSERT_TRUE(QFile::exists(pending));
        ::kill(pid_t(p.processId()), signal);
        hold.release();
        ASSERT_TRUE(p.waitForFinished(120000)) << "the run never ended";
        const QString output = QString::fromLocal8Bit(p.readAll());
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_EQ(p.exitCode(), 0) << logFile().toStdString();
        EXPECT_FALSE(logFile().contains(u"Operation cancelled by user"_s)) << logFile().toStdString();
        auto medium = recorder().storedMedium();
        ASSERT_TRUE(medium.ok());
        ASSERT_EQ(medium->sessions.size(), 1u);
        EXPECT_FALSE(medium->damaged());

        QTemporaryDir read;
        ASSERT_TRUE(read.isValid());
        // The UDF side of the disc keeps the files' own names.
        RunTool(u"7z"_s, {u"x"_s, u"-tudf"_s, u"-o"_s + read.filePath(u"disc"_s), data});
        for (const char *name : {"a.txt", "b.bin"}) {
            QFile burned(read.filePath(u"disc/"_s + QString::fromLatin1(name)));
            QFile original(source.filePath(u"docs/"_s + QString::fromLatin1(name)));
            ASSERT_TRUE(burned.open(QIODevice::ReadOnly)) << name << " is not on the disc";
            ASSERT_TRUE(original.open(QIODevice::ReadOnly));
            EXPECT_TRUE(burned.readAll() == original.readAll()) << name << " differs on the disc";
        }
    }
}

TEST_F(UnattendedRuns, ASignalEndsAnImageBuildWithoutItsPart)
{
    // Large enough to be caught while it is written.
    {
        QFile f(source.filePath(QStringLiteral("docs/large.bin")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(qint64(3) << 30));
    }
    const QString image = source.filePath(QStringLiteral("out.iso"));
    const QString part = image + QStringLiteral(".part");
    // The terminal that started it closed: a stop as SIGTERM is.
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        QFile::remove(settingsFolder() + QStringLiteral("log.txt"));
        QProcess p;
        start(p, "moldplate", {QStringLiteral("iso"), source.path() + QStringLiteral("/docs/*"), image,
                               QStringLiteral("-X")});
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(part).size() > 0; }, 60000)) << p.readAll().constData();
        ::kill(pid_t(p.processId()), signal);
        ASSERT_TRUE(p.waitForFinished(30000)) << "the signal did not end the run";
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 1);
        EXPECT_FALSE(QFile::exists(part));
        EXPECT_FALSE(QFile::exists(image));
        EXPECT_TRUE(logFile().contains(QStringLiteral("cancelled"), Qt::CaseInsensitive)) << logFile().toStdString();
    }
}
