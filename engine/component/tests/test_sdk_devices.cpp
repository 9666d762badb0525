// Activation, device list, speeds, medium information and project calls.
#include "sdkfixture.h"

#include "engine/devices/deviceerrors.h"
#include "engine/base/result.h"

using namespace corvanth::engine;
using namespace corvanth::engine::test;

TEST_F(SdkFixture, FirstActivationFindsTheDefaultRecorder)
{
    m_sdk->SetActive(true);
    ASSERT_EQ(m_sdk->LastError(), 0);
    m_sdk->GetDevices();
    ASSERT_EQ(m_sdk->LastError(), 0);
    ASSERT_EQ(m_sdk->DeviceCount(), 1);
    EXPECT_EQ(m_sdk->Devices(1).at(0), QLatin1Char('E'));
    m_sdk->GetDeviceInfo(1);
    EXPECT_EQ(m_sdk->LastError(), 0);
    EXPECT_EQ(m_sdk->DeviceInfo(1).VendorID, QStringLiteral("Corvanth"));
    EXPECT_TRUE(m_sdk->DeviceInfo(1).Capabilities.WriteBlurayR);
    m_sdk->GetMediumInformation(0);
    EXPECT_EQ(m_sdk->LastError(), 0);
    EXPECT_EQ(m_sdk->MediumInformation().MediumTypeCode, mtcDVD_R);
    EXPECT_EQ(m_sdk->MediumInformation().MediumStatus, mtEmptyDisk);
    EXPECT_EQ(m_sdk->MediumInformation().LastSession, 0);
    EXPECT_GT(m_sdk->MediumInformation().MediumFreeSize, 4000000000LL);

    // Off and on again re-initialises.
    m_sdk->SetActive(false);
    EXPECT_EQ(m_sdk->DeviceCount(), 0);
    m_sdk->SetActive(true);
    EXPECT_EQ(m_sdk->DeviceCount(), 1);
}

TEST_F(SdkFixture, DeviceNumbersWithReadersAndTheImageWriter)
{
    ASSERT_TRUE(store().ensureInitialized().ok());
    DriveInfo reader = VirtualDriveStore::defaultDriveInfo('D');
    reader.writer = false;
    reader.product = "Reader";
    ASSERT_TRUE(store().createDrive(reader).ok());

    m_sdk->SetActive(true);
    EXPECT_EQ(m_sdk->DeviceCount(), 1); // writers only by default
    m_sdk->SetBurningDevicesOnly(false);
    m_sdk->GetDevices();
    ASSERT_EQ(m_sdk->DeviceCount(), 2);
    EXPECT_TRUE(m_sdk->Devices(1).startsWith(QStringLiteral("D: Corvanth Reader")));
    EXPECT_EQ(m_sdk->Devices(2).at(0), QLatin1Char('E'));

    m_sdk->SetEnableImageDevice(true);
    m_sdk->GetDevices();
    ASSERT_EQ(m_sdk->DeviceCount(), 3);
    m_sdk->GetDeviceInfo(1);
    EXPECT_EQ(m_sdk->DeviceInfo(1).ProductID, QStringLiteral("Image Writer"));
    EXPECT_EQ(m_sdk->Devices(3).at(0), QLatin1Char('E'));

    m_sdk->SetBurnDevice(4);
    EXPECT_EQ(m_sdk->LastError(), derr::InvalidDevice);
    EXPECT_FALSE(m_sdk->LastErrorText().isEmpty());
    EXPECT_EQ(m_sdk->GetBurnDevice(), 1);
}

TEST_F(SdkFixture, SpeedListsInTheMediumsUnit)
{
    struct Case { int code; int max; const char *text; int unit; };
    const Case cases[] = {{mtcCD_R, 7056, "48x", 147}, {mtcDVD_R, 22160, "16x", 1385}};
    for (const Case &c : cases) {
        useMedium(c.code);
        m_sdk->SetBurnSpeed(-1);
        EXPECT_EQ(m_sdk->BurnSpeed(), c.max);
        EXPECT_EQ(m_sdk->GetBurnSpeed(), c.max);
        const QString text = m_sdk->SpeedToText(m_sdk->BurnSpeed());
        EXPECT_EQ(text, QString::fromLatin1(c.text));
        const int n = text.chopped(1).toInt();
        EXPECT_EQ((c.max + n - 1) / n, c.unit);
        m_sdk->SetBurnSpeed(1);
        EXPECT_EQ(m_sdk->LastError(), 0);
        EXPECT_EQ(m_sdk->SpeedToText(m_sdk->BurnSpeed()), c.code == mtcCD_R ? QStringLiteral("4x") : QStringLiteral("1x"));
        m_sdk->SetBurnSpeed(c.max - c.unit);
        EXPECT_LT(m_sdk->BurnSpeed(), c.max);
    }
}

