// The burn road against a virtual recorder: whole jobs from the Burn command
// to the end of the last copy, with the disc checked afterwards by tools of
// their own.
#include "datacompiler/burnroad/tests/roadfixture.h"

#include "common/jobroad/tests/cancelonlog.h"
#include "common/jobroad/tests/recordingview.h"

#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTreeWidget>

using namespace roadtest;
using Seam::Script::expectMessage;
using Seam::Script::runDialog;

namespace {

// The files an independent ISO 9660 reader finds on the recorder's medium.
const QStringList FindFiles = {QStringLiteral("-find"), QStringLiteral("/"), QStringLiteral("-type"),
                               QStringLiteral("f")};

} // namespace

TEST_F(RoadTest, BurnsIsoJolietVerifiesAndWritesTheLog)
{
    makeFile(QStringLiteral("alpha.txt"), 5000);
    makeFile(QStringLiteral("Long name with blanks.dat"), 300000, 'k');
    makeFile(QStringLiteral("empty.bin"), 0);
    RoadWindow &win = window();
    win.Settings.Verify = true;
    win.Totals.int_TotalFiles = 3;
    win.txt_DiscName->setText(QStringLiteral("HOLIDAY"));

    runDialog(QStringLiteral("frm_ReadDisc"));
    win.road->btn_BurnClick();
    ASSERT_TRUE(waitForEnd());

    const QString text = log();
    const QStringList lines = text.split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 8);
    EXPECT_EQ(lines[0], QStringLiteral("Data Disc - Corvanth"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("E: "))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("DVD-R, ISO Level 3 + Joliet, "))) << lines[2].toStdString();
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral(" KB/s")));
    EXPECT_TRUE(text.contains(QStringLiteral("Disc #1 of 1")));
    // The copy line stands out in bold; the lines around it do not.
    const QTextDocument *doc = win.mem_MainLog->document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        if (block.text().isEmpty())
            continue;
        const bool bold = block.begin().fragment().charFormat().fontWeight() == QFont::Bold;
        EXPECT_EQ(bold, block.text() == QStringLiteral("Disc #1 of 1")) << block.text().toStdString();
    }
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\] 3 files \\(\\d+ MB\\)"))));
    EXPECT_TRUE(text.contains(QStringLiteral("Burn process started")));
    EXPECT_TRUE(text.contains(QStringLiteral("Closing track")));
    EXPECT_TRUE(text.contains(QStringLiteral("Burn process completed successfully")));
    EXPECT_TRUE(text.contains(QStringLiteral("Verify process started")));
    EXPECT_TRUE(text.contains(QStringLiteral("Verify process completed successfully (3 files checked)")));
    EXPECT_FALSE(text.contains(QStringLiteral("Unable to read")));
    // The footer counts the time even of a job shorter than the first tick.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\nTotal time: \\d\\d:\\d\\d:\\d\\d\n")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Average write speed: ")));
    EXPECT_EQ(win.pnl_Action->text(), QStringLiteral("Process completed successfully"));
    EXPECT_EQ(win.windowTitle(), QStringLiteral("100% Data Disc - Corvanth"));
    EXPECT_EQ(win.prg_Win7->Style(), tbpsNormal);
    EXPECT_EQ(win.sdk->Options().VolumeLabel, QStringLiteral("HOLIDAY"));

    // The log file holds the log as it stands.
    const QString saved = readFile(AppFolders::settingsFolder() + QStringLiteral("log.txt"));
    EXPECT_EQ(saved.trimmed(), text.trimmed());

    // Eject was off: the disc stays, unlocked.
    EXPECT_FALSE(recorder().trayOpen());
    EXPECT_FALSE(recorder().trayLocked());

    // Independent readers see the files under their Joliet names.
    const QString listing = xorrisoOnDisc(FindFiles);
    for (const char *name : {"'/Long name with blanks.dat'", "'/alpha.txt'", "'/empty.bin'"})
        EXPECT_TRUE(listing.contains(QString::fromLatin1(name))) << name << listing.toStdString();
    const QString sevenZip = RunTool(QStringLiteral("7z"), {QStringLiteral("l"),
                                                            QString::fromStdString(recorder().dataPath())});
    EXPECT_TRUE(sevenZip.contains(QStringLiteral("3 files"))) << sevenZip.toStdString();

    // Advance returns to the compilation and clears the log (this window
    // does not wire the button; the program's own is driven elsewhere).
    win.road->btn_AdvanceClick();
    EXPECT_TRUE(win.pnl_Project->isVisible());
    EXPECT_FALSE(win.pnl_Process->isVisible());
    EXPECT_TRUE(win.mem_MainLog->toPlainText().isEmpty());
    EXPECT_EQ(win.windowTitle(), QStringLiteral("Data Disc - Corvanth"));
}

