// Whole image burns through the image burner's window against a virtual
// recorder: the unattended command line, the Burn button with verification,
// the refused images and a cancel in the middle.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextEdit>

#include <atomic>
#include <chrono>
#include <csignal>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/audio/tests/audiofixtures.h"
#include "engine/cue/tests/gaplayouts.h"

#include "engine/devices/writehooks.h"
#include "engine/devices/faultplan.h"
#include "engine/image/tests/imagefixtures.h"
#include "engine/image/tests/nrgfixture.h"
#include "engine/image/tests/dmgfixture.h"
#include "common/jobroad/tests/cancelonlog.h"
#include "common/jobroad/tests/questionleftopen.h"
#include "common/jobroad/tests/recordingview.h"
#include "imageburner/kilnprint/tests/kilnprintfixture.h"
#include "platform/uiseamscript.h"

using namespace corvanth::engine;
using Seam::Script::expectMessage;
using Seam::Script::runDialog;

TEST_F(KilnprintTest, CommandLineBurnsAnIsoUnattendedAndExits)
{
    const QString iso = makeIso();
    // The start-up reads the disc, again for the drive of the command line,
    // and the check before the burn once more.
    for (const char *dialog : {"frm_Init", "frm_ReadDisc", "frm_ReadDisc", "frm_ReadDisc"})
        runDialog(QString::fromLatin1(dialog));
    start({iso, QStringLiteral("e"), QStringLiteral("-b"), QStringLiteral("-x")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return closedAndFreed(); }, 60000));
    // The readings and the job took the drive, and each gave it back.
    EXPECT_GT(corvanth::engine::DriveUse::drivesOpened(), 0u);
    EXPECT_EQ(corvanth::engine::DriveUse::drivesOpen(), 0);

    const QString log = logFile();
    EXPECT_TRUE(log.contains(iso)) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Disc #1 of 1")));
    EXPECT_TRUE(log.contains(QStringLiteral("Burn process completed successfully"))) << log.toStdString();
    // The footer counts the time even of a job shorter than the first tick.
    EXPECT_TRUE(log.contains(QRegularExpression(QStringLiteral("\nTotal time: \\d\\d:\\d\\d:\\d\\d\n")))) << log.toStdString();
    const QByteArray source = readAll(iso);
    const QByteArray disc = readAll(QString::fromStdString(recorder().dataPath()));
    ASSERT_GE(disc.size(), source.size());
    EXPECT_TRUE(disc.left(source.size()) == source);
    const QString files = RunTool(QStringLiteral("xorriso"),
                                  {QStringLiteral("-indev"), QStringLiteral("stdio:") + QString::fromStdString(recorder().dataPath()),
                                   QStringLiteral("-find"), QStringLiteral("/"), QStringLiteral("-type"), QStringLiteral("f")});
    EXPECT_TRUE(files.contains(QStringLiteral("/sub/b.bin"))) << files.toStdString();
}

// A mixed-mode Nero image: read through the engine, declared as raw tracks
// and burned without a question, the log kept in log.txt.
TEST_F(KilnprintTest, CommandLineBurnsAnNrgImageUnattended)
{
    using namespace corvanth::engine::image::test;
    ASSERT_TRUE(recorder().insertMedium(MediumState::blank(2)).ok()); // CD-R
    std::vector<NrgTrack> tracks = {{0x00, 2048, 150, 400, 1, {}}, {0x07, 2352, 150, 300, 1, {}}};
    const QString nrg = source.filePath(QStringLiteral("mixed.nrg"));
    writeFile(nrg.toStdString(), buildNrg(tracks));
    for (const char *dialog : {"frm_Init", "frm_ReadDisc", "frm_ReadDisc", "frm_ReadDisc"})
        runDialog(QString::fromLatin1(dialog));
    runDialog(QStringLiteral("frm_Prepare"));
    start({nrg, QStringLiteral("E"), QStringLiteral("-B"), QStringLiteral("-X")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return closedAndFreed(); }, 60000));

    const QString log = logFile();
    EXPECT_TRUE(log.contains(nrg)) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Burn process completed successfully"))) << log.toStdString();
    auto state = recorder().medium();
    ASSERT_TRUE(state.ok());
    ASSERT_EQ(state->tracks.size(), 2u);
    EXPECT_EQ(state->tracks[0].format, TrackFormat::DataMode1);
    EXPECT_EQ(state->tracks[1].format, TrackFormat::Audio);
    EXPECT_EQ(state->tracks[1].startLba, 550);
    const Bytes data = sectorsOf(0, 400, 2048);
    const QByteArray disc = readAll(QString::fromStdString(recorder().dataPath()));
    EXPECT_TRUE(disc.left(400 * 2048) == QByteArray(reinterpret_cast<const char *>(data.data()), 400 * 2048));
}

// A DMG goes the raw road: read through the engine's image reader, its
// track declared and written as the disc's data.
TEST_F(KilnprintTest, CommandLineBurnsACompressedDmgToACd)
{
    ASSERT_TRUE(recorder().insertMedium(MediumState::blank(2)).ok()); // CD-R
    const QByteArray iso = readAll(makeIso());
    const QString dmg = source.filePath(QStringLiteral("disc.dmg"));
    namespace fx = corvanth::engine::image::test;
    const fx::Bytes bytes = fx::dmgOf(fx::Bytes(iso.begin(), iso.end()), 16);
    fx::writeFile(dmg.toStdString(), bytes);
    for (const char *dialog : {"frm_Init", "frm_ReadDisc", "frm_ReadDisc", "frm_ReadDisc"})
        runDialog(QString::fromLatin1(dialog));
    runDialog(QStringLiteral("frm_Prepare"));
    start({dmg, QStringLiteral("E"), QStringLiteral("-B"), QStringLiteral("-X")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return closedAndFreed(); }, 60000));

    const QString log = logFile();
    EXPECT_TRUE(log.contains(QStringLiteral("Burn process completed successfully"))) << log.toStdString();
    const QByteArray disc = readAll(QString::fromStdString(recorder().dataPath()));
    ASSERT_GE(disc.size(), iso.size());
    EXPECT_TRUE(disc.left(iso.size()) == iso);
    const QString files = RunTool(QStringLiteral("xorriso"),
                                  {QStringLiteral("-indev"), QStringLiteral("stdio:") + QString::fromStdString(recorder().dataPath()),
                                   QStringLiteral("-find"), QStringLiteral("/"), QStringLiteral("-type"), QStringLiteral("f")});
    EXPECT_TRUE(files.contains(QStringLiteral("/sub/b.bin"))) << files.toStdString();
}

