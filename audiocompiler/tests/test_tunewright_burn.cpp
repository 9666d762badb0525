// Whole audio CD burns through the window against a virtual CD-R, read back
// with independent tools (cd-info, bchunk, cdrskin's CD-Text decoder); the
// unattended command line, a track that cannot be added, and a cancel.
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextEdit>
#include <QToolButton>

#include <cstdio>

#include <sys/stat.h>

#include "common/adddialog/tfrm_add.h"
#include "common/adddialog/tshelllist.h"
#include "audiocompiler/tests/tunewrightfixture.h"
#include "common/jobroad/tests/cancelonlog.h"
#include "common/jobroad/tests/questionleftopen.h"
#include "common/jobroad/tests/recordingview.h"
#include "engine/audio/tests/albumcheck.h"
#include "engine/cue/tests/gaplayouts.h"
#include "engine/devices/faultplan.h"
#include "tests/support/filewatch.h"

using namespace corvanth::engine;
using Seam::Script::answerDialog;
using Seam::Script::expectMessage;
using Seam::Script::runDialog;

namespace {

QByteArray run(const QString &program, const QStringList &args, const QString &folder = {})
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (!folder.isEmpty())
        p.setWorkingDirectory(folder);
    p.start(program, args);
    p.waitForFinished(60000);
    return p.readAll();
}

QString vrecorder(const QStringList &args)
{
    return QString::fromUtf8(run(QCoreApplication::applicationDirPath() + QStringLiteral("/vrecorder"), args));
}

} // namespace

TEST_F(TunewrightTest, CompilationWithCdTextPausesAndIsrcsBurnsAsWritten)
{
    writeSettings("[Corvanth]\nEject=0\nSaveLog=1\nMethod=2\n");
    Tfrm_Main &w = start();
    AudioTest::Tone mono;
    mono.seconds = 1.7;
    mono.rate = 48000;
    mono.stereo = false;
    // MP3 and Vorbis at 44.1 kHz stereo need no resampler; the FLAC at
    // 48 kHz mono goes through one.
    const QString files[] = {tone(QStringLiteral("one"), Mp3, 2.2), tone(QStringLiteral("two"), Vorbis, 1.3),
                             AudioTest::makeAudio(QDir(source.path()), QStringLiteral("three"), Flac, mono)};
    add({files[0], files[1], files[2]});
    ASSERT_EQ(w.lw_Files->topLevelItemCount(), 3);
    const auto &rows = AudioTest::kAlbum;
    for (int i = 0; i < 3; ++i) {
        TrackRow::setText(row(i), TrackRow::Title, QString::fromUtf8(rows[i].title));
        TrackRow::setText(row(i), TrackRow::Performer, QString::fromUtf8(rows[i].performer));
        TrackRow::setText(row(i), TrackRow::Isrc, QString::fromLatin1(rows[i].isrc));
        TrackRow::setText(row(i), TrackRow::Pause, QString::number(rows[i].pause));
    }
    w.str_Title = QString::fromLatin1(AudioTest::kAlbumTitle);
    w.str_Performer = QString::fromLatin1(AudioTest::kAlbumPerformer);
    w.str_Message = QString::fromLatin1(AudioTest::kAlbumMessage);
    w.str_EAN = QString::fromLatin1(AudioTest::kAlbumMcn);
    w.RenumberTracks();
    w.UpdateSizeMeter();
    EXPECT_EQ(corvanth::engine::DriveUse::drivesOpen(), 0);
    const uint64_t opened = corvanth::engine::DriveUse::drivesOpened();

    QTest::mouseClick(w.btn_Burn, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.AudioRoad->JobRunning(); }, 120000));
    // The job took the drive and gave it back when it ended.
    EXPECT_GT(corvanth::engine::DriveUse::drivesOpened(), opened);
    EXPECT_EQ(corvanth::engine::DriveUse::drivesOpen(), 0);
    const QString log = w.mem_MainLog->toPlainText();
    EXPECT_TRUE(log.contains(QStringLiteral("Burn process completed successfully"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("CD-R, CD-Text, "))) << log.toStdString();
    // Whole seconds of each track (2, 1, 1) and the pauses (2, 1, 3).
    EXPECT_TRUE(log.contains(QStringLiteral("3 tracks (00:10)"))) << log.toStdString();
    EXPECT_EQ(logFile().trimmed(), log.trimmed());
    EXPECT_TRUE(vrecorder({QStringLiteral("info"), QStringLiteral("E")}).contains(QStringLiteral("written DAO96")));

    const QString cue = source.filePath(QStringLiteral("out.cue"));
    vrecorder({QStringLiteral("extract"), QStringLiteral("E"), cue});
    ASSERT_TRUE(QFile::exists(source.filePath(QStringLiteral("out.bin"))));
    AudioTest::checkExtractedAlbum(source.path(), files);
}

// A playlist of nothing: a burn that closes itself ("-b -x") asks nobody
// and refuses the empty list, saying so in log.txt, with the disc left blank;
// one with its user there ("-b") asks for tracks with the Add dialog first.
TEST_F(TunewrightTest, AnEmptyListIsFilledByTheAddDialogOnlyWhenSomeoneIsThere)
{
    const QString a = tone(QStringLiteral("a"), Wav, 1.2, QStringLiteral("A"));
    const QString b = tone(QStringLiteral("b"), Flac, 1.2, QStringLiteral("B"));
    TestFiles::makeFile(source.filePath(QStringLiteral("notes.txt")), 10);
    const QString empty = TestFiles::writeFile(source.filePath(QStringLiteral("empty.m3u")), "#EXTM3U\r\n");

    const QString none = QStringLiteral("Please add at least one file to the list.");
    expectMessage(none, QMessageBox::Ok);
    window = new Tfrm_Main;
    ReadCommandLine({empty, QStringLiteral("e"), QStringLiteral("-b"), QStringLiteral("-x")}, *window);
    window->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return closedAndFreed(); }, 120000));
    EXPECT_EQ(logFile().count(none), 1) << logFile().toStdString();
    auto medium = recorder().storedMedium();
    ASSERT_TRUE(medium.ok());
    EXPECT_TRUE(medium->sessions.empty()) << "nothing was burned";
    Seam::Script::verifyDone();

    answerDialog(QStringLiteral("frm_Add"), [&](QDialog &d) {
        auto &add = static_cast<Tfrm_Add &>(d);
        add.lw_Data->setFolder(source.path());
        EXPECT_EQ(add.cb_Filter->count(), 10);
        // Audio files only: the text file beside them is not shown.
        const QStringList audio{QStringLiteral(".."), QStringLiteral("a.wav"), QStringLiteral("b.flac")};
        EXPECT_TRUE(QTest::qWaitFor([&] { return add.lw_Data->isLoaded() && add.lw_Data->entryNames() == audio; },
                                    10000))
            << add.lw_Data->entryNames().join(QLatin1Char(',')).toStdString();
        add.lw_Data->selectNames({QStringLiteral("a.wav"), QStringLiteral("b.flac")});
        runDialog(QStringLiteral("frm_Progress"));
        QTest::mouseClick(add.btn_Add, Qt::LeftButton);
        add.reject();
    });
    window = new Tfrm_Main;
    ReadCommandLine({empty, QStringLiteral("e"), QStringLiteral("-b")}, *window);
    window->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->AudioRoad->State() == JobMachine::State::Done; }, 120000))
        << window->mem_MainLog->toPlainText().toStdString();
    const QString log = window->mem_MainLog->toPlainText();
    EXPECT_TRUE(log.contains(QStringLiteral("2 tracks (00:02)"))) << log.toStdString();
    // The footer counts the time even of a job shorter than the first tick.
    EXPECT_TRUE(log.contains(QRegularExpression(QStringLiteral("\nTotal time: \\d\\d:\\d\\d:\\d\\d\n")))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Burn process completed successfully"))) << log.toStdString();
    const QString info = vrecorder({QStringLiteral("info"), QStringLiteral("E")});
    EXPECT_TRUE(info.contains(QStringLiteral("written DAO"))) << info.toStdString();
    // The Add dialog kept its own section and file type.
    const QString ini = settingsText();
    EXPECT_TRUE(ini.contains(QStringLiteral("[Corvanth - Audio]"))) << ini.toStdString();
    EXPECT_TRUE(ini.contains(QStringLiteral("Filter=0")));
}

