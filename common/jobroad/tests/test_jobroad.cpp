// The job road with the least a program adds: each copy checked, built,
// burned and ended once, the header only on the first copy, the log file,
// a project that cannot be built ending the job, and the "-X" exit.
#include "drivesfixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include "common/jobroad/tjobroad.h"
#include "engine/component/tfoxburnersdk.h"
#include "platform/uiseamscript.h"
#include "platform/appfolders.h"

using namespace drivestest;
using namespace Qt::StringLiterals;

namespace {

class OneFileRoad : public TJobRoad
{
public:
    OneFileRoad(TMainWindowBase &window, const Parts &parts, QString file, std::function<void()> insertDisc)
        : TJobRoad(window, parts)
        , m_file(std::move(file))
        , m_insertDisc(std::move(insertDisc))
    {
        connect(this, &TJobRoad::CopyBurned, this, [this](bool failed) { burned << failed; });
    }

    bool failBuild = false;
    // Runs inside the check of a copy (its 1-based number).
    std::function<void(int copy)> duringCheck;
    // The burn worker returns without burning: no burn-done ever comes.
    bool silentWorker = false;
    // The burn is aborted as it starts: its first progress event, nothing
    // written, then its burn-done with the abort.
    bool abortedAtStart = false;
    int checks = 0;
    int builds = 0;
    QList<bool> burned;

protected:
    bool ApplyJobOptions() override { return true; }
    bool PreBurnCheck() override
    {
        ++checks;
        m_insertDisc();
        if (duringCheck)
            duringCheck(checks);
        return true;
    }
    QString HeaderLine() override { return u"HEADER"_s; }
    BuildFailure BuildProject() override
    {
        ++builds;
        if (failBuild)
            return {u"Project failed"_s, u"Failed"_s};
        TFoxBurnerSDK &sdk = *Burner();
        sdk.SetProjectType(ptData);
        sdk.Options().VolumeLabel = u"COPY"_s;
        sdk.AddFile(m_file, u"\\"_s, u"DATA.BIN"_s);
        sdk.Prepare();
        return {};
    }
    QString FirstProgressLine(double) override { return u"FIRST"_s; }
    std::function<void()> BurnWork() override
    {
        if (silentWorker)
            return [] {};
        if (abortedAtStart)
            return [sdk = Burner()] {
                Q_EMIT sdk->OnProcess(sdk, 0, 0, 0, 0, 1 << 20);
                Q_EMIT sdk->OnBurnDone(sdk, u"Aborted by user"_s);
            };
        return TJobRoad::BurnWork();
    }

private:
    QString m_file;
    std::function<void()> m_insertDisc;
};

class JobRoadTest : public DrivesFixture
{
public:
    void SetUp() override
    {
        DrivesFixture::SetUp();
        addDrive('E');
        window().setWindowTitle(u"Program"_s);
        window().str_OF = u"of"_s;
    }

    OneFileRoad &road(TJobRoad::Parts parts = {})
    {
        if (!m_road) {
            parts.str_Disc = &m_disc;
            m_road = std::make_unique<OneFileRoad>(window(), parts, makeFile(u"data.bin"_s, 1 << 20),
                                                   [this] { insert(MediumState::blank(mtcDVD_R)); });
        }
        return *m_road;
    }

    void runJob(int copies)
    {
        window().Settings.int_Copies = copies;
        road().StartJob();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !road().JobRunning(); }, 60000)) << "the job did not end";
    }

    int count(const QString &line) const { return int(m_window->mem_MainLog->toPlainText().count(line)); }

    void TearDown() override
    {
        m_road.reset();
        DrivesFixture::TearDown();
    }

    const QString m_disc = u"Disc"_s;
    std::unique_ptr<OneFileRoad> m_road;
};