TEST_F(KilnprintTest, BurnButtonBurnsACdAndVerifiesItsFiles)
{
    ASSERT_TRUE(recorder().insertMedium(MediumState::blank(2)).ok()); // CD-R
    writeSettings("[Corvanth]\nSleep=0\nEject=0\nSaveLog=1\nVerify=1\n");
    const QString iso = makeIso();
    for (const char *dialog : {"frm_Init", "frm_ReadDisc"})
        runDialog(QString::fromLatin1(dialog));
    Tfrm_Main &w = start({iso});
    waitForStartUp();
    EXPECT_EQ(w.cb_Disc->currentIndex(), 0);
    EXPECT_EQ(w.txt_Image->text(), iso);
    const QString caption = w.windowTitle();

    // The verification's count as the view shows it: the image burner has
    // no compilation, so the number of files is the disc's own.
    QStringList counts;
    QObject::connect(w.prg_Disc, &QProgressBar::valueChanged, &w, [&](int value) {
        if (w.ImageRoad->State() == JobMachine::State::Verifying)
            counts << QStringLiteral("%1/%2 %3").arg(value).arg(w.prg_Disc->maximum()).arg(w.lbl_Written->text());
    });
    runDialog(QStringLiteral("frm_ReadDisc"));
    QTest::mouseClick(w.btn_Burn, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.ImageRoad->JobRunning(); }, 60000));
    const QString log = w.mem_MainLog->toPlainText();
    EXPECT_TRUE(log.contains(QStringLiteral("Burn process completed successfully"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Verify process completed successfully (2 files checked)")))
        << log.toStdString();
    ASSERT_FALSE(counts.isEmpty());
    EXPECT_EQ(counts.last(), QStringLiteral("2/2 2 of 2 files checked"));
    EXPECT_TRUE(w.btn_Advance->isVisible());
    EXPECT_EQ(logFile().trimmed(), log.trimmed());

    QTest::mouseClick(w.btn_Advance, Qt::LeftButton);
    EXPECT_TRUE(w.pnl_Project->isVisible());
    EXPECT_EQ(w.windowTitle(), caption);
    EXPECT_TRUE(w.mem_MainLog->toPlainText().isEmpty());
}

// Closing the window while the disc is read back stops the walk, reports
// the copy as cancelled and closes the window once the copy has ended.
TEST_F(KilnprintTest, ClosingDuringTheReadBackStopsItAndThenCloses)
{
    ASSERT_TRUE(recorder().insertMedium(MediumState::blank(5)).ok()); // DVD-R
    writeSettings("[Corvanth]\nSleep=0\nEject=0\nSaveLog=1\nVerify=1\n");
    TestFiles::makeFile(source.filePath(QStringLiteral("tree/huge.bin")), 64 << 20, 'h');
    const QString iso = makeIso();
    LetDriveDialogsRun();
    Tfrm_Main &w = start({iso});
    waitForStartUp();
    // The user closes the window while the read-back runs.
    bool refused = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &w, [&] {
        if (!refused && w.ImageRoad->State() == JobMachine::State::Verifying)
            refused = !w.close();
    });
    watch.start(0);
    w.btn_BurnClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return closedAndFreed(); }, 60000));
    EXPECT_TRUE(refused) << "the close waited for the walk";
    const QString log = logFile();
    EXPECT_TRUE(log.contains(QStringLiteral("Burn process completed successfully"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Operation cancelled by user"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Verify process completed successfully")));
}

// Images the engine refuses end the copy through the common end: the log
// file is written, the drive released, Advance shown; the disc stays blank.
TEST_F(KilnprintTest, RefusedImagesEndTheCopyWithTheReason)
{
    struct Case { const char *file; const char *companion; const char *reason; };
    // A sheet the engine cannot read says why when it is chosen, and again
    // in the log when it is burned anyway.
    const Case cases[] = {
        {"disc.nrg", nullptr, "Prepare process failed (Unknown format of the disc image)"},
        {"music.cue", "music.bin", "line 3: malformed INDEX)"},
    };
    LetDriveDialogsRun();
    Tfrm_Main &w = start({});
    waitForStartUp();
    for (const Case &c : cases) {
        const QString path = source.filePath(QString::fromUtf8(c.file));
        if (c.companion) {
            TestFiles::writeFile(path, "FILE \"music.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:99\n");
            TestFiles::makeFile(source.filePath(QString::fromUtf8(c.companion)), 2352 * 20, 'm');
            expectMessage(QStringLiteral("line 3: malformed INDEX"), QMessageBox::Ok);
        } else {
            TestFiles::makeFile(path, 50000, 'n');
        }
        w.LoadImage(path);
        w.btn_BurnClick();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w.ImageRoad->JobRunning(); }, 30000)) << c.file;
        const QString log = w.mem_MainLog->toPlainText();
        EXPECT_TRUE(log.contains(QString::fromUtf8(c.reason))) << log.toStdString();
        EXPECT_TRUE(w.btn_Advance->isVisible()) << c.file;
        EXPECT_EQ(w.ImageRoad->State(), JobMachine::State::Failed);
        EXPECT_TRUE(logFile().contains(QString::fromUtf8(c.reason))) << c.file;
        w.sdk_Burner->GetMediumInformation(0);
        EXPECT_EQ(w.sdk_Burner->MediumInformation().MediumStatus, mtEmptyDisk);
        QTest::mouseClick(w.btn_Advance, Qt::LeftButton);
    }
}

TEST_F(KilnprintTest, UnattendedBurnEndsUnderACancelQuestionLeftOpen)
{
    const QString iso = slowBurnImage(2048);
    LetDriveDialogsRun();
    QuestionLeftOpen question;
    EXPECT_EQ(runToItsEnd([&] { return RunKilnprint({iso, QStringLiteral("E"), QStringLiteral("-B"), QStringLiteral("-X")}); }), 0);
    EXPECT_TRUE(question.pressed);
    ASSERT_EQ(Seam::Script::messages().size(), 1u);
    EXPECT_EQ(Seam::Script::messages().front().answer, QMessageBox::No);
    EXPECT_TRUE(logFile().contains(QStringLiteral("Burn process completed successfully"))) << logFile().toStdString();
}

TEST_F(KilnprintTest, CancelInTheMiddleEndsWithOneRedLineAndADamagedDisc)
{
    const QString iso = slowBurnImage(1024);
    LetDriveDialogsRun();
    Tfrm_Main &w = start({iso});
    waitForStartUp();
    int burnDone = 0;
    QObject::connect(w.sdk_Burner, &TFoxBurnerSDK::OnBurnDone, &w, [&](QObject *, const QString &) { ++burnDone; });
    w.btn_BurnClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.Job.sng_Percent > 0; }, 30000));
    expectMessage(QStringLiteral("Are you sure you want to cancel?"), QMessageBox::Yes);
    QTest::mouseClick(w.btn_Cancel, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.ImageRoad->JobRunning(); }, 30000));
    EXPECT_EQ(burnDone, 1);
    const QString log = w.mem_MainLog->toPlainText();
    EXPECT_TRUE(log.contains(QStringLiteral("Operation cancelled by user"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("completed successfully")));
    w.sdk_Burner->GetMediumInformation(0);
    EXPECT_EQ(w.sdk_Burner->MediumInformation().MediumStatus, mtOther);
}