TEST_F(RoadTest, PlainIsoBurnIsReadByXorriso)
{
    makeFile(QStringLiteral("readme.txt"), 1200);
    RoadWindow &win = window();
    win.Settings.AutoISO = true; // ISO 9660 level 2, no Joliet
    runDialog(QStringLiteral("frm_ReadDisc"));
    win.road->btn_BurnClick();
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(log().contains(QStringLiteral("DVD-R, ISO Level 2, "))) << log().toStdString();
    EXPECT_TRUE(xorrisoOnDisc(FindFiles).contains(QStringLiteral("'/README.TXT'")));
}

TEST_F(RoadTest, HigherPriorityFilesAreWrittenFirst)
{
    makeFile(QStringLiteral("a-low.bin"), 50000);
    makeFile(QStringLiteral("m-none.bin"), 50000);
    makeFile(QStringLiteral("z-high.bin"), 50000);
    RoadWindow &win = window();
    win.priorities = {{QStringLiteral("a-low.bin"), 25}, {QStringLiteral("z-high.bin"), 100}};
    runDialog(QStringLiteral("frm_ReadDisc"));
    win.road->btn_BurnClick();
    ASSERT_TRUE(waitForEnd());
    auto view = DiscView::open('E');
    ASSERT_TRUE(view.ok());
    auto lba = [&](const char *name) {
        auto node = (*view)->find(std::string("\\") + name);
        EXPECT_TRUE(node.ok() && !(*node)->extents.empty()) << name;
        return node.ok() && !(*node)->extents.empty() ? (*node)->extents.front().lba : -1;
    };
    EXPECT_LT(lba("z-high.bin"), lba("a-low.bin"));
    EXPECT_LT(lba("a-low.bin"), lba("m-none.bin"));
}

TEST_F(RoadTest, ClosedWriteOnceDiscIsRefusedUntilAnotherIsInserted)
{
    MediumState closed = MediumState::blank(mtcCD_R);
    closed.addSession(1000, true, false);
    ASSERT_TRUE(recorder().insertMedium(closed).ok());
    makeFile(QStringLiteral("a.txt"), 100);
    RoadWindow &win = window();
    win.cb_Disc->setCurrentIndex(0);

    runDialog(QStringLiteral("frm_ReadDisc"));
    QString message, media;
    insertDialog([&](Tfrm_Insert &insert) {
        message = insert.lbl_Message->text();
        media = insert.lbl_Media->text();
        EXPECT_TRUE(recorder().trayOpen());
        EXPECT_TRUE(recorder().insertMedium(MediumState::blank(mtcCD_R)).ok());
        QTest::mouseClick(insert.btn_OK, Qt::LeftButton);
    });
    runDialog(QStringLiteral("frm_ReadDisc"));
    win.road->btn_BurnClick();
    ASSERT_TRUE(waitForEnd());

    EXPECT_EQ(message, QStringLiteral("The disc is not writable."));
    // The dialog shows carriage returns as line breaks.
    EXPECT_EQ(media.replace(QLatin1Char('\r'), QLatin1Char('\n')),
              QStringLiteral("Please insert another disc to continue.\n\nDisc required for the compilation: CD-R/RW"));
    EXPECT_TRUE(log().contains(QStringLiteral("Burn process completed successfully")));
    EXPECT_EQ(win.Job.int_DisplaySpeedUnit, 150);
}