// A track gone since it was added stops the copy before anything is
// written: a CD without it would be reported as a success.
TEST_F(TunewrightTest, TrackTheEngineCannotAddFailsTheCopyBeforeWriting)
{
    Tfrm_Main &w = start();
    const QString gone = tone(QStringLiteral("gone"), Wav);
    add({tone(QStringLiteral("a"), Wav), gone, tone(QStringLiteral("c"), Wav)});
    ASSERT_EQ(w.lw_Files->topLevelItemCount(), 3);
    ASSERT_TRUE(QFile::remove(gone));
    bool succeeded = true;
    QObject::connect(w.AudioRoad, &TJobRoad::JobEnded, &w, [&](bool ok) { succeeded = ok; });
    w.BurnCompilation1Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.AudioRoad->JobRunning(); }, 30000));
    const QString log = w.mem_MainLog->toPlainText();
    EXPECT_TRUE(log.contains(QStringLiteral("Unable to add track #2 (Error 5)"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Prepare process failed ("))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("completed successfully")));
    EXPECT_FALSE(succeeded);
    EXPECT_EQ(w.pnl_Action->text(), QStringLiteral("Prepare process failed"));
    EXPECT_TRUE(w.btn_Advance->isVisible());
    EXPECT_TRUE(logFile().contains(QStringLiteral("Unable to add track #2")));
    w.sdk_Burner->GetMediumInformation(0);
    EXPECT_EQ(w.sdk_Burner->MediumInformation().MediumStatus, mtEmptyDisk);
    QTest::mouseClick(w.btn_Advance, Qt::LeftButton);
    EXPECT_TRUE(w.pnl_Project->isVisible());
}

// The footer's average speed is the bytes written over the time they took:
// a paced burn of about 4 MB at 1 MB/s reads about 1 MB/s, in KB/s and in
// multiples of the CD's 1x, however the window's one-second ticks ran.
TEST_F(TunewrightTest, AverageWriteSpeedIsTheBytesOverTheWritingTime)
{
    FaultPlan f;
    f.writeRateKBps = 1024;
    ASSERT_TRUE(recorder().setFaults(f).ok());
    Tfrm_Main &w = start();
    add({tone(QStringLiteral("a"), Wav, 24)});
    w.BurnCompilation1Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.AudioRoad->JobRunning(); }, 120000));
    const QString log = w.mem_MainLog->toPlainText();
    ASSERT_TRUE(log.contains(QStringLiteral("Burn process completed successfully"))) << log.toStdString();
    static const QRegularExpression speed(
        QStringLiteral("\nAverage write speed: ([0-9]+(\\.[0-9])?)x \\(([0-9]+) KB/s\\)\n"));
    const auto m = speed.match(log);
    ASSERT_TRUE(m.hasMatch()) << log.toStdString();
    const int rate = m.captured(3).toInt();
    EXPECT_GT(rate, 1024 / 2) << log.toStdString();
    EXPECT_LT(rate, 1024 * 3 / 2) << log.toStdString();
    EXPECT_NEAR(m.captured(1).toDouble(), rate / double(TFoxBurnerSDK::MediumTraits(mtcCD_R).speedUnit), 0.051);
}

// Cancel in the middle: one burn-done, a damaged session; a close asked
// for while the cancelled burn still ends waits for it, then closes.
TEST_F(TunewrightTest, CancelMidBurnEndsOnceAndACloseWaitsForIt)
{
    FaultPlan f;
    f.writeRateKBps = 256;
    ASSERT_TRUE(recorder().setFaults(f).ok());
    Tfrm_Main &w = start();
    add({tone(QStringLiteral("long"), Flac, 20)});
    int burnDone = 0;
    QObject::connect(w.sdk_Burner, &TFoxBurnerSDK::OnBurnDone, &w, [&](QObject *, const QString &) { ++burnDone; });
    w.BurnCompilation1Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.Job.sng_Percent > 0; }, 60000));
    expectMessage(QStringLiteral("Are you sure you want to cancel?"), QMessageBox::Yes);
    QTest::mouseClick(w.btn_Cancel, Qt::LeftButton);
    EXPECT_FALSE(w.btn_Cancel->isEnabled());
    // The close waits for the burn's end; then the save question of a
    // window with tracks comes as for any close.
    expectMessage(QStringLiteral("Do you want to save your compilation?"), QMessageBox::No);
    w.close();
    EXPECT_FALSE(closedAndFreed());
    ASSERT_TRUE(QTest::qWaitFor([&] { return closedAndFreed(); }, 60000));
    EXPECT_EQ(burnDone, 1);
    const QString log = logFile();
    EXPECT_TRUE(log.contains(QStringLiteral("Operation cancelled by user"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("completed successfully")));
    const QString info = vrecorder({QStringLiteral("info"), QStringLiteral("E")});
    EXPECT_TRUE(info.contains(QStringLiteral("damaged"), Qt::CaseInsensitive)) << info.toStdString();
}

// The check before a copy: a disc that is no CD and an empty tray each ask
// for another disc; Cancel ends the job before the process view.
TEST_F(TunewrightTest, CheckAsksForABlankCdAndCancelStartsNothing)
{
    Tfrm_Main &w = start();
    add({tone(QStringLiteral("a"), Wav)});
    const struct { int medium; const char *message; } cases[] = {
        {mtcDVD_R, "Your compilation cannot be written on this kind of disc."},
        {0, "There is no disc in the drive."},
    };
    for (const auto &c : cases) {
        if (c.medium)
            ASSERT_TRUE(recorder().insertMedium(MediumState::blank(c.medium)).ok());
        else
            ASSERT_TRUE(recorder().eject().ok());
        QString message, media;
        insertDialog([&](QDialog &d, QLabel &m, QLabel &required) {
            message = m.text();
            media = required.text();
            d.reject();
        });
        w.BurnCompilation1Click();
        EXPECT_EQ(message, QString::fromLatin1(c.message));
        EXPECT_TRUE(media.endsWith(QStringLiteral("Disc required for the compilation: empty CD-R/RW")))
            << media.toStdString();
        EXPECT_TRUE(w.pnl_Project->isVisible());
        // Only the disc's refusal stands in the log: the last job's line
        // went when this one began.
        const QString log = w.mem_MainLog->toPlainText();
        EXPECT_FALSE(log.contains(u'\n')) << log.toStdString();
        EXPECT_TRUE(log.endsWith(QString::fromLatin1(c.message))) << log.toStdString();
    }
    // A CD-R cannot be erased.
    ASSERT_TRUE(recorder().insertMedium(MediumState::blank(mtcCD_R)).ok());
    expectMessage(QStringLiteral("The disc is not erasable."), QMessageBox::Ok);
    w.btn_EraseClick();
}

// Two copies: the second finds the first copy's disc written, asks for an
// empty one, and burns onto it with the same log.
TEST_F(TunewrightTest, SecondCopyAsksForAnotherDiscAndKeepsTheLog)
{
    Tfrm_Main &w = start();
    add({tone(QStringLiteral("a"), Wav)});
    w.Settings.int_Copies = 2;
    insertDialog([&](QDialog &d, QLabel &message, QLabel &) {
        EXPECT_EQ(message.text(), QStringLiteral("The disc is not empty."));
        ASSERT_TRUE(recorder().insertMedium(MediumState::blank(mtcCD_R)).ok());
        QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("btn_OK")), Qt::LeftButton);
    });
    w.BurnCompilation1Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.AudioRoad->JobRunning(); }, 60000));
    const QString log = w.mem_MainLog->toPlainText();
    EXPECT_TRUE(log.contains(QStringLiteral("Disc #1 of 2")) && log.contains(QStringLiteral("Disc #2 of 2")))
        << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("Burn process completed successfully")), 2) << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("Audio CD - Corvanth")), 1) << "one header";
}