namespace {

// Holds every write of the virtual recorder once its last sector is out,
// before the disc's new state is recorded, until `open`.
struct ClosingGate
{
    ClosingGate()
    {
        corvanth::engine::setWhileClosing([state = m_state] {
            state->reached = true;
            while (!state->open)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    }
    ~ClosingGate()
    {
        m_state->open = true;
        corvanth::engine::setWhileClosing({});
    }
    bool reached() const { return m_state->reached; }
    void open() { m_state->open = true; }

private:
    struct State
    {
        std::atomic<bool> reached{false}, open{false};
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace

// A cancel confirmed once the engine has written the last sector, before the
// window heard of it: the job ends cancelled, unverified, and its log says
// that the disc was written completely, which the disc shows: closed, every
// sector there, and an independent reader lists its files.
TEST_F(KilnprintTest, ACancelAfterTheLastSectorSaysTheDiscWasWrittenCompletely)
{
    writeSettings("[Corvanth]\nSleep=0\nEject=0\nSaveLog=1\nVerify=1\n");
    const QString iso = makeIso();
    LetDriveDialogsRun();
    Tfrm_Main &w = start({iso});
    waitForStartUp();
    ClosingGate gate;
    bool pressed = false;
    QObject::connect(w.sdk_Burner, &TFoxBurnerSDK::OnProcess, &w,
                     [&](QObject *, float, float, float, double written, double size) {
                         if (pressed || size <= 0 || written < size)
                             return;
                         // The window is still writing: the engine's closing
                         // events wait behind this handler.
                         pressed = true;
                         ASSERT_TRUE(QTest::qWaitFor([&] { return gate.reached(); }, 30000));
                         expectMessage(QStringLiteral("Are you sure you want to cancel?"), QMessageBox::Yes);
                         QTest::mouseClick(w.btn_Cancel, Qt::LeftButton);
                         gate.open();
                     });
    w.btn_BurnClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.ImageRoad->JobRunning(); }, 60000));
    ASSERT_TRUE(pressed);
    EXPECT_EQ(w.ImageRoad->State(), JobMachine::State::Cancelled);
    const QString log = logFile();
    const qsizetype cancelled = log.indexOf(QStringLiteral("] Operation cancelled by user\n"));
    EXPECT_GE(cancelled, 0) << log.toStdString();
    EXPECT_GT(log.indexOf(QStringLiteral("] The disc was written completely before the cancel.\n")), cancelled)
        << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Verify process started"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("completed successfully"))) << log.toStdString();

    auto medium = recorder().storedMedium();
    ASSERT_TRUE(medium.ok());
    EXPECT_FALSE(medium->damaged());
    ASSERT_EQ(medium->sessions.size(), 1u);
    EXPECT_EQ(medium->sessions[0].size, QFileInfo(iso).size() / 2048);
    EXPECT_EQ(readAll(QString::fromStdString(recorder().dataPath())).left(QFileInfo(iso).size()), readAll(iso));
    const QString listing = RunTool(QStringLiteral("isoinfo"), {QStringLiteral("-R"), QStringLiteral("-f"), QStringLiteral("-i"),
                                                                QString::fromStdString(recorder().dataPath())});
    EXPECT_TRUE(listing.contains(QStringLiteral("/sub/b.bin"))) << listing.toStdString();
}

// SIGTERM while the disc is being closed, or once the burn has said it
// succeeded and before the verification starts: the copy is let end, and
// the run ends with the job's own outcome. A good disc ends with status 0
// and a log without a cancel; with a verification chosen, the verification
// the stop would wait for is what it cancels, and the run says so with
// status 1, and that the disc was written completely and not verified.
TEST_F(KilnprintTest, AStopWhileTheDiscIsClosedEndsWithTheJobsOwnOutcome)
{
    const QString iso = makeIso();
    struct Case
    {
        const char *what;
        bool verify;
        // Stopped as the burn's outcome is logged, else while closing.
        bool afterOutcome;
    };
    const Case cases[] = {
        {"closing, no verification", false, false},
        {"closing, verification chosen", true, false},
        {"after the burn succeeded, before the verification", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeSettings(QStringLiteral("[Corvanth]\nSleep=0\nEject=0\nSaveLog=1\nVerify=%1\n").arg(int(c.verify)).toUtf8());
        ASSERT_TRUE(recorder().removeMedium().ok());
        ASSERT_TRUE(recorder().insertMedium(MediumState::blank(5)).ok());
        QFile::remove(AppFolders::settingsFolder() + QStringLiteral("log.txt"));
        // Each run in a process of its own: the last one's stop left the
        // prompts dismissed.
        Seam::Script::reset();
        LetDriveDialogsRun();
        ClosingGate gate;
        if (c.afterOutcome)
            gate.open();
        bool raised = false;
        Tfrm_Main *seen = nullptr;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            Tfrm_Main *w = nullptr;
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *main = dynamic_cast<Tfrm_Main *>(top))
                    w = main;
            if (!w)
                return;
            if (c.afterOutcome && w != std::exchange(seen, w)) {
                // The burn's outcome is in the log and the verification
                // timer not yet started: the stop is taken right there.
                QObject::connect(w->ImageRoad, &TJobRoad::CopyBurned, w, [&raised, w] {
                    if (std::exchange(raised, true))
                        return;
                    ::raise(SIGTERM);
                    EXPECT_TRUE(QTest::qWaitFor([w] { return w->bool_Stopping; }, 30000));
                });
            }
            // Raised once the window shows the disc being closed; the
            // write goes on once the stop has been taken.
            if (!c.afterOutcome && !raised && w->ImageRoad->State() == JobMachine::State::Closing) {
                raised = true;
                ::raise(SIGTERM);
            }
            if (raised && w->bool_Stopping)
                gate.open();
        });
        watch.start(1);
        const int status =
            runToItsEnd([&] { return RunKilnprint({iso, QStringLiteral("E"), QStringLiteral("-B"), QStringLiteral("-X")}); });
        watch.stop();
        ASSERT_TRUE(raised);
        const QString log = logFile();
        EXPECT_TRUE(log.contains(QStringLiteral("] Burn process completed successfully\n"))) << log.toStdString();
        EXPECT_EQ(status, c.verify ? 1 : 0) << log.toStdString();
        EXPECT_EQ(log.contains(QStringLiteral("Operation cancelled by user")), c.verify) << log.toStdString();
        EXPECT_EQ(log.contains(QStringLiteral("] The disc was written completely before the cancel. It was not verified.\n")),
                  c.verify)
            << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("Verify process"))) << log.toStdString();
        auto medium = recorder().storedMedium();
        ASSERT_TRUE(medium.ok());
        EXPECT_FALSE(medium->damaged());
        EXPECT_EQ(readAll(QString::fromStdString(recorder().dataPath())).left(QFileInfo(iso).size()), readAll(iso));
    }
}