TEST_F(SdkFixture, NoDiscAndOpenTrayReadAsNoMedium)
{
    useMedium(mtcCD_R);
    m_sdk->EjectDevice(1);
    EXPECT_EQ(m_sdk->LastError(), 0);
    m_sdk->GetMediumInformation(0);
    EXPECT_NE(m_sdk->LastError(), 0);
    EXPECT_EQ(m_sdk->MediumInformation().MediumTypeCode, mtcUnknown);
    ASSERT_TRUE(recorder().removeMedium().ok());
    m_sdk->GetMediumInformation(0);
    EXPECT_NE(m_sdk->LastError(), 0);
    EXPECT_EQ(m_sdk->MediumInformation().MediumTypeCode, mtcUnknown);
}

// Paths are found without regard to case, a trailing "\" is accepted, and
// every successful call clears the error a failed one left.
TEST_F(SdkFixture, ProjectCallsAndLastErrorDiscipline)
{
    useMedium(mtcDVD_R);
    m_sdk->SetProjectType(ptData);
    const QString file = makeFile(QStringLiteral("annual.docx"), 1000);

    m_sdk->AddFile(file, QStringLiteral("\\Missing"), QStringLiteral("A.TXT"));
    EXPECT_EQ(m_sdk->LastError(), errc::DestinationNotFound);
    EXPECT_FALSE(m_sdk->LastErrorText().isEmpty());

    m_sdk->CreateDir(QStringLiteral("MY_PHOTOS"), QStringLiteral("\\"));
    EXPECT_EQ(m_sdk->LastError(), 0);
    m_sdk->CreateDir(QStringLiteral("MY_PHOTOS"), QStringLiteral("\\"));
    EXPECT_EQ(m_sdk->LastError(), 0); // existing folder

    m_sdk->AddFile(file, QStringLiteral("\\My_Photos"), QStringLiteral("ANNUAL_.DOCX"), false, spNone);
    EXPECT_EQ(m_sdk->LastError(), 0);
    m_sdk->AddFile(QStringLiteral("/no/such/file"), QStringLiteral("\\"), QStringLiteral("X"));
    EXPECT_NE(m_sdk->LastError(), 0);
    const QDateTime when(QDate(2021, 3, 4), QTime(5, 6, 7), Qt::UTC);
    m_sdk->SetFileTimes(QStringLiteral("\\My_Photos\\ANNUAL_.DOCX"), when, when, when);
    EXPECT_EQ(m_sdk->LastError(), 0);
    m_sdk->SetFileUserParam(QStringLiteral("\\my_photos\\annual_.docx"), 75);
    m_sdk->SetFileAttr(QStringLiteral("\\MY_PHOTOS\\ANNUAL_.DOCX"), ftHidden);
    EXPECT_EQ(m_sdk->LastError(), 0);

    const auto entries = m_sdk->LoadDirectory(QStringLiteral("\\my_photos\\"));
    EXPECT_EQ(m_sdk->LastError(), 0);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(m_sdk->DirectoryCount(), 1);
    EXPECT_EQ(entries[0].FileName, QStringLiteral("ANNUAL_.DOCX"));
    EXPECT_EQ(entries[0].FileSize, 1000);
    EXPECT_EQ(entries[0].UserParam, 75);
    EXPECT_TRUE(entries[0].Attrib.testFlag(ftHidden));
    EXPECT_EQ(entries[0].DateTime.date(), when.date()); // as given, no zone shift
    EXPECT_EQ(entries[0].DateTime.time(), when.time());

    // Adding onto an existing name replaces it; a name that differs only in
    // case is another file beside it.
    const QString other = makeFile(QStringLiteral("other.bin"), 5);
    m_sdk->AddFile(other, QStringLiteral("\\MY_PHOTOS"), QStringLiteral("ANNUAL_.DOCX"));
    EXPECT_EQ(m_sdk->LastError(), 0);
    EXPECT_EQ(m_sdk->LoadDirectory(QStringLiteral("\\MY_PHOTOS")).size(), 1);
    EXPECT_EQ(m_sdk->LoadDirectory(QStringLiteral("\\MY_PHOTOS")).at(0).FileSize, 5);
    m_sdk->AddFile(makeFile(QStringLiteral("third.bin"), 7), QStringLiteral("\\MY_PHOTOS"),
                   QStringLiteral("annual_.docx"));
    EXPECT_EQ(m_sdk->LastError(), 0);
    EXPECT_EQ(m_sdk->LoadDirectory(QStringLiteral("\\MY_PHOTOS")).size(), 2);

    m_sdk->RenameFile(QStringLiteral("\\MY_PHOTOS\\annual_.docx"), QStringLiteral("\\MY_PHOTOS\\b.docx"));
    EXPECT_EQ(m_sdk->LastError(), 0);
    m_sdk->RemoveFile(QStringLiteral("B.DOCX"), QStringLiteral("\\MY_PHOTOS\\"));
    EXPECT_EQ(m_sdk->LastError(), 0);
    m_sdk->RenameDir(QStringLiteral("\\MY_PHOTOS"), QStringLiteral("\\PICS"));
    EXPECT_EQ(m_sdk->LastError(), 0);
    m_sdk->RemoveDir(QStringLiteral("\\pics"));
    EXPECT_EQ(m_sdk->LastError(), 0);
    EXPECT_TRUE(m_sdk->LoadDirectory(QStringLiteral("\\")).isEmpty());

    // ClearAll keeps the project type, options and device.
    m_sdk->Options().VolumeLabel = QStringLiteral("KEEP");
    m_sdk->ClearAll();
    EXPECT_EQ(m_sdk->ProjectType(), ptData);
    EXPECT_EQ(m_sdk->Options().VolumeLabel, QStringLiteral("KEEP"));
    EXPECT_EQ(m_sdk->BurnDevice(), 1);
}

