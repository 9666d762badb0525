// One virtual drive shared by two programs (processes), as a desktop
// shares a drive: each takes it only while it uses it, so a program left
// open does not shut the other out, and a use that meets another
// program's write gets the busy reason and succeeds once the write ended.
#include "sdkfixture.h"

#include <QProcess>

#include "engine/devices/deviceerrors.h"
#include "engine/devices/discview.h"
#include "engine/devices/driveuse.h"
#include "engine/devices/faultplan.h"

using namespace corvanth::engine;
using namespace corvanth::engine::test;

namespace {

class SharedDrives : public SdkFixture {
protected:
    // Starts the other program and waits for its first line.
    QString startOther(QProcess &other, const QStringList &args)
    {
        other.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/drivesharer"));
        other.setArguments(args);
        other.start();
        if (!other.waitForStarted(10000))
            return QStringLiteral("not started");
        QElapsedTimer clock;
        clock.start();
        while (!other.canReadLine() && clock.elapsed() < 30000)
            other.waitForReadyRead(100);
        return QString::fromLocal8Bit(other.readLine()).trimmed();
    }
};

} // namespace

TEST_F(SharedDrives, ProgramsStartedOneAfterTheOtherBothReadTheDrive)
{
    useMedium(MediumCode::DVD_R);
    QProcess first;
    EXPECT_EQ(startOther(first, {QStringLiteral("read"), QStringLiteral("E")}), QStringLiteral("read 5"));
    ASSERT_EQ(first.state(), QProcess::Running);

    // The first program is still open; this one reads the drive as well.
    m_sdk->GetMediumInformation(0);
    EXPECT_EQ(m_sdk->LastError(), 0) << m_sdk->LastErrorText().toStdString();
    EXPECT_EQ(m_sdk->MediumInformation().MediumTypeCode, MediumCode::DVD_R);
    EXPECT_EQ(DriveUse::drivesOpen(), 0);

    // And the other way round: this one open, a third reads it.
    QProcess third;
    EXPECT_EQ(startOther(third, {QStringLiteral("read"), QStringLiteral("E")}), QStringLiteral("read 5"));
    for (QProcess *p : {&first, &third}) {
        p->closeWriteChannel();
        EXPECT_TRUE(p->waitForFinished(10000));
        EXPECT_EQ(p->exitCode(), 0);
    }
}

TEST_F(SharedDrives, AJobOnADriveAnotherProgramWritesGetsTheBusyReasonAndSucceedsOnceItIsFree)
{
    useMedium(MediumCode::DVD_RW);
    // Paced, so that the other program writes in runs: it waits after its
    // first one until this test lets it go on.
    FaultPlan runs;
    runs.writeRateKBps = 100000;
    ASSERT_TRUE(recorder().setFaults(runs).ok());
    QProcess other;
    const QString big = makeFile(QStringLiteral("big.bin"), 6 * 1024 * 1024, 'b');
    ASSERT_EQ(startOther(other, {QStringLiteral("burn"), QStringLiteral("E"), big}), QStringLiteral("writing"));

    // Reading and preparing a job both meet the other program's hold.
    m_sdk->GetMediumInformation(0);
    EXPECT_EQ(m_sdk->LastError(), derr::DeviceBusy);
    EXPECT_EQ(m_sdk->LastErrorText(), QStringLiteral("The drive is in use by another program"));
    m_sdk->SetProjectType(ptData);
    m_sdk->AddFile(makeFile(QStringLiteral("small.bin"), 4000), QStringLiteral("\\"), QStringLiteral("small.bin"));
    m_sdk->Prepare();
    EXPECT_EQ(m_sdk->LastError(), derr::DeviceBusy);
    EXPECT_EQ(DriveUse::drivesOpen(), 0);

    other.closeWriteChannel();
    ASSERT_TRUE(other.waitForFinished(60000));
    EXPECT_EQ(QString::fromLocal8Bit(other.readAll()).trimmed(), QStringLiteral("done"));
    ASSERT_TRUE(recorder().setFaults(FaultPlan{}).ok());

    // The drive is free again: the same job now burns.
    m_sdk->Prepare();
    ASSERT_EQ(m_sdk->LastError(), 0) << m_sdk->LastErrorText().toStdString();
    burnOnWorker();
    EXPECT_EQ(m_log.burnDone, QStringList{QString()});
    auto view = DiscView::open('E');
    ASSERT_TRUE(view.ok()) << view.error().text;
    EXPECT_TRUE((*view)->find("small.bin").ok());
}