// SIGTERM once a job has ended (the window left open after a good burn, a
// session ending later) stops nothing of it: the run ends with that job's
// status.
TEST_F(KilnprintTest, AStopAfterTheJobEndsWithTheJobsStatus)
{
    const QString iso = makeIso();
    LetDriveDialogsRun();
    bool burned = false, raised = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        Tfrm_Main *w = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *main = dynamic_cast<Tfrm_Main *>(top))
                w = main;
        if (!w || raised || w->bool_StartingUp || !w->cb_Drive->count())
            return;
        if (!std::exchange(burned, true))
            w->btn_BurnClick();
        if (w->ImageRoad->State() == JobMachine::State::Done) {
            raised = true;
            ::raise(SIGTERM);
        }
    });
    watch.start(1);
    const int status = runToItsEnd([&] { return RunKilnprint({iso}); });
    watch.stop();
    ASSERT_TRUE(raised);
    EXPECT_EQ(status, 0) << logFile().toStdString();
    EXPECT_TRUE(logFile().contains(QStringLiteral("] Burn process completed successfully\n"))) << logFile().toStdString();
}

// A stop that comes as an "-X" run's window goes, once the run has
// returned, has nothing left to stop: the program ends with the job's
// status instead of dying by the signal.
TEST_F(KilnprintTest, AStopAsTheWindowGoesEndsWithTheJobsStatus)
{
    const QString iso = makeIso();
    LetDriveDialogsRun();
    bool watched = false, raised = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            // Once the job runs, the program hears its stops.
            if (auto *main = dynamic_cast<Tfrm_Main *>(top);
                main && main->ImageRoad->JobRunning() && !std::exchange(watched, true))
                QObject::connect(main, &QObject::destroyed, [&raised] {
                    raised = true;
                    ::raise(SIGTERM);
                });
    });
    watch.start(1);
    const int status =
        runToItsEnd([&] { return RunKilnprint({iso, QStringLiteral("E"), QStringLiteral("-B"), QStringLiteral("-X")}); });
    watch.stop();
    // The closed window is freed now, as the program's end frees it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(raised);
    EXPECT_EQ(status, 0) << logFile().toStdString();
    EXPECT_TRUE(logFile().contains(QStringLiteral("] Burn process completed successfully\n"))) << logFile().toStdString();
}

// Choosing the BIN burns through the sheet of the same name.
TEST_F(KilnprintTest, BinImageBurnsThroughItsCueSheet)
{
    ASSERT_TRUE(recorder().insertMedium(MediumState::blank(2)).ok()); // CD-R
    const QString bin = source.filePath(QStringLiteral("songs.bin"));
    TestFiles::makeFile(bin, 2352 * 400, 's', TestFiles::Content::Pattern);
    QFile cue(source.filePath(QStringLiteral("songs.cue")));
    ASSERT_TRUE(cue.open(QIODevice::WriteOnly));
    cue.write("FILE \"songs.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
              "  TRACK 02 AUDIO\n    INDEX 00 00:03:00\n    INDEX 01 00:05:00\n");
    cue.close();
    LetDriveDialogsRun();
    Tfrm_Main &w = start({bin});
    waitForStartUp();
    // The engine's Prepare runs in the prepare dialog, announced once.
    runDialog(QStringLiteral("frm_Prepare"));
    w.btn_BurnClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.ImageRoad->JobRunning(); }, 60000));
    const QString log = w.mem_MainLog->toPlainText();
    EXPECT_TRUE(log.contains(QStringLiteral("Burn process completed successfully"))) << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("Preparing compilation")), 1) << log.toStdString();
    w.sdk_Burner->GetMediumInformation(0);
    EXPECT_EQ(w.sdk_Burner->MediumInformation().LastSession, 1);
    w.sdk_Burner->GetSessionInformation(0, 1);
    EXPECT_EQ(w.sdk_Burner->SessionInformation().LastTrack, 2);
    w.sdk_Burner->GetTrackInformation(0, 2);
    EXPECT_EQ(w.sdk_Burner->TrackInformation().StartLBA, 375);
}

// The disc of a sheet of one file per track in each of the layouts rippers
// write: the audio CD program's test checks the same figures, so both
// programs give one disc for one sheet. Audio before track 1's INDEX 01
// that would lie before 00:02:00 is named in the log as left out, and so
// is all of it when the sheet gives it no INDEX 00; before a later track's
// INDEX 01 it is the end of the track before, or the rest of the track's
// pregap when its INDEX 00 lies at the end of the file before.
TEST_F(KilnprintTest, SheetsOfOneFilePerTrackBurnAsTheAudioProgramBurnsThem)
{
    namespace GapTest = corvanth::engine::cue::test;
    const std::pair<GapTest::GapLayout, const char *> layouts[] = {
        {GapTest::GapLayout::Appended, "gaps appended"},
        {GapTest::GapLayout::LeftOut, "gaps left out"},
        {GapTest::GapLayout::Prepended, "gaps prepended"},
        {GapTest::GapLayout::HiddenBeforeTrackOne, "hidden audio before track 1"},
        {GapTest::GapLayout::BeforeTrackOneWithoutIndex00, "audio before track 1 without INDEX 00"},
        {GapTest::GapLayout::LaterTrackWithoutIndex00, "audio before track 3 without INDEX 00"},
        {GapTest::GapLayout::GapAcrossFiles, "track 3's gap across two files"}};
    LetDriveDialogsRun();
    for (const auto &[layout, name] : layouts) {
        SCOPED_TRACE(name);
        QDir dir(source.path());
        ASSERT_TRUE(dir.mkpath(QString::fromLatin1(name)) && dir.cd(QString::fromLatin1(name)));
        const GapTest::GapAlbum album = GapTest::writeGapAlbum(dir, layout);
        ASSERT_TRUE(recorder().insertMedium(MediumState::blank(2)).ok()); // CD-R
        runDialog(QStringLiteral("frm_Prepare"));
        start({album.sheet, QStringLiteral("E"), QStringLiteral("-B"), QStringLiteral("-X")});
        ASSERT_TRUE(QTest::qWaitFor([&] { return closedAndFreed(); }, 60000));
        const QString log = logFile();
        EXPECT_TRUE(log.contains(QStringLiteral("Burn process completed successfully"))) << log.toStdString();
        const bool hidden = layout == GapTest::GapLayout::HiddenBeforeTrackOne;
        const bool unplaced = layout == GapTest::GapLayout::BeforeTrackOneWithoutIndex00;
        const QString leftOut = unplaced
            ? QStringLiteral("The first 225 sectors (3.00 s) of the audio before track 1's INDEX 01 are left out: the "
                             "sheet gives them no INDEX 00")
            : QStringLiteral("The first 150 sectors (2.00 s) of the audio before track 1's INDEX 01 are left out");
        EXPECT_EQ(log.contains(leftOut), hidden || unplaced) << log.toStdString();
        // Named before anything is written.
        if (hidden || unplaced) {
            EXPECT_LT(log.indexOf(leftOut), log.indexOf(QStringLiteral("Preparing compilation")));
        }

        const QString out = dir.filePath(QStringLiteral("out.cue"));
        RunTool(QCoreApplication::applicationDirPath() + QStringLiteral("/vrecorder"),
                {QStringLiteral("extract"), QStringLiteral("E"), out});
        const QString cdInfo = RunTool(QStringLiteral("cd-info"),
            {QStringLiteral("--no-device-info"), QStringLiteral("--no-cddb"), QStringLiteral("--cue-file"), out});
        for (const QString &row : album.cdInfoRows)
            EXPECT_TRUE(cdInfo.contains(row)) << row.toStdString() << "\n" << cdInfo.toStdString();
        const QString written = QString::fromUtf8(readAll(out));
        EXPECT_EQ(GapTest::index00Lines(written), album.pregapLines) << written.toStdString();
        EXPECT_TRUE(readAll(dir.filePath(QStringLiteral("out.bin"))) == album.disc);
    }
}