// A used CD-RW: the burn offers to erase it first and then writes; the
// Erase command empties it after asking.
TEST_F(TunewrightTest, UsedRewritableIsErasedBeforeTheBurnAndByTheEraseCommand)
{
    ASSERT_TRUE(recorder().insertMedium(MediumState::blank(mtcCD_RW)).ok());
    Tfrm_Main &w = start();
    add({tone(QStringLiteral("a"), Wav)});
    for (int burn = 0; burn < 2; ++burn) {
        if (burn == 1) {
            expectMessage(QStringLiteral("The rewritable disc you inserted is not empty."), QMessageBox::Ok);
            runDialog(QStringLiteral("frm_Erase"));
        }
        w.BurnCompilation1Click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w.AudioRoad->JobRunning(); }, 60000));
        const QString log = w.mem_MainLog->toPlainText();
        EXPECT_TRUE(log.contains(QStringLiteral("Burn process completed successfully"))) << log.toStdString();
        EXPECT_TRUE(log.startsWith(QStringLiteral("Audio CD - Corvanth\nE: Corvanth Virtual Recorder\nCD-RW, CD-Text, ")))
            << log.toStdString();
        QTest::mouseClick(w.btn_Advance, Qt::LeftButton);
    }
    w.sdk_Burner->GetMediumInformation(0);
    EXPECT_EQ(w.sdk_Burner->MediumInformation().LastSession, 1) << "the second burn wrote over the erased disc";

    expectMessage(QStringLiteral("will be erased."), QMessageBox::Ok);
    runDialog(QStringLiteral("frm_Erase"));
    expectMessage(QStringLiteral("Disc erased successfully."), QMessageBox::Ok);
    w.btn_EraseClick();
    w.sdk_Burner->GetMediumInformation(0);
    EXPECT_EQ(w.sdk_Burner->MediumInformation().MediumStatus, mtEmptyDisk);
    EXPECT_EQ(w.lw_Files->topLevelItemCount(), 1) << "the list stays";
}

// A relative playlist is taken from the folder the program started in.
TEST_F(TunewrightTest, RelativePlaylistIsTakenFromTheStartFolder)
{
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(source.path()));
    window = new Tfrm_Main;
    ReadCommandLine({QStringLiteral("lists/album.m3u")}, *window);
    QDir::setCurrent(before);
    EXPECT_EQ(window->M3U, source.filePath(QStringLiteral("lists/album.m3u")));
    delete window.data();
}

// The drive of the command line: one letter, compared after upper-casing;
// "E:" names no drive and the drive of the settings stays.
TEST_F(TunewrightTest, DriveParameterIsOneLetter)
{
    VirtualDriveStore store(drives.path().toStdString());
    ASSERT_TRUE(store.createDrive(VirtualDriveStore::defaultDriveInfo('F')).ok());
    const QString playlist = TestFiles::makeFile(source.filePath(QStringLiteral("list.m3u")), 0);
    const struct { const char *drive; int row; } cases[] = {{"f", 1}, {"F:", 0}, {"", 0}};
    for (const auto &c : cases) {
        window = new Tfrm_Main;
        ReadCommandLine({playlist, QString::fromLatin1(c.drive)}, *window);
        window->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->tmr_Start->isActive() && window->cb_Drive->count() == 2; },
                                    30000));
        QTest::qWait(50);
        EXPECT_EQ(window->cb_Drive->currentIndex(), c.row) << c.drive;
        EXPECT_EQ(window->sdk_Burner->BurnDevice(), c.row + 1) << c.drive;
        delete window.data();
    }
}

// A cancel confirmed at any moment of the job ends it: while the project is
// built (the engine's Prepare clears its own abort, so only the road still
// knows), or in the header of a later copy. Nothing more is written, the
// copy ends once, and the log says it was cancelled.
TEST_F(TunewrightTest, ACancelConfirmedWhileTheProjectIsBuiltOrALaterCopyStartsEndsTheJob)
{
    struct Case
    {
        const char *what;
        QString line;   // the log line at which Cancel is pressed
        int copies;
        int burnsStarted;
        JobMachine::State pressedIn;
    };
    const Case cases[] = {
        {"before the project is built", QStringLiteral("Applying settings"), 1, 0, JobMachine::State::Building},
        {"in the header of the second copy", QStringLiteral("Disc #2 of 2"), 2, 1, JobMachine::State::Building},
    };
    Tfrm_Main &w = start();
    add({tone(QStringLiteral("a"), Wav), tone(QStringLiteral("b"), Wav)});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(recorder().insertMedium(MediumState::blank(mtcCD_R)).ok());
        w.Settings.int_Copies = c.copies;
        if (c.copies > 1) {
            insertDialog([&](QDialog &d, QLabel &, QLabel &) {
                ASSERT_TRUE(recorder().insertMedium(MediumState::blank(mtcCD_R)).ok());
                QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("btn_OK")), Qt::LeftButton);
            });
        }
        auto *cancel = new CancelOnLog(w, c.line);
        int ended = 0;
        bool succeeded = true;
        auto connection = QObject::connect(w.AudioRoad, &TJobRoad::JobEnded, &w, [&](bool ok) {
            ++ended;
            succeeded = ok;
        });
        w.BurnCompilation1Click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w.AudioRoad->JobRunning(); }, 60000));
        EXPECT_TRUE(cancel->pressed);
        EXPECT_STREQ(JobMachine::Name(cancel->stateAtPress), JobMachine::Name(c.pressedIn));
        const QString log = w.mem_MainLog->toPlainText();
        EXPECT_EQ(log.count(QStringLiteral("Cancelling")), 1) << log.toStdString();
        EXPECT_EQ(log.count(QStringLiteral("Operation cancelled by user")), 1) << log.toStdString();
        EXPECT_EQ(log.count(QStringLiteral("Burn process started")), c.burnsStarted) << log.toStdString();
        EXPECT_EQ(log.count(QStringLiteral("Burn process completed successfully")), c.burnsStarted);
        EXPECT_EQ(ended, 1);
        EXPECT_FALSE(succeeded);
        EXPECT_EQ(w.pnl_Action->text(), QStringLiteral("Operation cancelled by user"));
        EXPECT_FALSE(w.btn_Cancel->isVisible());
        EXPECT_TRUE(w.btn_Advance->isVisible());
        // The disc of the cancelled copy was never written.
        w.sdk_Burner->GetMediumInformation(0);
        EXPECT_EQ(w.sdk_Burner->MediumInformation().MediumStatus, mtEmptyDisk);
        QObject::disconnect(connection);
        delete cancel;
        QTest::mouseClick(w.btn_Advance, Qt::LeftButton);
    }
}

// A Yes to the cancel question given after the job ended changes nothing.
TEST_F(TunewrightTest, ALateYesToTheCancelQuestionChangesNothing)
{
    // Slow enough that the question comes while the burn still runs, on a
    // loaded machine too.
    FaultPlan f;
    f.writeRateKBps = 100;
    ASSERT_TRUE(recorder().setFaults(f).ok());
    Tfrm_Main &w = start();
    add({tone(QStringLiteral("a"), Wav, 4)});
    w.BurnCompilation1Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.AudioRoad->bool_BurnStarted; }, 60000));
    ASSERT_EQ(w.AudioRoad->State(), JobMachine::State::Writing);
    ASSERT_TRUE(w.btn_Cancel->isVisible() && w.btn_Cancel->isEnabled());
    Seam::Script::expectMessageAfter(QStringLiteral("Are you sure you want to cancel?"), QMessageBox::Yes, [&] {
        // The question stays open until the job has ended.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w.AudioRoad->JobRunning(); }, 60000));
    });
    QTest::mouseClick(w.btn_Cancel, Qt::LeftButton);
    QTest::qWait(200);
    const QString log = w.mem_MainLog->toPlainText();
    EXPECT_FALSE(log.contains(QStringLiteral("Cancelling"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("cancelled"))) << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("Burn process completed successfully")), 1);
    EXPECT_EQ(w.pnl_Action->text(), QStringLiteral("Process completed successfully"));
    EXPECT_TRUE(w.btn_Advance->isVisible());
}