TEST_F(RoadTest, TwoCopiesWithADiscSwapBetweenThem)
{
    RoadWindow &win = window();
    QString message;
    burnTwoCopies(win, true, [&](Tfrm_Insert &insert) {
        message = insert.lbl_Message->text();
        EXPECT_TRUE(recorder().insertMedium(MediumState::blank(mtcDVD_R)).ok());
        QTest::mouseClick(insert.btn_OK, Qt::LeftButton);
    });
    ASSERT_TRUE(waitForEnd());

    const QString text = log();
    EXPECT_EQ(message, QStringLiteral("There is no disc in the drive."));
    EXPECT_EQ(text.count(QStringLiteral("Data Disc - Corvanth")), 1) << "one header per job";
    EXPECT_TRUE(text.contains(QStringLiteral("Disc #1 of 2")));
    EXPECT_TRUE(text.contains(QStringLiteral("Disc #2 of 2")));
    EXPECT_EQ(text.count(QStringLiteral("Burn process completed successfully")), 2);
    EXPECT_EQ(win.Job.int_Copy, 2);
    // The second disc was ejected too and holds the files.
    EXPECT_TRUE(recorder().trayOpen());
    EXPECT_TRUE(xorrisoOnDisc(FindFiles).contains(QStringLiteral("'/a.txt'")));
}

// A later copy whose disc is refused ends the job; the log file, saved
// after the first copy, then holds the refusal too.
TEST_F(RoadTest, ASecondCopyGivenUpEndsTheJobAndTheLogFileSaysWhy)
{
    RoadWindow &win = window();
    burnTwoCopies(win, false, [](Tfrm_Insert &insert) { QTest::mouseClick(insert.btn_Cancel, Qt::LeftButton); });
    ASSERT_TRUE(waitForEnd());

    const QStringList lines = log().trimmed().split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("] There is no disc in the drive."))) << log().toStdString();
    EXPECT_EQ(log().count(QStringLiteral("Burn process completed successfully")), 1);
    EXPECT_EQ(win.road->State(), JobMachine::State::Failed);
    const QString saved = readFile(AppFolders::settingsFolder() + QStringLiteral("log.txt"));
    EXPECT_EQ(saved.trimmed(), log().trimmed());
}

TEST_F(RoadTest, UsedRewritableDiscIsErasedAfterTheOffer)
{
    insert(mtcDVD_PLUS_RW);
    makeFile(QStringLiteral("first.txt"), 3000);
    RoadWindow &win = window();
    runDialog(QStringLiteral("frm_ReadDisc"));
    win.road->btn_BurnClick();
    ASSERT_TRUE(waitForEnd());
    win.road->btn_AdvanceClick();

    // The disc now holds ISO 9660: a second burn offers to erase it.
    QFile::remove(src() + QStringLiteral("/first.txt"));
    makeFile(QStringLiteral("second.txt"), 3000);
    runDialog(QStringLiteral("frm_ReadDisc"));
    expectMessage(QStringLiteral("The rewritable disc you inserted is not empty."), QMessageBox::Ok);
    runDialog(QStringLiteral("frm_Erase"));
    runDialog(QStringLiteral("frm_ReadDisc"));
    win.road->btn_BurnClick();
    ASSERT_TRUE(waitForEnd());

    const auto &shown = Seam::Script::messages();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().icon, QMessageBox::Warning);
    EXPECT_TRUE(shown.back().text.contains(QStringLiteral("Click OK, to erase the disc and continue recording.")));
    EXPECT_TRUE(log().contains(QStringLiteral("Burn process completed successfully")));
    const QString listing = xorrisoOnDisc(FindFiles);
    EXPECT_TRUE(listing.contains(QStringLiteral("'/second.txt'"))) << listing.toStdString();
    EXPECT_FALSE(listing.contains(QStringLiteral("first.txt")));
}