// A BIN cut to the sample, not to whole sectors, burned as audio: its last
// 400 bytes reach the disc in a sector filled up with silence, as the same
// audio from a WAV file would.
TEST_F(KilnprintTest, AudioBinOfPartSectorsEndsInSilenceInsteadOfLosingItsEnd)
{
    ASSERT_TRUE(recorder().insertMedium(MediumState::blank(2)).ok()); // CD-R
    const QString bin = source.filePath(QStringLiteral("p.bin"));
    TestFiles::makeFile(bin, 2352 * 300 + 400, 'p', TestFiles::Content::Pattern);
    const QString cue = TestFiles::writeFile(source.filePath(QStringLiteral("p.cue")),
                                             "FILE \"p.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
    LetDriveDialogsRun();
    runDialog(QStringLiteral("frm_Prepare"));
    start({cue, QStringLiteral("E"), QStringLiteral("-B"), QStringLiteral("-X")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return closedAndFreed(); }, 60000));
    const QString log = logFile();
    EXPECT_TRUE(log.contains(QStringLiteral("Burn process completed successfully"))) << log.toStdString();

    const QString out = source.filePath(QStringLiteral("out.cue"));
    RunTool(QCoreApplication::applicationDirPath() + QStringLiteral("/vrecorder"),
            {QStringLiteral("extract"), QStringLiteral("E"), out});
    const QString cdInfo = RunTool(QStringLiteral("cd-info"),
        {QStringLiteral("--no-device-info"), QStringLiteral("--no-cddb"), QStringLiteral("--cue-file"), out});
    EXPECT_TRUE(cdInfo.contains(QStringLiteral("170: 00:06:01  000301 leadout"))) << cdInfo.toStdString();
    const QByteArray audio = readAll(bin);
    ASSERT_EQ(audio.size(), 2352 * 300 + 400);
    EXPECT_TRUE(readAll(source.filePath(QStringLiteral("out.bin"))) == audio + QByteArray(2352 - 400, '\0'));
}

// A copy that failed or was cancelled ends as the image burner's copies do:
// no footer of totals and the disc stays in, even with Eject on; a cancel
// confirmed while the image is prepared writes nothing at all.
TEST_F(KilnprintTest, AFailedOrCancelledCopyWritesNoFooterAndKeepsTheDiscIn)
{
    struct Case
    {
        const char *what;
        int failPercent;       // the burn fails there; 0: it does not
        QString cancelAt;      // Cancel pressed when the log shows this
        QString outcome;
        bool written;
    };
    const Case cases[] = {
        {"a burn that fails", 50, QString(), QStringLiteral("Burn process failed (Write error)"), true},
        {"a cancel while the image is prepared", 0, QStringLiteral("Preparing compilation"),
         QStringLiteral("Operation cancelled by user"), false},
    };
    writeSettings("[Corvanth]\nSleep=0\nEject=1\nSaveLog=1\nVerify=1\n");
    const QString iso = makeBareIso(QStringLiteral("big.iso"), 6 << 20);
    LetDriveDialogsRun();
    Tfrm_Main &w = start({iso});
    waitForStartUp();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(recorder().insertMedium(MediumState::blank(5)).ok()); // DVD-R
        FaultPlan f;
        f.burnFailPercent = c.failPercent;
        f.burnFailText = "Write error";
        ASSERT_TRUE(recorder().setFaults(f).ok());
        CancelOnLog *cancel = c.cancelAt.isEmpty() ? nullptr : new CancelOnLog(w, c.cancelAt);
        w.btn_BurnClick();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w.ImageRoad->JobRunning(); }, 30000));
        const QString log = w.mem_MainLog->toPlainText();
        EXPECT_EQ(log.count(c.outcome), 1) << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("Total time"))) << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("Average write speed"))) << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("Verify process")));
        EXPECT_EQ(log.contains(QStringLiteral("Burn process started")), c.written) << log.toStdString();
        EXPECT_FALSE(recorder().trayOpen());
        EXPECT_FALSE(recorder().trayLocked());
        w.sdk_Burner->GetMediumInformation(0);
        if (!c.written) {
            EXPECT_EQ(w.sdk_Burner->MediumInformation().MediumStatus, mtEmptyDisk);
        }
        delete cancel;
        QTest::mouseClick(w.btn_Advance, Qt::LeftButton);
    }
}

// Sheets of AIFF and MP3 files, all present, are no "missing BIN": their
// files are decoded as WAVE files are, and the disc holds the AIFF's audio.
TEST_F(KilnprintTest, SheetOfAiffAndMp3FilesBurns)
{
    ASSERT_TRUE(recorder().insertMedium(MediumState::blank(2)).ok()); // CD-R
    for (const char *out : {"side a.aiff", "side b.mp3"}) {
        const QString made = RunTool(QStringLiteral("ffmpeg"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
             QStringLiteral("-i"), QStringLiteral("aevalsrc=0.4*sin(300*2*PI*t*(1+t))|0.3*sin(500*2*PI*t):s=44100:d=2"),
             source.filePath(QString::fromLatin1(out))});
        ASSERT_TRUE(QFileInfo(source.filePath(QString::fromLatin1(out))).isFile()) << made.toStdString();
    }
    const QString cue = TestFiles::writeFile(source.filePath(QStringLiteral("sides.cue")),
                                             "TITLE \"Sides\"\r\n"
                                             "FILE \"side a.aiff\" AIFF\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n"
                                             "FILE \"side b.mp3\" MP3\r\n  TRACK 02 AUDIO\r\n    INDEX 01 00:00:00\r\n");
    LetDriveDialogsRun();
    Tfrm_Main &w = start({});
    waitForStartUp();
    w.LoadImage(cue); // no message
    EXPECT_FALSE(w.cb_Disc->isEnabled());
    runDialog(QStringLiteral("frm_Prepare"));
    w.btn_BurnClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.ImageRoad->JobRunning(); }, 60000));
    const QString log = w.mem_MainLog->toPlainText();
    EXPECT_TRUE(log.contains(QStringLiteral("Burn process completed successfully"))) << log.toStdString();

    const QString out = source.filePath(QStringLiteral("out.cue"));
    RunTool(QCoreApplication::applicationDirPath() + QStringLiteral("/vrecorder"),
            {QStringLiteral("extract"), QStringLiteral("E"), out});
    const QString cdInfo = RunTool(QStringLiteral("cd-info"),
        {QStringLiteral("--no-device-info"), QStringLiteral("--no-cddb"), QStringLiteral("--cue-file"), out});
    // Two seconds are 150 sectors; the MP3 comes a little longer.
    for (const QString &line : {QStringLiteral("1: 00:02:00  000000 audio"), QStringLiteral("2: 00:04:00  000150 audio"),
                                QStringLiteral("TITLE: Sides")})
        EXPECT_TRUE(cdInfo.contains(line)) << line.toStdString() << "\n" << cdInfo.toStdString();
    QFile bin(source.filePath(QStringLiteral("out.bin")));
    ASSERT_TRUE(bin.open(QIODevice::ReadOnly));
    const QByteArray aiff = corvanth::engine::audio::test::ffmpegPcm(source.filePath(QStringLiteral("side a.aiff")));
    ASSERT_EQ(aiff.size(), 150 * 2352);
    EXPECT_TRUE(bin.read(aiff.size()) == aiff);
}

