// The component on a libburn "stdio:" pseudo-drive, listed before the
// virtual recorders: a data session burned with its events, a second one
// continuing the first, both read back by the read-back view and xorriso,
// then CloseSession and Erase with their results; the drive held only while
// a use of it lasts.
#include "sdkfixture.h"

#include "engine/devices/devicefactory.h"
#include "engine/devices/deviceerrors.h"
#include "engine/devices/discview.h"
#include "engine/devices/driveuse.h"
#include "engine/devices/libburn/libburndevice.h"

using namespace corvanth::engine;
using namespace corvanth::engine::test;

namespace {

class SdkLibburn : public SdkFixture {
protected:
    void SetUp() override
    {
        SdkFixture::SetUp();
        m_file = tmp(QStringLiteral("pseudo.bin"));
        setenv("CORVANTH_LIBBURN_STDIO_DRIVES", m_file.toLocal8Bit().constData(), 1);
        ASSERT_TRUE(store().ensureInitialized().ok());
        m_sdk->SetActive(true);
        m_sdk->SetBurnDevice(1);
        ASSERT_EQ(m_sdk->LastError(), 0) << m_sdk->LastErrorText().toStdString();
    }
    void TearDown() override
    {
        SdkFixture::TearDown();
        unsetenv("CORVANTH_LIBBURN_STDIO_DRIVES");
    }

    void burnFile(const QString &name, qint64 size, char seed)
    {
        m_log.order.clear();
        m_log.process.clear();
        m_log.burnDone.clear();
        m_sdk->AddFile(makeFile(name, size, seed), QStringLiteral("\\"), name);
        ASSERT_EQ(m_sdk->LastError(), 0) << m_sdk->LastErrorText().toStdString();
        m_sdk->Prepare();
        ASSERT_EQ(m_sdk->LastError(), 0) << m_sdk->LastErrorText().toStdString();
        burnOnWorker();
        ASSERT_EQ(m_log.burnDone, QStringList{QString()});
    }

    QString m_file;
};

} // namespace