TEST_F(RoadTest, RefusedEraseOfferStartsNothing)
{
    MediumState used = MediumState::blank(mtcCD_RW);
    used.addSession(500, true, false);
    ASSERT_TRUE(recorder().insertMedium(used).ok());
    makeFile(QStringLiteral("a.txt"), 10);
    RoadWindow &win = window();
    runDialog(QStringLiteral("frm_ReadDisc"));
    expectMessage(QStringLiteral("rewritable disc"), QMessageBox::Cancel);
    win.road->btn_BurnClick();
    EXPECT_FALSE(win.road->JobRunning());
    EXPECT_TRUE(win.pnl_Project->isVisible());
    EXPECT_EQ(win.prepareRuns, 0);
}

// A cancel confirmed in the copy's header ends the job before its project
// is built: no Prepare, nothing written, one end, the log says cancelled.
TEST_F(RoadTest, CancelBeforeThePrepareEndsTheJobWithNothingWritten)
{
    makeFile(QStringLiteral("a.txt"), 10);
    RoadWindow &win = window();
    win.Settings.int_Copies = 2;
    int ended = 0;
    QObject::connect(win.road, &TJobRoad::JobEnded, &win, [&](bool) { ++ended; });
    auto *cancel = new CancelOnLog(win, QStringLiteral("Applying settings"));
    runDialog(QStringLiteral("frm_ReadDisc"));
    win.road->btn_BurnClick();
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(cancel->pressed);
    EXPECT_EQ(win.prepareRuns, 0);
    EXPECT_EQ(ended, 1);
    const QString text = log();
    EXPECT_EQ(text.count(QStringLiteral("Operation cancelled by user")), 1) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Burn process"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Disc #2 of 2")));
    EXPECT_EQ(win.road->State(), JobMachine::State::Cancelled);
    win.sdk->GetMediumInformation(0);
    EXPECT_EQ(win.sdk->MediumInformation().MediumStatus, mtEmptyDisk);
}

TEST_F(RoadTest, CancelDuringTheBurnEndsWithOneBurnDone)
{
    makeFile(QStringLiteral("big.bin"), 30 * 1024 * 1024);
    FaultPlan plan;
    plan.writeRateKBps = 4000;
    faults(plan);
    RoadWindow &win = window();
    win.Settings.Verify = true;
    int burnDone = 0;
    QObject::connect(win.sdk, &TFoxBurnerSDK::OnBurnDone, &win, [&] { ++burnDone; });

    runDialog(QStringLiteral("frm_ReadDisc"));
    win.road->btn_BurnClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return win.Job.sng_Percent >= 5; }, 30000));
    EXPECT_TRUE(win.btn_Cancel->isEnabled());
    expectMessage(QStringLiteral("Are you sure you want to cancel?"), QMessageBox::Yes);
    QTest::mouseClick(win.btn_Cancel, Qt::LeftButton);
    ASSERT_TRUE(waitForEnd());

    const QString text = log();
    EXPECT_EQ(burnDone, 1);
    EXPECT_TRUE(text.contains(QStringLiteral("Cancelling")));
    EXPECT_TRUE(text.contains(QStringLiteral("Operation cancelled by user")));
    EXPECT_FALSE(text.contains(QStringLiteral("Burn process completed successfully")));
    EXPECT_FALSE(text.contains(QStringLiteral("Verify process started"))) << "no read-back after a cancel";
    // Nothing says "100%" or success after a cancel.
    expectFailureShown(QStringLiteral("Operation cancelled by user"));
    // The engine's documented aborted state: a damaged session, no room.
    auto medium = recorder().storedMedium();
    ASSERT_TRUE(medium.ok());
    EXPECT_TRUE(medium->damaged());
}