TEST_F(SdkFixture, RefusedSourceAndUnsupportedJobsFailClearly)
{
    useMedium(mtcDVD_R);
    const QString file = makeFile(QStringLiteral("refused.bin"), 10);
    FaultPlan f;
    f.refusedAddSource = file.toStdString();
    ASSERT_TRUE(recorder().setFaults(f).ok());
    m_sdk->SetProjectType(ptData);
    EXPECT_FALSE(m_sdk->AddFile(file, QStringLiteral("\\"), QStringLiteral("R.BIN")));
    EXPECT_NE(m_sdk->LastError(), 0);

    m_sdk->SetProjectType(ptAudio);
    EXPECT_FALSE(m_sdk->AddFile(makeFile(QStringLiteral("a.wav"), 10), QStringLiteral("\\"), QString()));
    EXPECT_NE(m_sdk->LastError(), 0) << "ten bytes are no sound";
    EXPECT_TRUE(m_sdk->ReadCDText(0).isEmpty()) << "a DVD has no CD-Text";
    EXPECT_EQ(m_sdk->LastError(), 0);
    EXPECT_TRUE(m_sdk->LoadBassPlugin(QStringLiteral("bassflac.dll")));
    EXPECT_EQ(m_sdk->LastError(), 0);

    // A blank disc has no session to import: the assignment reports it.
    m_sdk->SetSessionToContinue(1);
    m_sdk->SetProjectType(ptData);
    EXPECT_NE(m_sdk->LastError(), 0);
    m_sdk->SetSessionToContinue(-1);
    m_sdk->SetProjectType(ptData);
    EXPECT_EQ(m_sdk->LastError(), 0);
}

// The start-up failures the programs report, injected through the drive folder.
TEST_F(SdkFixture, ActivationAndDeviceListFailuresCanBeInjected)
{
    ASSERT_TRUE(store().ensureInitialized().ok());
    QFile faults(m_root + QStringLiteral("/faults.conf"));
    ASSERT_TRUE(faults.open(QIODevice::WriteOnly));
    faults.write("activation_fail_text=The engine library is missing\n");
    faults.close();
    m_sdk->SetActive(true);
    EXPECT_NE(m_sdk->LastError(), 0);
    EXPECT_EQ(m_sdk->LastErrorText(), QStringLiteral("The engine library is missing"));
    EXPECT_FALSE(m_sdk->Active());

    ASSERT_TRUE(faults.open(QIODevice::WriteOnly | QIODevice::Truncate));
    faults.write("device_list_fail_code=31\n");
    faults.close();
    m_sdk->SetActive(true);
    EXPECT_EQ(m_sdk->LastError(), 0);
    m_sdk->GetDevices();
    EXPECT_EQ(m_sdk->LastError(), 31);

    ASSERT_TRUE(QFile::remove(m_root + QStringLiteral("/faults.conf")));
    m_sdk->GetDevices();
    EXPECT_EQ(m_sdk->LastError(), 0);
    EXPECT_EQ(m_sdk->DeviceCount(), 1);
}