// Yes to "save your compilation?" keeps the window open unless the save
// happened: a cancelled save dialog or a failed write keeps the tracks.
TEST_F(TunewrightTest, AYesToSaveThatDoesNotSaveKeepsTheWindowOpen)
{
    Tfrm_Main &w = start();
    add({tone(QStringLiteral("a"), Wav)});
    w.Settings.bool_Confirm = true;
    const QString unwritable = source.filePath(QStringLiteral("no such folder/list.pls"));
    for (const QString &answer : {QString(), unwritable}) {
        SCOPED_TRACE(answer.isEmpty() ? "save dialog cancelled" : "save failed");
        expectMessage(QStringLiteral("Do you want to save your compilation?"), QMessageBox::Yes);
        Seam::Script::answerFileDialog(QStringLiteral("dlg_Save_M3U"), answer.isEmpty() ? QStringList() : QStringList{answer});
        if (!answer.isEmpty())
            expectMessage(QStringLiteral("no such folder"), QMessageBox::Ok);
        EXPECT_FALSE(w.close());
        EXPECT_FALSE(closedAndFreed());
        EXPECT_EQ(w.lw_Files->topLevelItemCount(), 1);
    }
    expectMessage(QStringLiteral("Do you want to save your compilation?"), QMessageBox::No);
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(closedAndFreed());
}

namespace {

// An album ripped into one WAV file with its EAC-style sheet: three tracks,
// the second and third with pregaps held in the file (INDEX 00), ISRCs, a
// catalogue number and texts for the disc and every track. The signal is a
// rising sweep, so that no stretch of it equals another.
struct RippedAlbum
{
    QString wav, cue;
    // Where each track's index 1 lies in the file, in sectors; the file
    // holds 450 (6 s).
    static constexpr qint64 index1[3] = {0, 160, 330};
    static constexpr qint64 pregap[3] = {0, 35, 30};
    static constexpr qint64 sectors = 450;
};

RippedAlbum WriteRippedAlbum(const QDir &dir)
{
    RippedAlbum album;
    album.wav = dir.filePath(QStringLiteral("Sine Ensemble - Tone Album.wav"));
    run(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                                   QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                   QStringLiteral("aevalsrc=0.4*sin(200*2*PI*t*(1+t/3))|0.3*sin(330*2*PI*t*(1+t/5)):s=44100:d=6"),
                                   QStringLiteral("-c:a"), QStringLiteral("pcm_s16le"), album.wav});
    album.cue = TestFiles::writeFile(dir.filePath(QStringLiteral("Sine Ensemble - Tone Album.cue")),
                                     "REM GENRE Electronic\r\n"
                                     "REM DATE 2003\r\n"
                                     "REM DISCID 1C01C203\r\n"
                                     "REM COMMENT \"ExactAudioCopy v1.6\"\r\n"
                                     "CATALOG 4006381333931\r\n"
                                     "PERFORMER \"Sine Ensemble\"\r\n"
                                     "TITLE \"Tone Album\"\r\n"
                                     "FILE \"Sine Ensemble - Tone Album.wav\" WAVE\r\n"
                                     "  TRACK 01 AUDIO\r\n"
                                     "    TITLE \"Morning Tone\"\r\n"
                                     "    PERFORMER \"Sine Ensemble\"\r\n"
                                     "    FLAGS DCP\r\n"
                                     "    ISRC DEA012600001\r\n"
                                     "    INDEX 01 00:00:00\r\n"
                                     "  TRACK 02 AUDIO\r\n"
                                     "    TITLE \"Second Wave\"\r\n"
                                     "    PERFORMER \"Sine Ensemble\"\r\n"
                                     "    ISRC DEA012600002\r\n"
                                     "    INDEX 00 00:01:50\r\n"
                                     "    INDEX 01 00:02:10\r\n"
                                     "  TRACK 03 AUDIO\r\n"
                                     "    TITLE \"Caf\xc3\xa9 Finale\"\r\n"
                                     "    PERFORMER \"Guest Oscillator\"\r\n"
                                     "    SONGWRITER \"Ada\"\r\n"
                                     "    ISRC DEA012600003\r\n"
                                     "    INDEX 00 00:04:00\r\n"
                                     "    INDEX 01 00:04:30\r\n");
    return album;
}

} // namespace