TEST_F(RoadTest, InjectedFailureAtHalfwayStopsTheJob)
{
    makeFile(QStringLiteral("big.bin"), 8 * 1024 * 1024);
    FaultPlan plan;
    plan.burnFailPercent = 50;
    plan.burnFailText = "Power calibration error";
    faults(plan);
    RoadWindow &win = window();
    win.Settings.Verify = true;
    win.Settings.int_Copies = 3;
    runDialog(QStringLiteral("frm_ReadDisc"));
    win.road->btn_BurnClick();
    ASSERT_TRUE(waitForEnd());

    const QString text = log();
    EXPECT_TRUE(text.contains(QStringLiteral("Burn process failed (Power calibration error)"))) << text.toStdString();
    expectFailureShown(QStringLiteral("Process failed"));
    EXPECT_FALSE(text.contains(QStringLiteral("Verify process")));
    EXPECT_FALSE(text.contains(QStringLiteral("Disc #2 of 3"))) << "a failed copy ends the job";
    EXPECT_EQ(win.Job.int_Copy, 4);
    EXPECT_EQ(win.road->State(), JobMachine::State::Failed);
}

TEST_F(RoadTest, UnreadableFileFailsTheVerification)
{
    makeFile(QStringLiteral("a.txt"), 3000);
    makeFile(QStringLiteral("b.txt"), 3000, 'q');
    RoadWindow &win = window();
    win.Settings.Verify = true;
    win.Totals.int_TotalFiles = 2;
    runDialog(QStringLiteral("frm_ReadDisc"));
    // Mark the sectors of b.txt unreadable as soon as the burn is done.
    QObject::connect(win.sdk, &TFoxBurnerSDK::OnBurnDone, &win, [&] {
        auto view = DiscView::open('E');
        ASSERT_TRUE(view.ok());
        auto node = (*view)->find("\\b.txt");
        ASSERT_TRUE(node.ok());
        ASSERT_FALSE((*node)->extents.empty());
        const uint64_t start = uint64_t((*node)->extents.front().lba) * 2048;
        FaultPlan plan;
        plan.unreadable.push_back({start, start + 2047});
        faults(plan);
    });
    // What the heading says while the files are read back.
    QStringList headings;
    QObject::connect(win.prg_Disc, &QProgressBar::valueChanged, &win, [&] {
        if (win.road->State() == JobMachine::State::Verifying)
            headings << win.pnl_Action->text();
    });
    win.road->btn_BurnClick();
    ASSERT_TRUE(waitForEnd());
    ASSERT_FALSE(headings.isEmpty());
    EXPECT_FALSE(headings.contains(QStringLiteral("Process completed successfully"))) << headings.join(u'|').toStdString();
    expectFailureShown(QStringLiteral("Verify process failed"));

    const QString text = log();
    EXPECT_TRUE(text.contains(QStringLiteral("Unable to read file E:\\b.txt"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Unable to read file E:\\a.txt")));
    EXPECT_TRUE(text.contains(QStringLiteral("Verify process failed (1 of 2 files could not be read)")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Verify process completed successfully")));
    EXPECT_EQ(win.Job.int_UnreadableFiles, 1);
    EXPECT_EQ(win.road->int_FilesChecked, 2);
}

TEST_F(RoadTest, CancelledVerificationIsNeverReportedAsSuccess)
{
    makeFile(QStringLiteral("huge.bin"), 64 * 1024 * 1024);
    RoadWindow &win = window();
    win.Settings.Verify = true;
    win.Totals.int_TotalFiles = 1;
    runDialog(QStringLiteral("frm_ReadDisc"));
    // The user presses Cancel while the read-back runs.
    bool clicked = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &win, [&] {
        if (!clicked && win.road->State() == JobMachine::State::Verifying) {
            clicked = true;
            QTest::mouseClick(win.btn_Cancel, Qt::LeftButton);
        }
    });
    watch.start(0);
    win.road->btn_BurnClick();
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(clicked);

    const QString text = log();
    EXPECT_TRUE(text.contains(QStringLiteral("Operation cancelled by user")));
    EXPECT_FALSE(text.contains(QStringLiteral("Verify process completed successfully")));
    // The file being read when the user stopped is not unreadable.
    EXPECT_FALSE(text.contains(QStringLiteral("Unable to read file")));
    EXPECT_EQ(win.Job.int_UnreadableFiles, 0);
    expectFailureShown(QStringLiteral("Operation cancelled by user"));
    EXPECT_EQ(win.road->State(), JobMachine::State::Cancelled) << "a stopped read-back is a cancel, not a failure";
}

// The job's states as the view is told them through one real burn, and a
// cancel in each state that offers one: before the project is built, while
// the Prepare dialog walks and prepares it, while it is written, and while
// the engine closes the disc, where there is nothing left to cancel and the
// job ends done.
TEST_F(RoadTest, TheViewIsToldEachStateOfABurnAndOfACancelInIt)
{
    using JobMachine::State;
    makeFile(QStringLiteral("big.bin"), 4 * 1024 * 1024);
    FaultPlan plan;
    plan.writeRateKBps = 2000;
    faults(plan);
    RoadWindow &win = window();
    for (const StateCase &c : StateCases(true)) {
        SCOPED_TRACE(c.what);
        insert(5); // DVD-R
        RecordingView &view = RecordJob(win, *win.road, win.chk_Verify, c.pressIn, c.asks);
        runDialog(QStringLiteral("frm_ReadDisc"));
        win.road->btn_BurnClick();
        ASSERT_TRUE(waitForEnd());
        EXPECT_EQ(view.Sequence(), c.states);
        const QString text = log();
        // What the log says follows the end state.
        EXPECT_EQ(text.contains(QStringLiteral("Operation cancelled by user")), c.states.endsWith(QStringLiteral("cancelled")))
            << text.toStdString();
        win.sdk->GetMediumInformation(0);
        if (c.pressIn == State::Building || c.pressIn == State::Preparing) {
            EXPECT_EQ(win.sdk->MediumInformation().MediumStatus, mtEmptyDisk) << "nothing was written";
        }
        if (c.pressIn == State::Preparing) {
            EXPECT_FALSE(text.contains(QStringLiteral("] Preparing compilation"))) << "the walk stopped first";
        }
        win.road->btn_AdvanceClick();
        EXPECT_EQ(view.states.back(), QStringLiteral("idle"));
    }
}

namespace {

// Takes the last file of the root folder off the ISO 9660 tree of the medium
// at `path`: its directory record ends the folder's only sector. Returns the
// name it took off.
QString DropLastRootRecord(const QString &path)
{
    QFile disc(path);
    if (!disc.open(QIODevice::ReadWrite))
        return QString();
    disc.seek(16 * 2048);
    const QByteArray pvd = disc.read(2048);
    const auto le32 = [](const QByteArray &b, int at) {
        return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 | quint32(quint8(b[at + 2])) << 16
            | quint32(quint8(b[at + 3])) << 24;
    };
    const qint64 root = qint64(le32(pvd, 156 + 2)) * 2048;
    disc.seek(root);
    QByteArray folder = disc.read(2048);
    int last = -1;
    for (int at = 0; at < folder.size() && quint8(folder[at]) != 0; at += quint8(folder[at])) {
        if (quint8(folder[at + 32]) > 1)
            last = at;
    }
    if (last < 0)
        return QString();
    const QString name = QString::fromLatin1(folder.mid(last + 33, quint8(folder[last + 32])));
    folder.replace(last, folder.size() - last, QByteArray(folder.size() - last, '\0'));
    disc.seek(root);
    disc.write(folder);
    return name;
}

} // namespace

// The read-back counts the files it finds against the compilation's, and a
// disc that holds fewer of them fails, saying how many are not there.
TEST_F(RoadTest, ADiscHoldingFewerFilesThanTheCompilationFailsTheVerification)
{
    makeFile(QStringLiteral("a.bin"), 3000);
    makeFile(QStringLiteral("b.bin"), 3000, 'b');
    makeFile(QStringLiteral("c.bin"), 3000, 'c');
    RoadWindow &win = window();
    win.Settings.AutoISO = true; // one tree, ISO 9660 only
    win.Settings.Verify = true;
    runDialog(QStringLiteral("frm_ReadDisc"));
    QString dropped;
    QObject::connect(win.sdk, &TFoxBurnerSDK::OnBurnDone, &win,
                     [&] { dropped = DropLastRootRecord(QString::fromStdString(recorder().dataPath())); });
    // What the counter says when the verdict is logged.
    QString counted;
    QObject::connect(win.mem_MainLog, &QTextEdit::textChanged, &win, [&] {
        if (counted.isEmpty() && log().contains(QStringLiteral("Verify process ")))
            counted = win.lbl_Written->text();
    });
    win.road->btn_BurnClick();
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(dropped.startsWith(QStringLiteral("C.BIN"))) << dropped.toStdString();
    // An independent reader finds two files on the disc.
    const QString listing = xorrisoOnDisc(FindFiles);
    EXPECT_FALSE(listing.contains(QStringLiteral("C.BIN"))) << listing.toStdString();
    EXPECT_TRUE(listing.contains(QStringLiteral("B.BIN"))) << listing.toStdString();

    EXPECT_TRUE(log().contains(
        QStringLiteral("Verify process failed (1 of the 3 files of the compilation are not on the disc)")))
        << log().toStdString();
    EXPECT_EQ(counted, QStringLiteral("2 of 3 files checked"));
    expectFailureShown(QStringLiteral("Verify process failed"));
}

// Cancel while a disc of many unreadable files is read back ends the
// read-back at once: the files not yet logged are left out, and the
// counts stay the read-back's own.
TEST_F(RoadTest, CancelAmongManyUnreadableFilesEndsTheReadBackAtOnce)
{
    constexpr int Files = 1500;
    for (int i = 0; i < Files; ++i)
        makeFile(QStringLiteral("f%1.bin").arg(i, 4, 10, QLatin1Char('0')), 100, char('a' + i % 26));
    RoadWindow &win = window();
    win.Settings.AutoISO = true;
    win.Settings.Verify = true;
    runDialog(QStringLiteral("frm_ReadDisc"));
    // Every file's sector unreadable once the burn is done.
    QObject::connect(win.sdk, &TFoxBurnerSDK::OnBurnDone, &win, [&] {
        auto view = DiscView::open('E');
        ASSERT_TRUE(view.ok());
        auto files = (*view)->list("\\");
        ASSERT_TRUE(files.ok());
        uint64_t first = UINT64_MAX, last = 0;
        for (const FsNode *node : *files) {
            for (const Extent &extent : node->extents) {
                first = std::min<uint64_t>(first, extent.lba);
                last = std::max<uint64_t>(last, extent.lba);
            }
        }
        ASSERT_LT(first, last);
        FaultPlan plan;
        plan.unreadable.push_back({first * 2048, last * 2048 + 2047});
        faults(plan);
    });
    // The user's click, served by the first event after the first report.
    bool clicked = false;
    QObject::connect(win.mem_MainLog, &QTextEdit::textChanged, &win, [&] {
        if (!clicked && log().contains(QStringLiteral("Unable to read file"))) {
            clicked = true;
            QTimer::singleShot(0, &win, [&] { QTest::mouseClick(win.btn_Cancel, Qt::LeftButton); });
        }
    });
    win.road->btn_BurnClick();
    ASSERT_TRUE(waitForEnd());
    ASSERT_TRUE(clicked);

    const QString text = log();
    const qsizetype cancelAt = text.indexOf(QStringLiteral("Operation cancelled by user"));
    ASSERT_GE(cancelAt, 0) << text.toStdString();
    const int before = int(text.left(cancelAt).count(QStringLiteral("Unable to read file")));
    const int after = int(text.mid(cancelAt).count(QStringLiteral("Unable to read file")));
    EXPECT_GE(before, 1);
    EXPECT_LE(after, 1) << "lines logged after the cancel";
    EXPECT_FALSE(text.contains(QStringLiteral("Verify process failed")));
    EXPECT_FALSE(text.contains(QStringLiteral("Verify process completed")));
    expectFailureShown(QStringLiteral("Operation cancelled by user"));
    // The read-back's count, not the lines the window logged.
    EXPECT_GE(win.Job.int_UnreadableFiles, before + after);
    EXPECT_LE(win.Job.int_UnreadableFiles, Files);
}