// A sheet of FLAC files: the size display counts the audio the disc will
// hold, not the compressed files; a flawed text line is skipped and named,
// and a text CD-Text cannot hold is named with what the disc gets instead.
TEST_F(KilnprintTest, SheetOfCompressedFilesIsMeasuredAndItsTextsNamed)
{
    ASSERT_TRUE(recorder().insertMedium(MediumState::blank(2)).ok()); // CD-R
    for (const char *out : {"one.flac", "two.flac"}) {
        const QString made = RunTool(QStringLiteral("ffmpeg"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
             QStringLiteral("-i"), QStringLiteral("anullsrc=r=44100:cl=stereo"), QStringLiteral("-t"), QStringLiteral("30"),
             source.filePath(QString::fromLatin1(out))});
        ASSERT_TRUE(QFileInfo(source.filePath(QString::fromLatin1(out))).isFile()) << made.toStdString();
    }
    ASSERT_LT(QFileInfo(source.filePath(QStringLiteral("one.flac"))).size(), 1 << 20);
    const QString cue = TestFiles::writeFile(source.filePath(QStringLiteral("silence.cue")),
                                             "CATALOG 123456789012\r\nTITLE \"Silence\"\r\n"
                                             "FILE \"one.flac\" WAVE\r\n  TRACK 01 AUDIO\r\n"
                                             "    TITLE \"\xce\x95\xce\xbb\xce\xbb\xce\xac\xce\xb4\xce\xb1\"\r\n"
                                             "    INDEX 01 00:00:00\r\n"
                                             "FILE \"two.flac\" WAVE\r\n  TRACK 02 AUDIO\r\n    INDEX 01 00:00:00\r\n");
    LetDriveDialogsRun();
    Tfrm_Main &w = start({});
    waitForStartUp();
    w.LoadImage(cue);
    // 60 seconds of CD audio are 10,584,000 bytes.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.lbl_Total->text() == QStringLiteral("Total size: 10 MB"); }, 10000))
        << w.lbl_Total->text().toStdString();
    runDialog(QStringLiteral("frm_Prepare"));
    w.btn_BurnClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.ImageRoad->JobRunning(); }, 60000));
    const QString log = w.mem_MainLog->toPlainText();
    EXPECT_TRUE(log.contains(QStringLiteral("Burn process completed successfully"))) << log.toStdString();
    for (const char *line : {"Cue sheet line 1 skipped: the catalogue number must have 13 digits",
                             "Track 1 title \"\xce\x95\xce\xbb\xce\xbb\xce\xac\xce\xb4\xce\xb1\" is written in CD-Text as \"??????\""})
        EXPECT_TRUE(log.contains(QString::fromUtf8(line))) << line << "\n" << log.toStdString();
    // Named before anything is written.
    EXPECT_LT(log.indexOf(QStringLiteral("CD-Text as")), log.indexOf(QStringLiteral("Preparing compilation")));

    const QString out = source.filePath(QStringLiteral("out.cue"));
    RunTool(QCoreApplication::applicationDirPath() + QStringLiteral("/vrecorder"),
            {QStringLiteral("extract"), QStringLiteral("E"), out});
    const QString cdInfo = RunTool(QStringLiteral("cd-info"),
        {QStringLiteral("--no-device-info"), QStringLiteral("--no-cddb"), QStringLiteral("--cue-file"), out});
    for (const QString &line : {QStringLiteral("TITLE: ??????"), QStringLiteral("TITLE: Silence"),
                                QStringLiteral("2: 00:32:00  002250 audio")})
        EXPECT_TRUE(cdInfo.contains(line)) << line.toStdString() << "\n" << cdInfo.toStdString();
    EXPECT_TRUE(cdInfo.contains(QStringLiteral("Media Catalog Number (MCN): not available"))) << cdInfo.toStdString();
}

// A sheet as a Windows ripper writes it, in ISO 8859-1 and naming its file
// in a folder with a backslash, burns with the titles it gives: the disc's
// CD-Text, read back by cd-info, and the log say the same.
TEST_F(KilnprintTest, LatinOneSheetUnderAWindowsFolderBurnsItsTitles)
{
    ASSERT_TRUE(recorder().insertMedium(MediumState::blank(2)).ok()); // CD-R
    TestFiles::makeFile(source.filePath(QStringLiteral("CD1/01.bin")), 2352 * 300, 'c', TestFiles::Content::Pattern);
    const QString cue = TestFiles::writeFile(source.filePath(QStringLiteral("latin1.cue")),
                                             "TITLE \"Caf\xE9 Cr\xE8me\"\r\nFILE \"CD1\\01.bin\" BINARY\r\n"
                                             "  TRACK 01 AUDIO\r\n    TITLE \"D\xE9" "b\xFBt \xC4u\xDF" "erst\"\r\n"
                                             "    INDEX 01 00:00:00\r\n");
    LetDriveDialogsRun();
    Tfrm_Main &w = start({});
    waitForStartUp();
    w.LoadImage(cue);
    runDialog(QStringLiteral("frm_Prepare"));
    w.btn_BurnClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.ImageRoad->JobRunning(); }, 60000));
    const QString log = w.mem_MainLog->toPlainText();
    EXPECT_TRUE(log.contains(QStringLiteral("Burn process completed successfully"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("CD-Text as"))) << "CD-Text holds these titles as they are\n" << log.toStdString();

    const QString out = source.filePath(QStringLiteral("out.cue"));
    RunTool(QCoreApplication::applicationDirPath() + QStringLiteral("/vrecorder"),
            {QStringLiteral("extract"), QStringLiteral("E"), out});
    // cd-info turns CD-Text's ISO 8859-1 into UTF-8 twice over.
    const QString cdInfo = QString::fromUtf8(RunTool(QStringLiteral("cd-info"), {QStringLiteral("--no-device-info"),
                                                  QStringLiteral("--no-cddb"), QStringLiteral("--cue-file"), out}).toLatin1());
    for (const QString &line : {QStringLiteral("TITLE: Café Crème"), QStringLiteral("TITLE: Débût Äußerst")})
        EXPECT_TRUE(cdInfo.contains(line)) << line.toStdString() << "\n" << cdInfo.toStdString();
}