// The sheet given on the command line: every TRACK of the one file becomes
// its own track, and the disc's texts and catalogue number go along. The
// disc then holds the file's audio where the original disc held it.
TEST_F(TunewrightTest, RippedAlbumSheetFromTheCommandLineBurnsTrackByTrack)
{
    const RippedAlbum album = WriteRippedAlbum(QDir(source.path()));
    const QByteArray pcm = AudioTest::ffmpegPcm(album.wav);
    ASSERT_EQ(pcm.size(), RippedAlbum::sectors * 2352);
    runDialog(QStringLiteral("frm_Progress"));
    window = new Tfrm_Main;
    ReadCommandLine({album.cue, QStringLiteral("E"), QStringLiteral("-B"), QStringLiteral("-X")}, *window);
    window->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return closedAndFreed(); }, 120000));
    const QString log = logFile();
    EXPECT_TRUE(log.contains(QStringLiteral("3 tracks (00:06)"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Burn process completed successfully"))) << log.toStdString();

    const QString cue = source.filePath(QStringLiteral("out.cue"));
    vrecorder({QStringLiteral("extract"), QStringLiteral("E"), cue});
    ASSERT_TRUE(QFile::exists(source.filePath(QStringLiteral("out.bin"))));
    const QString cdInfo = QString::fromUtf8(run(QStringLiteral("cd-info"),
        {QStringLiteral("--no-device-info"), QStringLiteral("--no-cddb"), QStringLiteral("--cue-file"), cue}));
    for (const QString &line : {QStringLiteral("1: 00:02:00  000000 audio"), QStringLiteral("2: 00:04:10  000160 audio"),
                                QStringLiteral("3: 00:06:30  000330 audio"), QStringLiteral("000450 leadout"),
                                QStringLiteral("Media Catalog Number (MCN): 4006381333931"),
                                QStringLiteral("TITLE: Tone Album"), QStringLiteral("PERFORMER: Sine Ensemble"),
                                QStringLiteral("TITLE: Second Wave"), QStringLiteral("PERFORMER: Guest Oscillator"),
                                QStringLiteral("SONGWRITER: Ada")})
        EXPECT_TRUE(cdInfo.contains(line)) << line.toStdString() << "\n" << cdInfo.toStdString();
    QFile sheetFile(cue);
    ASSERT_TRUE(sheetFile.open(QIODevice::ReadOnly));
    const QByteArray sheet = sheetFile.readAll();
    for (const char *line : {"ISRC DEA012600001", "ISRC DEA012600002", "ISRC DEA012600003", "INDEX 00 00:01:50",
                             "INDEX 01 00:02:10", "INDEX 00 00:04:00", "INDEX 01 00:04:30"})
        EXPECT_TRUE(sheet.contains(line)) << line << "\n" << sheet.toStdString();

    // bchunk cuts each track from its index 1 to the next one's pregap: the
    // same stretch of ffmpeg's decode of the file.
    run(QStringLiteral("bchunk"), {QStringLiteral("-w"), QStringLiteral("out.bin"), cue, QStringLiteral("trk")},
        source.path());
    for (int i = 0; i < 3; ++i) {
        QFile wav(source.filePath(QStringLiteral("trk0%1.wav").arg(i + 1)));
        ASSERT_TRUE(wav.open(QIODevice::ReadOnly)) << i;
        const qint64 end = i < 2 ? RippedAlbum::index1[i + 1] - RippedAlbum::pregap[i + 1] : RippedAlbum::sectors;
        const QByteArray want = pcm.mid(RippedAlbum::index1[i] * 2352, (end - RippedAlbum::index1[i]) * 2352);
        const QByteArray got = wav.readAll().mid(44);
        EXPECT_EQ(got.size(), want.size()) << "track " << i + 1;
        EXPECT_TRUE(got == want) << "track " << i + 1 << " differs by up to "
                                 << AudioTest::maxSampleDifference(got, want);
    }
    // The pregaps hold the file's audio between the tracks: the disc from
    // its first track on is the file, sector for sector.
    QFile bin(source.filePath(QStringLiteral("out.bin")));
    ASSERT_TRUE(bin.open(QIODevice::ReadOnly));
    EXPECT_TRUE(bin.readAll() == pcm);
}

// A ripper's sheet of one file per track with the gaps appended: track 2's
// INDEX 00 lies at the end of the first file. The disc holds the files'
// audio as they follow each other, and that end is track 2's pregap.
TEST_F(TunewrightTest, GapAppendedToTheFileBeforeIsThePregapOfItsTrack)
{
    QByteArray pcm;
    for (const char *name : {"01 One.wav", "02 Two.wav"}) {
        const QString file = source.filePath(QString::fromLatin1(name));
        const QString seconds = name[1] == '1' ? QStringLiteral("4") : QStringLiteral("3");
        run(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                                       QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                       QStringLiteral("aevalsrc=0.3*sin(%1*2*PI*t)|0.2*sin(330*2*PI*t):s=44100:d=")
                                           .arg(name[1] == '1' ? 220 : 440) + seconds,
                                       QStringLiteral("-c:a"), QStringLiteral("pcm_s16le"), file});
        pcm += AudioTest::ffmpegPcm(file);
    }
    ASSERT_EQ(pcm.size(), 525 * 2352);
    const QString sheet = TestFiles::writeFile(source.filePath(QStringLiteral("rip.cue")),
                                               "\xEF\xBB\xBFREM COMMENT \"ExactAudioCopy v0.99pb5\"\r\n"
                                               "CATALOG 123456789012\r\nTITLE \"Gaps\"\r\nFILE \"01 One.wav\" WAVE\r\n"
                                               "  TRACK 01 AUDIO\r\n    TITLE \"One\"\r\n    INDEX 01 00:00:00\r\n"
                                               "  TRACK 02 AUDIO\r\n    TITLE \"Two\"\r\n    INDEX 00 00:02:50\r\n"
                                               "FILE \"02 Two.wav\" WAVE\r\n    INDEX 01 00:00:00\r\n");
    runDialog(QStringLiteral("frm_Progress"));
    window = new Tfrm_Main;
    ReadCommandLine({sheet, QStringLiteral("E"), QStringLiteral("-B"), QStringLiteral("-X")}, *window);
    window->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return closedAndFreed(); }, 120000));
    const QString log = logFile();
    EXPECT_TRUE(log.contains(QStringLiteral("2 tracks (00:07)"))) << log.toStdString();
    // The flawed line is named, and burned without.
    EXPECT_TRUE(log.contains(sheet + QStringLiteral(": Cue sheet line 2 skipped: the catalogue number must have 13 digits")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Burn process completed successfully"))) << log.toStdString();

    const QString cue = source.filePath(QStringLiteral("out.cue"));
    vrecorder({QStringLiteral("extract"), QStringLiteral("E"), cue});
    QFile written(cue);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    for (const char *line : {"INDEX 00 00:02:50", "INDEX 01 00:04:00"})
        EXPECT_TRUE(text.contains(line)) << line << "\n" << text.toStdString();
    const QString cdInfo = QString::fromUtf8(run(QStringLiteral("cd-info"),
        {QStringLiteral("--no-device-info"), QStringLiteral("--no-cddb"), QStringLiteral("--cue-file"), cue}));
    for (const QString &line : {QStringLiteral("1: 00:02:00  000000 audio"), QStringLiteral("2: 00:06:00  000300 audio"),
                                QStringLiteral("000525 leadout")})
        EXPECT_TRUE(cdInfo.contains(line)) << line.toStdString() << "\n" << cdInfo.toStdString();
    QFile bin(source.filePath(QStringLiteral("out.bin")));
    ASSERT_TRUE(bin.open(QIODevice::ReadOnly));
    EXPECT_TRUE(bin.readAll() == pcm) << "the same audio, in the same order";
}

// A sheet of one file per track gives the disc it describes in each of
// the layouts rippers write: its gaps, to the sector, are the files' audio
// where the sheet holds them in a file and silence where it writes PREGAP
// and POSTGAP; the disc is the image burner's of the same sheet (its test
// checks the same figures). Audio before track 1's INDEX 01 that would lie
// before 00:02:00 is named in the log as left out, and so is all of it
// when the sheet gives it no INDEX 00; before a later track's INDEX 01 it
// is the end of the track before, or the rest of the track's pregap when
// its INDEX 00 lies at the end of the file before.
TEST_F(TunewrightTest, SheetsOfOneFilePerTrackKeepTheirGapsInEveryLayout)
{
    namespace GapTest = corvanth::engine::cue::test;
    writeSettings("[Corvanth]\nEject=0\nSaveLog=1\nMethod=1\nPause=2\n");
    const std::pair<GapTest::GapLayout, const char *> layouts[] = {
        {GapTest::GapLayout::Appended, "gaps appended"},
        {GapTest::GapLayout::LeftOut, "gaps left out"},
        {GapTest::GapLayout::Prepended, "gaps prepended"},
        {GapTest::GapLayout::HiddenBeforeTrackOne, "hidden audio before track 1"},
        {GapTest::GapLayout::BeforeTrackOneWithoutIndex00, "audio before track 1 without INDEX 00"},
        {GapTest::GapLayout::LaterTrackWithoutIndex00, "audio before track 3 without INDEX 00"},
        {GapTest::GapLayout::GapAcrossFiles, "track 3's gap across two files"}};
    for (const auto &[layout, name] : layouts) {
        SCOPED_TRACE(name);
        QDir dir(source.path());
        ASSERT_TRUE(dir.mkpath(QString::fromLatin1(name)) && dir.cd(QString::fromLatin1(name)));
        const GapTest::GapAlbum album = GapTest::writeGapAlbum(dir, layout);
        ASSERT_TRUE(recorder().insertMedium(MediumState::blank(mtcCD_R)).ok());
        runDialog(QStringLiteral("frm_Progress"));
        window = new Tfrm_Main;
        ReadCommandLine({album.sheet, QStringLiteral("E"), QStringLiteral("-B"), QStringLiteral("-X")}, *window);
        window->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return closedAndFreed(); }, 120000));
        const QString log = logFile();
        EXPECT_TRUE(log.contains(QStringLiteral("Burn process completed successfully"))) << log.toStdString();
        const bool hidden = layout == GapTest::GapLayout::HiddenBeforeTrackOne;
        EXPECT_EQ(log.contains(QStringLiteral("The first 150 sectors (2.00 s) of the audio before track 1's INDEX 01 "
                                              "are left out")),
                  hidden)
            << log.toStdString();
        const bool unplaced = layout == GapTest::GapLayout::BeforeTrackOneWithoutIndex00;
        EXPECT_EQ(log.contains(QStringLiteral("The first 225 sectors (3.00 s) of the audio before track 1's INDEX 01 "
                                              "are left out: the sheet gives them no INDEX 00")),
                  unplaced)
            << log.toStdString();

        const QString cue = dir.filePath(QStringLiteral("out.cue"));
        vrecorder({QStringLiteral("extract"), QStringLiteral("E"), cue});
        const QString cdInfo = QString::fromUtf8(run(QStringLiteral("cd-info"),
            {QStringLiteral("--no-device-info"), QStringLiteral("--no-cddb"), QStringLiteral("--cue-file"), cue}));
        for (const QString &row : album.cdInfoRows)
            EXPECT_TRUE(cdInfo.contains(row)) << row.toStdString() << "\n" << cdInfo.toStdString();
        QFile sheet(cue);
        ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
        const QString written = QString::fromUtf8(sheet.readAll());
        EXPECT_EQ(GapTest::index00Lines(written), album.pregapLines) << written.toStdString();
        QFile bin(dir.filePath(QStringLiteral("out.bin")));
        ASSERT_TRUE(bin.open(QIODevice::ReadOnly));
        const QByteArray disc = bin.readAll();
        EXPECT_EQ(disc.size(), album.disc.size());
        EXPECT_TRUE(disc == album.disc) << "differs by up to " << AudioTest::maxSampleDifference(disc, album.disc);
    }
}