TEST_F(SdkLibburn, TwoSessionsBurnedThenClosedAndErased)
{
    EXPECT_EQ(m_sdk->Devices(1).left(1), QStringLiteral("D"));
    m_sdk->SetProjectType(ptData);
    m_sdk->ClearAll();
    burnFile(QStringLiteral("first.bin"), 300000, 'f');
    ASSERT_FALSE(m_log.process.isEmpty());
    EXPECT_EQ(m_log.process.first().written, 0.0);
    EXPECT_EQ(m_log.process.last().written, m_log.process.first().size);
    for (const auto &p : m_log.process) {
        EXPECT_GE(p.deviceBuffer, 0.0f);
        EXPECT_LE(p.deviceBuffer, 100.0f);
    }
    EXPECT_EQ(m_log.order.count(QStringLiteral("finalize")), 1);
    EXPECT_EQ(m_log.order.last(), QStringLiteral("done"));

    // The programs' continuation: the first session becomes the project.
    m_sdk->ClearAll();
    m_sdk->SetSessionToContinue(1);
    m_sdk->SetProjectType(ptData);
    ASSERT_EQ(m_sdk->LastError(), 0) << m_sdk->LastErrorText().toStdString();
    burnFile(QStringLiteral("second.bin"), 5000, 's');

    m_sdk->GetMediumInformation(0);
    EXPECT_EQ(m_sdk->MediumInformation().LastSession, 2);
    EXPECT_EQ(m_sdk->MediumInformation().MediumStatus, mtIncompleteDisk);
    auto view = DiscView::open('D');
    ASSERT_TRUE(view.ok()) << view.error().text;
    for (const char *name : {"first.bin", "second.bin"}) {
        auto f = (*view)->find(name);
        ASSERT_TRUE(f.ok()) << name;
    }
    EXPECT_EQ((*view)->find("first.bin").value()->size, 300000u);

    int rc = -1;
    const QByteArray toc = run(QStringLiteral("xorriso"), {QStringLiteral("-indev"), m_file, QStringLiteral("-toc")}, &rc);
    EXPECT_TRUE(toc.contains("ISO session  :   2 ,")) << toc.toStdString();
    const QString out = tmp(QStringLiteral("first.out"));
    run(QStringLiteral("xorriso"), {QStringLiteral("-osirrox"), QStringLiteral("on"), QStringLiteral("-indev"), m_file,
                                    QStringLiteral("-extract"), QStringLiteral("/first.bin"), out}, &rc);
    QFile extracted(out), source(src() + QStringLiteral("/first.bin"));
    ASSERT_TRUE(extracted.open(QIODevice::ReadOnly));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    EXPECT_EQ(extracted.readAll(), source.readAll());

    EXPECT_TRUE(m_sdk->CloseSession(m_sdk->BurnDevice())) << m_sdk->LastErrorText().toStdString();
    m_sdk->GetMediumInformation(0);
    EXPECT_EQ(m_sdk->MediumInformation().MediumStatus, mtCompleteDisk);

    m_sdk->Erase(true, false);
    QElapsedTimer clock;
    clock.start();
    while (m_log.eraseDone.isEmpty() && clock.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(m_log.eraseDone, QStringList{QString()}) << m_log.eraseDone.join(u';').toStdString();
    m_sdk->GetMediumInformation(0);
    EXPECT_EQ(m_sdk->MediumInformation().MediumStatus, mtEmptyDisk);
}

TEST_F(SdkLibburn, TheDriveIsGrabbedOnlyWhileAJobAReadingAnEraseOrAnEjectLasts)
{
    auto drive = std::dynamic_pointer_cast<LibburnDevice>(DeviceFactory::driveByLetter('D'));
    ASSERT_TRUE(drive);
    // Listed, identified and chosen as the burn device, but not taken.
    EXPECT_EQ(m_sdk->Devices(1).left(1), QStringLiteral("D"));
    EXPECT_FALSE(drive->grabbed());
    EXPECT_EQ(DriveUse::drivesOpen(), 0);

    // One call that reads the disc takes the drive for itself.
    const uint64_t before = DriveUse::drivesOpened();
    m_sdk->GetMediumInformation(0);
    EXPECT_EQ(m_sdk->LastError(), 0) << m_sdk->LastErrorText().toStdString();
    EXPECT_GT(DriveUse::drivesOpened(), before);
    EXPECT_FALSE(drive->grabbed());

    // A disc reading of many calls holds it once, until it ends.
    {
        auto reading = m_sdk->UseDevice(0);
        ASSERT_TRUE(reading) << m_sdk->LastErrorText().toStdString();
        EXPECT_TRUE(drive->grabbed());
        const uint64_t opened = DriveUse::drivesOpened();
        m_sdk->GetMediumInformation(0);
        auto view = DiscView::open('D');
        EXPECT_EQ(DriveUse::drivesOpened(), opened);
        EXPECT_TRUE(drive->grabbed());
    }
    EXPECT_FALSE(drive->grabbed());

    // A job holds it from Prepare to the end of its burn.
    m_sdk->SetProjectType(ptData);
    m_sdk->ClearAll();
    m_sdk->AddFile(makeFile(QStringLiteral("job.bin"), 100000, 'j'), QStringLiteral("\\"), QStringLiteral("job.bin"));
    m_sdk->Prepare();
    ASSERT_EQ(m_sdk->LastError(), 0) << m_sdk->LastErrorText().toStdString();
    EXPECT_TRUE(drive->grabbed());
    burnOnWorker();
    ASSERT_EQ(m_log.burnDone, QStringList{QString()});
    EXPECT_FALSE(drive->grabbed());

    // A prepared job that is dropped gives it back too.
    m_sdk->Prepare();
    ASSERT_EQ(m_sdk->LastError(), 0) << m_sdk->LastErrorText().toStdString();
    EXPECT_TRUE(drive->grabbed());
    m_sdk->ClearAll();
    EXPECT_FALSE(drive->grabbed());

    // The read-back view holds it while it is read.
    {
        auto view = DiscView::open('D');
        ASSERT_TRUE(view.ok()) << view.error().text;
        EXPECT_TRUE(drive->grabbed());
        EXPECT_TRUE((*view)->find("job.bin").ok());
    }
    EXPECT_FALSE(drive->grabbed());

    // An erase holds it while it runs, and has let go when it is reported.
    bool heldWhenDone = true;
    QObject::connect(m_sdk.get(), &TFoxBurnerSDK::OnEraseDone, m_sdk.get(),
                     [&](QObject *, const QString &) { heldWhenDone = drive->grabbed(); });
    m_sdk->Erase(true, false);
    QElapsedTimer clock;
    clock.start();
    while (m_log.eraseDone.isEmpty() && clock.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(m_log.eraseDone, QStringList{QString()}) << m_log.eraseDone.join(u';').toStdString();
    EXPECT_FALSE(heldWhenDone);
    EXPECT_FALSE(drive->grabbed());

    m_sdk->EjectDevice(1);
    EXPECT_EQ(m_sdk->LastError(), 0) << m_sdk->LastErrorText().toStdString();
    EXPECT_FALSE(drive->grabbed());
    EXPECT_EQ(DriveUse::drivesOpen(), 0);
}