// A sheet may name a pipe as its CD-Text file: choosing it must not wait
// for a writer that never comes.
TEST_F(KilnprintTest, SheetNamingAPipeIsRefusedWithoutWaiting)
{
    const QString fifo = source.filePath(QStringLiteral("texts.cdt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    TestFiles::makeFile(source.filePath(QStringLiteral("disc.bin")), 2352 * 20, 'm');
    const QString cue = TestFiles::writeFile(source.filePath(QStringLiteral("disc.cue")),
                                             "CDTEXTFILE \"texts.cdt\"\nFILE \"disc.bin\" BINARY\n"
                                             "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
    LetDriveDialogsRun();
    Tfrm_Main &w = start({});
    waitForStartUp();
    // Were the window's thread to block in the pipe's open, this lets it go
    // after a while, so that the test fails instead of hanging.
    std::atomic<bool> done{false}, released{false};
    std::thread watchdog([&] {
        for (int i = 0; i < 100 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!done) {
            released = true;
            ::close(::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK));
        }
    });
    expectMessage(QStringLiteral("texts.cdt: it is not a regular file"), QMessageBox::Ok);
    w.LoadImage(cue);
    done = true;
    watchdog.join();
    EXPECT_FALSE(released) << "the window waited for the pipe";
}

// A file named ".iso" that cannot be an image is refused with its reason
// before the drive is touched; an image that passes but gives no file to
// read back fails its verification with the reason.
TEST_F(KilnprintTest, FilesThatAreNoImageAreRefusedAndAFailedVerifySaysWhy)
{
    writeSettings("[Corvanth]\nSleep=0\nEject=0\nSaveLog=1\nVerify=1\n");
    LetDriveDialogsRun();
    Tfrm_Main &w = start({});
    waitForStartUp();
    const QString notes = source.filePath(QStringLiteral("notes.iso"));
    {
        QFile f(notes);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("These are my notes, not a disc at all, ok?\n");
    }
    w.LoadImage(notes);
    expectMessage(QStringLiteral("is not a whole number of 2048-byte sectors"), QMessageBox::Ok);
    w.btn_BurnClick();
    EXPECT_FALSE(w.ImageRoad->JobRunning());
    EXPECT_TRUE(w.pnl_Project->isVisible());
    // The log keeps the reason on one line; the next job starts a log of its own.
    EXPECT_TRUE(w.mem_MainLog->toPlainText().contains(notes + QStringLiteral(" Its size, 43 bytes, is not a whole number")))
        << w.mem_MainLog->toPlainText().toStdString();
    auto medium = recorder().medium();
    ASSERT_TRUE(medium.ok());
    EXPECT_EQ(medium->status(), DiscStatus::Empty);

    w.LoadImage(makeBareIso(QStringLiteral("bare.iso"), 1 << 20));
    w.btn_BurnClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.ImageRoad->JobRunning(); }, 60000));
    const QString log = w.mem_MainLog->toPlainText();
    // Its own header first: the refusal's line is gone.
    EXPECT_EQ(log.section(QLatin1Char('\n'), 0, 0), w.Job.str_SavedCaption) << log.toStdString();
    EXPECT_FALSE(log.contains(notes)) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Burn process completed successfully"))) << log.toStdString();
    // Its descriptor names a root folder beyond the disc's end.
    EXPECT_TRUE(log.contains(QStringLiteral("Verify process failed (the file system of the disc cannot be read)")))
        << log.toStdString();
}