// The log says what the write method puts on the disc: track at once has
// no CD-Text and its own 2-second gaps; with disc at once every text CD-Text
// cannot hold as typed is named, with what the disc gets, before the burn.
TEST_F(TunewrightTest, LogSaysWhatTheMethodAndCdTextWrite)
{
    writeSettings("[Corvanth]\nEject=0\nSaveLog=1\nMethod=0\n");
    Tfrm_Main &w = start();
    add({tone(QStringLiteral("a"), Wav, 1.2), tone(QStringLiteral("b"), Wav, 1.2)});
    TrackRow::setText(row(0), TrackRow::Title, QString::fromUtf8("Ελλάδα"));
    TrackRow::setText(row(1), TrackRow::Performer, QString::fromUtf8("宇多田"));
    TrackRow::setText(row(1), TrackRow::Title, QString::fromUtf8("Café"));
    w.str_Performer = QString::fromUtf8("Dvořák");
    w.str_Title = QStringLiteral("Plain");

    QTest::mouseClick(w.btn_Burn, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.AudioRoad->JobRunning(); }, 120000));
    QString log = w.mem_MainLog->toPlainText();
    EXPECT_TRUE(log.contains(QStringLiteral("Burn process completed successfully"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("CD-Text, "))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Track at once writes no CD-Text and a 2-second pause before every track")))
        << log.toStdString();
    EXPECT_TRUE(vrecorder({QStringLiteral("info"), QStringLiteral("E")}).contains(QStringLiteral("written TAO")));

    QTest::mouseClick(w.btn_Advance, Qt::LeftButton);
    ASSERT_TRUE(recorder().insertMedium(MediumState::blank(mtcCD_R)).ok());
    w.Settings.Method = 1;
    w.ApplyOptions();
    QTest::mouseClick(w.btn_Burn, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.AudioRoad->JobRunning(); }, 120000));
    log = w.mem_MainLog->toPlainText();
    EXPECT_TRUE(log.contains(QStringLiteral("Burn process completed successfully"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("CD-R, CD-Text, "))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Track at once")));
    for (const char *line : {"Disc performer \"Dvořák\" is written in CD-Text as \"Dvorák\"",
                             "Track 1 title \"Ελλάδα\" is written in CD-Text as \"??????\"",
                             "Track 2 performer \"宇多田\" is written in CD-Text as \"???\""})
        EXPECT_TRUE(log.contains(QString::fromUtf8(line))) << line << "\n" << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Café"))) << "ISO 8859-1 holds it as it is";
    EXPECT_FALSE(log.contains(QStringLiteral("Plain")));
    // Named before the burn starts.
    EXPECT_LT(log.indexOf(QStringLiteral("Ελλάδα")), log.indexOf(QStringLiteral("Preparing compilation")));

    const QString cue = source.filePath(QStringLiteral("out.cue"));
    vrecorder({QStringLiteral("extract"), QStringLiteral("E"), cue});
    const QString cdInfo = QString::fromUtf8(run(QStringLiteral("cd-info"),
        {QStringLiteral("--no-device-info"), QStringLiteral("--no-cddb"), QStringLiteral("--cue-file"), cue}));
    // cd-info shows ISO 8859-1 letters beyond ASCII garbled: the "r" alone
    // is checked there.
    for (const QString &line : {QStringLiteral("PERFORMER: Dvor"), QStringLiteral("TITLE: ??????"),
                                QStringLiteral("PERFORMER: ???")})
        EXPECT_TRUE(cdInfo.contains(line)) << line.toStdString() << "\n" << cdInfo.toStdString();
    EXPECT_FALSE(cdInfo.contains(QString::fromUtf8("ř")));
}

// The exit status of an unattended burn tells a script whether it worked.
TEST_F(TunewrightTest, UnattendedBurnExitsWithTheJobsStatus)
{
    const QString playlist = playlistOf(tone(QStringLiteral("a"), Wav, 1.2));
    const QStringList command{playlist, QStringLiteral("E"), QStringLiteral("-B"), QStringLiteral("-X")};
    FaultPlan faults;
    faults.burnFailPercent = 50;
    faults.burnFailText = "Write error at 50%";
    ASSERT_TRUE(recorder().setFaults(faults).ok());
    LetDriveDialogsRun();
    Seam::Script::runDialog(QStringLiteral("frm_Progress"));
    EXPECT_EQ(RunTunewright(command), 1);
    EXPECT_TRUE(logFile().contains(QStringLiteral("Write error at 50%"))) << logFile().toStdString();

    ASSERT_TRUE(recorder().setFaults(FaultPlan()).ok());
    ASSERT_TRUE(recorder().removeMedium().ok());
    ASSERT_TRUE(recorder().insertMedium(MediumState::blank(mtcCD_R)).ok());
    Seam::Script::runDialog(QStringLiteral("frm_Progress"));
    EXPECT_EQ(RunTunewright(command), 0);
    EXPECT_TRUE(logFile().contains(QStringLiteral("Burn process completed successfully"))) << logFile().toStdString();
}

// An unattended burn of a list that cannot be loaded whole burns nothing:
// nobody is there to be asked, and no dialog waits for one. The program
// ends as failed, and its log says what was wrong, where.
TEST_F(TunewrightTest, UnattendedBurnOfAListNotLoadedWholeWritesNothing)
{
    const QString a = tone(QStringLiteral("a"), Wav, 1.2), b = tone(QStringLiteral("b"), Wav, 1.2);
    const QString gone = source.filePath(QStringLiteral("gone.wav"));
    const QString broken = TestFiles::makeFile(source.filePath(QStringLiteral("broken.wav")), 3000, 'z');
    const QString raw = TestFiles::makeFile(source.filePath(QStringLiteral("raw.bin")), 2352 * 150, 'r');
    const QString data = TestFiles::makeFile(source.filePath(QStringLiteral("data.bin")), 2352 * 300, 'd');
    const QString track = QStringLiteral("  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n");
    auto write = [this](const char *name, const QString &text) {
        return TestFiles::writeFile(source.filePath(QString::fromLatin1(name)), text.toUtf8());
    };
    const QString pipe = source.filePath(QStringLiteral("pipe.wav")), loop = source.filePath(QStringLiteral("loop.wav"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(loop, loop));
    // Every read of it fails, also for root.
    const QString mem = source.filePath(QStringLiteral("mem.m3u"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), mem));
    const QString big = source.filePath(QStringLiteral("big.m3u"));
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(17 * 1024 * 1024));
    }
    const QString folder = source.filePath(QStringLiteral("folder.m3u"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QByteArray utf32("\xFF\xFE\x00\x00", 4);
    for (const QChar c : a + QStringLiteral("\r\n"))
        utf32 += QByteArray(1, char(c.unicode())) + QByteArray(3, '\0');
    const struct {
        QString list;
        QStringList said; // in the message and in the log
        bool adds;        // its other entries go through the adding dialog
    } cases[] = {
        {source.filePath(QStringLiteral("nothere.cue")), {QStringLiteral("nothere.cue")}, false},
        {write("nofile.cue", QStringLiteral("REM COMMENT x\r\nFILE \"a.wav\" WAVE\r\n") + track
                                 + QStringLiteral("FILE \"gone.wav\" WAVE\r\n  TRACK 02 AUDIO\r\n    INDEX 01 00:00:00\r\n")),
         {QStringLiteral("nofile.cue"), QStringLiteral("Cue sheet line 5: the file ") + gone + QStringLiteral(" is missing")},
         false},
        {write("badline.cue", QStringLiteral("FILE \"a.wav\" WAVE\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:99\r\n")),
         {QStringLiteral("badline.cue"), QStringLiteral("Cue sheet line 3: malformed INDEX")}, false},
        {write("lost.m3u", a + QStringLiteral("\r\ngone.wav\r\n") + b + QStringLiteral("\r\n")),
         {QStringLiteral("lost.m3u"), gone}, true},
        // The adding dialog does not wait for an OK nobody gives.
        {write("refused.m3u", a + QStringLiteral("\r\nbroken.wav\r\n")),
         {QStringLiteral("refused.m3u"), QStringLiteral("Cannot add track ") + broken + QStringLiteral(": Cannot decode")}, true},
        // A sheet's TRACK this program does not burn is a lost entry too,
        // named with its line and what is there, and sent on to the image
        // burner; a sheet of nothing else says the same.
        {write("rawmix.cue", QStringLiteral("FILE \"a.wav\" WAVE\r\n") + track
                                 + QStringLiteral("FILE \"raw.bin\" BINARY\r\n  TRACK 02 AUDIO\r\n    INDEX 01 00:00:00\r\n"
                                                  "FILE \"b.wav\" WAVE\r\n  TRACK 03 AUDIO\r\n    INDEX 01 00:00:00\r\n")),
         {QStringLiteral("rawmix.cue"), QStringLiteral("Track 2 (cue sheet line 5): audio as raw sectors in the BINARY file ") + raw,
          QStringLiteral("kilnprint")},
         true},
        {write("mixedmode.cue", QStringLiteral("FILE \"data.bin\" BINARY\r\n  TRACK 01 MODE1/2352\r\n    INDEX 01 00:00:00\r\n"
                                               "FILE \"a.wav\" WAVE\r\n  TRACK 02 AUDIO\r\n    INDEX 01 00:00:00\r\n")),
         {QStringLiteral("mixedmode.cue"), QStringLiteral("Track 1 (cue sheet line 2): a MODE1/2352 data track in ") + data,
          QStringLiteral("kilnprint")},
         true},
        {write("rawonly.cue", QStringLiteral("FILE \"raw.bin\" BINARY\r\n") + track),
         {QStringLiteral("rawonly.cue"), QStringLiteral("Track 1 (cue sheet line 2): audio as raw sectors in the BINARY file ") + raw,
          QStringLiteral("kilnprint")},
         true},
        // The sheet's files are found as the image burner finds them, and a
        // name no file of this system can have is named as it is written.
        {write("drive.cue", QStringLiteral("FILE \"C:\\Music\\01.wav\" WAVE\r\n") + track),
         {QStringLiteral("drive.cue"), QStringLiteral("Cue sheet line 1: the file C:\\Music\\01.wav is missing")}, false},
        // What an entry names instead of a file is said, not called missing.
        {write("specials.m3u", a + QStringLiteral("\r\n/dev/zero\r\n/dev/urandom\r\npipe.wav\r\n") + loop
                                   + QStringLiteral("\r\n")),
         {QStringLiteral("/dev/zero: it is a device, not a regular file"),
          QStringLiteral("/dev/urandom: it is a device"), pipe + QStringLiteral(": it is a named pipe"),
          loop + QStringLiteral(": its symbolic links lead round in a loop")},
         true},
        // A line the reader cannot take is an entry left out like any other.
        {write("longline.m3u", a + QStringLiteral("\r\n") + QString(1024 * 1024, u'x') + QStringLiteral("\r\n") + b),
         {QStringLiteral("line 2 is longer than any path (1048576 characters)")}, true},
        // Playlists that cannot be read say why, not that the list is empty.
        {mem, {QStringLiteral("The playlist cannot be read:"), QStringLiteral("mem.m3u"), QStringLiteral("it cannot be read: ")},
         false},
        {big, {QStringLiteral("big.m3u"), QStringLiteral("it is larger than 16 MiB")}, false},
        {folder,
         {QStringLiteral("folder.m3u"), QStringLiteral("it is a folder, not a file")}, false},
        // UTF-32, whose mark starts as UTF-16's: its NULs reach no log.
        {TestFiles::writeFile(source.filePath(QStringLiteral("utf32.m3u")), utf32),
         {QStringLiteral("utf32.m3u"), QStringLiteral("its text holds NUL characters: it is no playlist")}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.list.toStdString());
        if (c.adds)
            runDialog(QStringLiteral("frm_Progress"));
        expectMessage(QString(), QMessageBox::Ok);
        EXPECT_EQ(runToItsEnd([&] {
                      return RunTunewright({c.list, QStringLiteral("E"), QStringLiteral("-B"), QStringLiteral("-X")});
                  }),
                  1);
        ASSERT_FALSE(Seam::Script::messages().empty());
        const QString said = Seam::Script::messages().back().text;
        const QString log = logFile();
        for (const QString &part : c.said) {
            EXPECT_TRUE(said.contains(part)) << part.toStdString() << "\n" << said.toStdString();
            EXPECT_TRUE(log.contains(part)) << part.toStdString() << "\n" << log.toStdString();
        }
        EXPECT_FALSE(said.contains(QStringLiteral("Please add at least one file"))) << said.toStdString();
        EXPECT_FALSE(said.contains(QChar(u'\0')));
        EXPECT_FALSE(log.contains(QChar(u'\0')));
        auto medium = recorder().storedMedium();
        ASSERT_TRUE(medium.ok());
        EXPECT_TRUE(medium->sessions.empty());
    }
}

// A CD holds 99 tracks: a list of more is refused at its hundredth track,
// before the files after it are opened, however long the list is.
TEST_F(TunewrightTest, AListOfMoreTracksThanACdHoldsEndsAtTheHundredth)
{
    tone(QStringLiteral("a"), Wav, 0.2);
    tone(QStringLiteral("late"), Wav, 0.2);
    QByteArray lines = "#EXTM3U\r\n";
    for (int i = 0; i < 99; ++i)
        lines += "a.wav\r\n";
    for (int i = 0; i < 2000; ++i)
        lines += "late.wav\r\n";
    const QString list = TestFiles::writeFile(source.filePath(QStringLiteral("many.m3u")), lines);
    FileWatch watch(source.path());
    ASSERT_TRUE(watch.ready());
    runDialog(QStringLiteral("frm_Progress"));
    expectMessage(QString(), QMessageBox::Ok);
    EXPECT_EQ(runToItsEnd([&] {
                  return RunTunewright({list, QStringLiteral("E"), QStringLiteral("-B"), QStringLiteral("-X")});
              }),
              1);
    EXPECT_TRUE(watch.opened().contains(QStringLiteral("a.wav")));
    EXPECT_FALSE(watch.opened().contains(QStringLiteral("late.wav")));
    const QString hundredth = QStringLiteral("Cannot add track ") + source.filePath(QStringLiteral("late.wav"))
        + QStringLiteral(": An audio CD holds at most 99 tracks (1999 more not tried)");
    ASSERT_FALSE(Seam::Script::messages().empty());
    EXPECT_TRUE(Seam::Script::messages().back().text.contains(hundredth)) << Seam::Script::messages().back().text.toStdString();
    EXPECT_TRUE(logFile().contains(hundredth)) << logFile().toStdString();
    auto medium = recorder().storedMedium();
    ASSERT_TRUE(medium.ok());
    EXPECT_TRUE(medium->sessions.empty());
}

TEST_F(TunewrightTest, UnattendedBurnEndsUnderACancelQuestionLeftOpen)
{
    const QString playlist = playlistOf(tone(QStringLiteral("long"), Flac, 20));
    FaultPlan f;
    f.writeRateKBps = 600;
    ASSERT_TRUE(recorder().setFaults(f).ok());
    LetDriveDialogsRun();
    Seam::Script::runDialog(QStringLiteral("frm_Progress"));
    QuestionLeftOpen question;
    EXPECT_EQ(runToItsEnd([&] {
                  return RunTunewright({playlist, QStringLiteral("E"), QStringLiteral("-B"), QStringLiteral("-X")});
              }),
              0);
    EXPECT_TRUE(question.pressed);
    ASSERT_EQ(Seam::Script::messages().size(), 1u);
    EXPECT_EQ(Seam::Script::messages().front().answer, QMessageBox::No);
    EXPECT_TRUE(logFile().contains(QStringLiteral("Burn process completed successfully"))) << logFile().toStdString();
}

// A power-off the system does not take: the window stays with its tracks,
// the reason in its log and log file; the close after it is the user's, and
// its save question a box the user sees.
TEST_F(TunewrightTest, AFailedShutdownLeavesTheWindowOpenWithTheReason)
{
    Tfrm_Main &w = start();
    add({tone(QStringLiteral("a"), Wav)});
    w.Settings.bool_Confirm = true;
    w.BurnCompilation1Click();
    ASSERT_TRUE(w.AudioRoad->JobRunning());
    QTest::mouseClick(w.chk_ShutDown, Qt::LeftButton);
    ASSERT_TRUE(w.chk_ShutDown->isChecked());
    const QString failed = QStringLiteral("The computer could not be shut down: the power-off was refused (scripted)");
    // The failed power-off is the job's last step.
    ASSERT_TRUE(QTest::qWaitFor([&] { return logFile().contains(failed); }, 60000)) << logFile().toStdString();
    // No close is asked for, so none comes later.
    EXPECT_FALSE(w.AudioRoad->ClosePending());

    EXPECT_FALSE(closedAndFreed());
    EXPECT_EQ(Seam::Script::actions(Seam::Script::DesktopAction::Shutdown).size(), 1u);
    EXPECT_TRUE(Seam::Script::messages().empty()) << Seam::Script::messages().front().text.toStdString();
    const QString log = w.mem_MainLog->toPlainText();
    EXPECT_TRUE(log.contains(QStringLiteral("Burn process completed successfully"))) << log.toStdString();
    EXPECT_TRUE(log.trimmed().endsWith(failed)) << log.toStdString();
    EXPECT_TRUE(logFile().contains(failed)) << logFile().toStdString();
    EXPECT_EQ(w.lw_Files->topLevelItemCount(), 1);

    expectMessage(QStringLiteral("Do you want to save your compilation?"), QMessageBox::No);
    EXPECT_TRUE(w.close());
    ASSERT_EQ(Seam::Script::messages().size(), 1u);
    EXPECT_FALSE(Seam::Script::messages().front().unattended);
    EXPECT_TRUE(closedAndFreed());
}

// Two tracks of twenty minutes at a rate the burn resamples: a Prepare of
// seconds, long enough to be watched while it runs.
Tfrm_Main &TunewrightTest::startWithLongTracks()
{
    writeSettings("[Corvanth]\nEject=0\nSaveLog=0\n");
    Tfrm_Main &w = start();
    AudioTest::Tone long_;
    long_.seconds = 20 * 60;
    long_.rate = 22050;
    long_.stereo = false;
    const QString track = AudioTest::makeAudio(QDir(source.path()), QStringLiteral("long"), Wav, long_);
    EXPECT_FALSE(track.isEmpty());
    add({track, track});
    return w;
}

// The engine's Prepare decodes every track for its exact length, seconds of
// work for a full CD: the window answers its events meanwhile.
TEST_F(TunewrightTest, TheWindowAnswersWhileTheTracksArePrepared)
{
    Tfrm_Main &w = startWithLongTracks();
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(w.lw_Files->topLevelItemCount(), 2);

    QElapsedTimer clock, beat;
    qint64 longest = 0, prepared = -1;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, &w, [&] {
        if (prepared < 0) {
            longest = std::max(longest, beat.restart());
            if (w.mem_MainLog->toPlainText().contains(QStringLiteral("2 tracks (")))
                prepared = clock.elapsed();
        }
    });
    probe.start(5);
    clock.start();
    beat.start();
    QTest::mouseClick(w.btn_Burn, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.AudioRoad->JobRunning(); }, 120000));
    const QString log = w.mem_MainLog->toPlainText();
    EXPECT_TRUE(log.contains(QStringLiteral("Burn process completed successfully"))) << log.toStdString();
    ASSERT_GT(prepared, 0);
    std::printf("prepare of 40 minutes: %lld ms, longest wait of the event loop %lld ms\n", (long long)prepared,
                (long long)longest);
    // A Prepare on the window's thread would hold it for the better part of
    // the Prepare's time; a loaded machine stretches both alike.
    EXPECT_LT(longest, std::max<qint64>(250, prepared / 4)) << "prepared after " << prepared << " ms";
}