TEST_F(JobRoadTest, EachCopyIsCheckedBurnedAndEndedOnce)
{
    runJob(2);
    OneFileRoad &r = road();
    EXPECT_EQ(r.checks, 2);
    EXPECT_EQ(r.builds, 2);
    EXPECT_EQ(r.burned, (QList<bool>{false, false}));
    EXPECT_EQ(count(u"HEADER"_s), 1) << "the header opens the first copy only";
    EXPECT_EQ(count(u"FIRST"_s), 2);
    EXPECT_EQ(count(u"Disc #1 of 2"_s), 1);
    EXPECT_EQ(count(u"Disc #2 of 2"_s), 1);
    EXPECT_EQ(count(u"Burn process completed successfully"_s), 2);
    EXPECT_EQ(window().Job.int_Copy, 2);
    EXPECT_EQ(r.State(), JobMachine::State::Done);
    EXPECT_FALSE(window().btn_Advance->isHidden());
    // The log file holds the whole log.
    QFile log(AppFolders::settingsFolder() + u"log.txt"_s);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(u"Disc #2 of 2"_s));
}

TEST_F(JobRoadTest, AProjectThatCannotBeBuiltEndsTheJob)
{
    road().failBuild = true;
    runJob(3);
    OneFileRoad &r = road();
    EXPECT_EQ(r.builds, 1);
    EXPECT_TRUE(r.burned.isEmpty()) << "nothing was burned";
    EXPECT_EQ(count(u"Project failed"_s), 1);
    EXPECT_EQ(window().pnl_Action->text(), u"Failed"_s);
}

TEST_F(JobRoadTest, AWorkerEndingWithoutBurnDoneEndsTheCopyAsFailed)
{
    road().silentWorker = true;
    runJob(2);
    OneFileRoad &r = road();
    EXPECT_EQ(r.burned, QList<bool>{true}) << "one copy, failed; no further copy";
    EXPECT_EQ(count(u"Burn process failed (The burn ended without a result)"_s), 1);
    EXPECT_EQ(window().pnl_Action->text(), u"Process failed"_s);
    EXPECT_EQ(r.State(), JobMachine::State::Failed);
    EXPECT_FALSE(window().btn_Advance->isHidden());
}

// A burn that ends before anything measurable was written shows no
// average speed figure, only that none was measured: the speed chosen is
// not one the burn reached (a burn that wrote shows its measured figure,
// see the job display's paced burn).
TEST_F(JobRoadTest, AnUnmeasuredBurnShowsNoAverageSpeed)
{
    const QString totalTime = u"Total time:"_s;
    TJobRoad::Parts parts;
    parts.str_TotalTime = &totalTime;
    road(parts).abortedAtStart = true;
    runJob(1);
    const QString log = window().mem_MainLog->toPlainText();
    EXPECT_EQ(count(u"Burn process failed (Aborted by user)"_s), 1) << log.toStdString();
    EXPECT_EQ(count(u"Total time:"_s), 1) << "the footer was written";
    EXPECT_EQ(count(u"Average write speed: not measured"_s), 1) << log.toStdString();
}

TEST_F(JobRoadTest, ExitFlagClosesOnceAfterTheLastCopy)
{
    const QString exitFlag = u"-X"_s;
    int closes = 0;
    TJobRoad::Parts parts;
    parts.ParamExit = &exitFlag;
    parts.CloseWindow = [&closes] { ++closes; };
    road(parts);
    runJob(2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return closes == 1; }, 10000)) << "the window did not close";
    QTest::qWait(100);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(road().burned.size(), 2);
}

// A cancel confirmed once the engine has written the last sector, before
// its burn-done came in: the job ends cancelled whatever the burn reported,
// and says so, rather than "Cancelling" followed by a success.
TEST_F(JobRoadTest, ACancelConfirmedAfterTheLastSectorEndsTheJobCancelled)
{
    EngineWindow &w = window();
    w.str_Cancelling = u"Cancelling"_s;
    w.str_Closing = u"Closing track"_s;
    // Connected before the road: served while the job still writes.
    bool pressed = false;
    QObject::connect(w.sdk_Burner, &TFoxBurnerSDK::OnFinalize, &w, [&] {
        if (pressed)
            return;
        pressed = true;
        Seam::Script::expectMessage(u"Are you sure you want to cancel?"_s, QMessageBox::Yes);
        road().Cancel();
    });
    int ended = 0;
    bool succeeded = true;
    QObject::connect(&road(), &TJobRoad::JobEnded, &w, [&](bool ok) {
        ++ended;
        succeeded = ok;
    });
    runJob(1);
    ASSERT_TRUE(pressed);
    EXPECT_EQ(count(u"Cancelling"_s), 1);
    EXPECT_EQ(count(u"Operation cancelled by user"_s), 1);
    EXPECT_EQ(count(u"completed successfully"_s), 0);
    EXPECT_EQ(count(u"Closing track"_s), 0) << "an aborted burn is not shown closing";
    EXPECT_EQ(road().burned, QList<bool>{true});
    EXPECT_EQ(road().State(), JobMachine::State::Cancelled);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(succeeded);
}