// An unattended run ends the program with its job's status: 0 for a burned
// image, 1 for every job the check refuses (the refusal said once), and the
// log saved either way, so a script never reads the previous run's.
TEST_F(KilnprintTest, UnattendedRunExitsWithTheJobsStatus)
{
    LetDriveDialogsRun();
    EXPECT_EQ(runToItsEnd([&] { return RunKilnprint({makeIso(), QStringLiteral("E"), QStringLiteral("-B"), QStringLiteral("-X")}); }), 0);
    EXPECT_TRUE(logFile().contains(QStringLiteral("Burn process completed successfully"))) << logFile().toStdString();

    const QString notes = source.filePath(QStringLiteral("notes.iso"));
    {
        QFile f(notes);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not an image");
    }
    const QString sheet = source.filePath(QStringLiteral("gone.cue"));
    {
        QFile f(sheet);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("FILE \"gone.bin\" BINARY\r\n  TRACK 01 MODE1/2352\r\n    INDEX 01 00:00:00\r\n");
    }
    // An image whose file system records more sectors than it holds, cut
    // on a sector boundary; isoinfo reads what it records.
    const QString whole = makeIso(QStringLiteral("whole.iso"));
    const QString info = RunTool(QStringLiteral("isoinfo"), {QStringLiteral("-d"), QStringLiteral("-i"), whole});
    const QString recorded = info.section(QStringLiteral("Volume size is: "), 1).section(QLatin1Char('\n'), 0, 0);
    ASSERT_GT(recorded.toInt(), 17) << info.toStdString();
    const QString cut = source.filePath(QStringLiteral("cut.iso"));
    {
        QFile f(cut);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(readAll(whole).left(17 * 2048));
    }
    // What is there under an image's name but is no file says what it is.
    const QString folder = source.filePath(QStringLiteral("x.iso")), pipe = source.filePath(QStringLiteral("p.iso"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(source.filePath(QStringLiteral("dir.bin"))));
    const QString folderSheet = TestFiles::writeFile(source.filePath(QStringLiteral("dir.cue")),
                                                     "FILE \"dir.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
    // A sheet's file that cannot be read is named for what it is, and a
    // name no file of this system can have as the sheet wrote it.
    const QString loopWav = source.filePath(QStringLiteral("loop.wav"));
    ASSERT_EQ(::symlink("loop.wav", QFile::encodeName(loopWav).constData()), 0);
    const QString track = QStringLiteral("  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n");
    const QString loopSheet = TestFiles::writeFile(source.filePath(QStringLiteral("loopwav.cue")),
                                                   (QStringLiteral("FILE \"loop.wav\" WAVE\r\n") + track).toUtf8());
    const QString driveSheet = TestFiles::writeFile(source.filePath(QStringLiteral("drive.cue")),
                                                    (QStringLiteral("FILE \"C:\\Music\\01.wav\" WAVE\r\n") + track).toUtf8());
    // UTF-16 with its mark, the FILE name holding a high surrogate alone.
    QByteArray utf16("\xFF\xFE", 2);
    for (const QChar c : QStringLiteral("FILE \"a?.wav\" WAVE\r\n") + track) {
        const char unit[2] = {char(c.unicode()), '\0'};
        utf16 += c == QLatin1Char('?') ? QByteArray("\x01\xD8", 2) : QByteArray(unit, 2);
    }
    const QString surrogateSheet = TestFiles::writeFile(source.filePath(QStringLiteral("utf16.cue")), utf16);
    const QString loopCue = source.filePath(QStringLiteral("loop.cue"));
    ASSERT_EQ(::symlink("loop.cue", QFile::encodeName(loopCue).constData()), 0);
    struct Case
    {
        QString image;
        QString refusal;
        bool asksForImage;
    };
    const Case cases[] = {
        {loopSheet, QStringLiteral("Cue sheet line 1: ") + loopWav + QStringLiteral(" is a link loop"), false},
        {driveSheet,
         QStringLiteral("Cue sheet line 1: the file C:\\Music\\01.wav is missing: a Windows drive letter names no folder here"),
         false},
        {surrogateSheet, QStringLiteral("Cue sheet line 1: the FILE name a\uFFFD.wav cannot be decoded"), false},
        {loopCue, QStringLiteral("The disc image is a link loop"), false},
        {folder, QStringLiteral("The disc image is a folder, not a file:"), false},
        {pipe, QStringLiteral("The disc image is not a regular file:"), false},
        {folderSheet, QStringLiteral("Cue sheet line 1: ") + source.filePath(QStringLiteral("dir.bin")) + QStringLiteral(" is a folder, not a file"),
         false},
        {notes, QStringLiteral("The file cannot be burned as a disc image"), false},
        {cut, QStringLiteral("The image is cut short: it holds 17 of %1 sectors.").arg(recorded), false},
        {sheet, QStringLiteral("Unable to add CUE image. The BIN file is missing."), false},
        // A path that is no file leaves no image: the Open dialog asks for one.
        {source.filePath(QStringLiteral("missing.iso")), QStringLiteral("You must select the disc image before continue."), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.image.toStdString());
        QFile::remove(AppFolders::settingsFolder() + QStringLiteral("log.txt"));
        if (c.asksForImage)
            Seam::Script::answerFileDialog(QStringLiteral("dlg_Open_Image"), {});
        // The log file says why while the box still waits for a reader.
        QString savedWhileShown;
        Seam::Script::expectMessageAfter(c.refusal, QMessageBox::Ok, [&] { savedWhileShown = logFile(); });
        EXPECT_EQ(runToItsEnd([&] { return RunKilnprint({c.image, QStringLiteral("E"), QStringLiteral("-B"), QStringLiteral("-X")}); }), 1);
        EXPECT_TRUE(savedWhileShown.contains(c.refusal)) << savedWhileShown.toStdString();
        // The log file holds the reason the box gave, not an empty line.
        EXPECT_TRUE(logFile().contains(c.refusal)) << logFile().toStdString();
        Seam::Script::verifyDone();
    }
    auto medium = recorder().medium();
    ASSERT_TRUE(medium.ok());
    EXPECT_EQ(medium->sessions.size(), 1u) << "only the burned image was written";
}

// The job's states as the view is told them through one real burn of an
// image, and a cancel in each state that offers one; a press while the
// engine closes the disc changes nothing.
TEST_F(KilnprintTest, TheViewIsToldEachStateOfABurnAndOfACancelInIt)
{
    using JobMachine::State;
    writeSettings("[Corvanth]\nSleep=0\nEject=0\nSaveLog=1\nVerify=0\n");
    const QString iso = makeBareIso(QStringLiteral("paced.iso"), 4 << 20);
    FaultPlan f;
    f.writeRateKBps = 2000;
    ASSERT_TRUE(recorder().setFaults(f).ok());
    LetDriveDialogsRun();
    Tfrm_Main &w = start({iso});
    waitForStartUp();
    for (const StateCase &c : StateCases(false)) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(recorder().insertMedium(MediumState::blank(5)).ok()); // DVD-R
        RecordingView &view = RecordJob(w, *w.ImageRoad, w.chk_Verify, c.pressIn, c.asks);
        w.btn_BurnClick();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w.ImageRoad->JobRunning(); }, 30000));
        EXPECT_EQ(view.Sequence(), c.states);
        w.sdk_Burner->GetMediumInformation(0);
        if (c.pressIn == State::Building) {
            EXPECT_EQ(w.sdk_Burner->MediumInformation().MediumStatus, mtEmptyDisk) << "nothing was written";
        }
        QTest::mouseClick(w.btn_Advance, Qt::LeftButton);
    }
}

// The shutdown after the job as every program ends it: a power-off the
// system takes ends the program; one it refuses leaves the window as after
// any job, its log and log file saying why the computer is still on.
TEST_F(KilnprintTest, TheShutdownAfterTheJobClosesOnlyWhenThePowerOffIsTaken)
{
    const QString iso = makeIso();
    for (const bool taken : {true, false}) {
        SCOPED_TRACE(taken ? "taken" : "refused");
        // A power-off taken answers every later prompt unanswered: the
        // next window starts with a fresh script.
        Seam::Script::reset();
        LetDriveDialogsRun();
        ASSERT_TRUE(recorder().removeMedium().ok());
        ASSERT_TRUE(recorder().insertMedium(MediumState::blank(5)).ok());
        Seam::Script::setShutdownAccepted(taken);
        Tfrm_Main &w = start({iso});
        waitForStartUp();
        QTest::mouseClick(w.btn_Burn, Qt::LeftButton);
        ASSERT_TRUE(w.ImageRoad->JobRunning());
        QTest::mouseClick(w.chk_ShutDown, Qt::LeftButton);
        ASSERT_TRUE(w.chk_ShutDown->isChecked());
        if (taken) {
            ASSERT_TRUE(QTest::qWaitFor([this] { return closedAndFreed(); }, 60000));
        } else {
            const QString failed = QStringLiteral("The computer could not be shut down: the power-off was refused (scripted)");
            // The failed power-off is the job's last step.
            ASSERT_TRUE(QTest::qWaitFor([&] { return logFile().contains(failed); }, 60000)) << logFile().toStdString();
            // No close is asked for, so none comes later.
            EXPECT_FALSE(w.ImageRoad->ClosePending());
            EXPECT_FALSE(closedAndFreed());
            EXPECT_TRUE(w.btn_Advance->isVisible());
            EXPECT_TRUE(w.mem_MainLog->toPlainText().trimmed().endsWith(failed)) << w.mem_MainLog->toPlainText().toStdString();
            EXPECT_TRUE(logFile().contains(failed));
        }
        EXPECT_TRUE(logFile().contains(QStringLiteral("Burn process completed successfully"))) << logFile().toStdString();
        EXPECT_EQ(Seam::Script::actions(Seam::Script::DesktopAction::Shutdown).size(), 1u);
        EXPECT_TRUE(Seam::Script::messages().empty());
    }
}