// The tracks' Prepare on the burn worker is a state of the job: a cancel
// confirmed while it runs ends the copy once, as cancelled, when the Prepare
// has returned; nothing is judged, logged as prepared or written after it.
TEST_F(TunewrightTest, ACancelWhileTheTracksArePreparedEndsTheCopyWithNothingWritten)
{
    Tfrm_Main &w = startWithLongTracks();
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(recorder().insertMedium(MediumState::blank(mtcCD_R)).ok());

    bool pressed = false;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, &w, [&] {
        if (pressed || w.AudioRoad->State() != JobMachine::State::Preparing)
            return;
        pressed = true;
        expectMessage(QStringLiteral("Are you sure you want to cancel?"), QMessageBox::Yes);
        w.btn_CancelClick();
        EXPECT_TRUE(w.AudioRoad->CancelConfirmed());
    });
    probe.start(1);
    int ended = 0;
    bool succeeded = true;
    QObject::connect(w.AudioRoad, &TJobRoad::JobEnded, &w, [&](bool ok) {
        ++ended;
        succeeded = ok;
    });
    QTest::mouseClick(w.btn_Burn, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.AudioRoad->JobRunning(); }, 120000));
    ASSERT_TRUE(pressed);
    const QString log = w.mem_MainLog->toPlainText();
    EXPECT_EQ(log.count(QStringLiteral("Operation cancelled by user")), 1) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("2 tracks ("))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Burn process started"))) << log.toStdString();
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(succeeded);
    EXPECT_EQ(w.AudioRoad->State(), JobMachine::State::Cancelled);
    w.sdk_Burner->GetMediumInformation(0);
    EXPECT_EQ(w.sdk_Burner->MediumInformation().MediumStatus, mtEmptyDisk);
}