// A stop asked for by the system while a copy's check runs (its disc
// questions are modal): the check's end ends the job as cancelled, though
// the disc passed, and nothing more is built or burned; the window closes.
TEST_F(JobRoadTest, AStopDuringTheCheckEndsTheJobCancelled)
{
    struct Case
    {
        const char *what;
        int copies;
        int stopInCheck;
        QList<bool> burned;
    };
    const Case cases[] = {
        {"the first copy's check", 1, 1, {}},
        {"a later copy's check", 2, 2, {false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A stopped window stays stopped: each case has its own.
        m_road.reset();
        m_window.reset();
        window().str_OF = u"of"_s;
        int closes = 0;
        TJobRoad::Parts parts;
        parts.CloseWindow = [&closes] { ++closes; };
        OneFileRoad &r = road(parts);
        r.duringCheck = [&](int copy) {
            if (copy == c.stopInCheck)
                r.Stop();
        };
        int ended = 0;
        QObject::connect(&r, &TJobRoad::JobEnded, &window(), [&](bool ok) { ended += ok ? 100 : 1; });
        runJob(c.copies);
        EXPECT_EQ(r.State(), JobMachine::State::Cancelled);
        EXPECT_EQ(r.builds, c.copies - 1) << "no project after the stop";
        EXPECT_EQ(r.burned, c.burned);
        EXPECT_EQ(count(u"Operation cancelled by user"_s), 1);
        EXPECT_EQ(ended, 1) << "ended once, not succeeded";
        EXPECT_TRUE(QTest::qWaitFor([&] { return closes == 1; }, 10000)) << "the window did not close";
    }
}

} // namespace

namespace {

// A drive chosen while the job writes is refused: the job keeps its drive
// and the box goes back to it; once the job has ended the choice counts.
TEST_F(JobRoadTest, AJobKeepsItsDriveUntilItHasEnded)
{
    addDrive('F');
    EngineWindow &w = window();
    // The window lists the drives again, F beside E.
    w.burner->SetActive(false);
    w.burner->SetActive(true);
    w.cb_Drive->clear();
    for (int i = 1; i <= w.burner->DeviceCount(); ++i)
        w.cb_Drive->addItem(w.burner->Devices(i));
    w.cb_Drive->setCurrentIndex(0);
    w.burner->SetBurnDevice(1);
    ASSERT_EQ(w.cb_Drive->count(), 2);
    road();
    int tried = 0;
    QObject::connect(w.mem_MainLog, &QTextEdit::textChanged, &w, [&] {
        if (tried > 0 || !w.mem_MainLog->toPlainText().contains(u"FIRST"_s))
            return;
        ++tried;
        w.cb_Drive->setCurrentIndex(1);
        Q_EMIT w.cb_Drive->activated(1);
        EXPECT_EQ(w.cb_Drive->currentIndex(), 0);
        EXPECT_EQ(w.sdk_Burner->BurnDevice(), 1);
    });
    runJob(1);
    EXPECT_EQ(tried, 1);
    EXPECT_EQ(count(u"Burn process completed successfully"_s), 1);
    EXPECT_EQ(w.sdk_Burner->BurnDevice(), 1);
    EXPECT_TRUE(w.sdk_Burner->Devices(1).startsWith(u"E"_s));
}

} // namespace