// The job's states as the view is told them through one real burn of an
// audio CD, and a cancel in each state that offers one: before the project
// is built, while its tracks are prepared on the worker, while it is
// written; a press while the engine closes the disc changes nothing.
TEST_F(TunewrightTest, TheViewIsToldEachStateOfABurnAndOfACancelInIt)
{
    using JobMachine::State;
    FaultPlan f;
    f.writeRateKBps = 700;
    ASSERT_TRUE(recorder().setFaults(f).ok());
    Tfrm_Main &w = start();
    add({tone(QStringLiteral("a"), Wav, 10)});
    for (const StateCase &c : StateCases(true)) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(recorder().insertMedium(MediumState::blank(mtcCD_R)).ok());
        RecordingView &view = RecordJob(w, *w.AudioRoad, w.chk_Verify, c.pressIn, c.asks);
        w.BurnCompilation1Click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w.AudioRoad->JobRunning(); }, 60000));
        EXPECT_EQ(view.Sequence(), c.states);
        w.sdk_Burner->GetMediumInformation(0);
        if (c.pressIn == State::Building || c.pressIn == State::Preparing) {
            EXPECT_EQ(w.sdk_Burner->MediumInformation().MediumStatus, mtEmptyDisk) << "nothing was written";
        }
        QTest::mouseClick(w.btn_Advance, Qt::LeftButton);
    }
}
