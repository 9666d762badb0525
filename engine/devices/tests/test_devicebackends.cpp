// The device seam the component sees: drives listed through the backends,
// opened before use, and the virtual recorder's injected faults answered by
// the recorder itself, following its fault file as it changes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/devices/devicefactory.h"
#include "engine/devices/deviceerrors.h"
#include "engine/devices/imagewriterdevice.h"
#include "vrecorderfixture.h"

using namespace corvanth::engine;
using namespace corvanth::engine::test;

TEST_F(VRecorderFixture, FactoryListsAndOpensDrivesThroughItsBackends)
{
    drive('F', MediumCode::CD_R);
    ASSERT_TRUE(DeviceFactory::activate().ok());
    auto drives = DeviceFactory::drives(true);
    ASSERT_TRUE(drives.ok());
    ASSERT_EQ(drives->size(), 1u);
    EXPECT_EQ(drives->front()->info().letter, 'F');
    EXPECT_TRUE(drives->front()->open().ok());
    EXPECT_NE(DeviceFactory::driveByLetter('F'), nullptr);
    EXPECT_EQ(DeviceFactory::driveByLetter('G'), nullptr);

    // A drive that went away between listing and opening cannot be taken.
    std::filesystem::remove_all(m_root + "/F");
    EXPECT_FALSE(drives->front()->open().ok());

    // The folder-wide faults show at activation and at a rescan only.
    std::ofstream(m_root + "/faults.conf") << "activation_fail_text=No engine\ndevice_list_fail_code=31\n";
    auto activation = DeviceFactory::activate();
    ASSERT_FALSE(activation.ok());
    EXPECT_EQ(activation.error().text, "No engine");
    EXPECT_TRUE(DeviceFactory::drives(true, false).ok());
    auto rescan = DeviceFactory::drives(true, true);
    ASSERT_FALSE(rescan.ok());
    EXPECT_EQ(rescan.error().code, 31);
}

TEST_F(VRecorderFixture, RecorderAnswersItsInjectedFaultsAsTheFileChanges)
{
    VirtualRecorder rec = drive('E', MediumCode::DVD_R);
    EXPECT_TRUE(rec.acceptJob().ok());
    EXPECT_TRUE(rec.acceptSource("/src/a.bin").ok());

    FaultPlan f;
    f.prepareFailCode = 77;
    f.prepareFailText = "Injected";
    f.refusedAddSource = "/src/a.bin";
    ASSERT_TRUE(rec.setFaults(f).ok());
    auto job = rec.acceptJob();
    ASSERT_FALSE(job.ok());
    EXPECT_EQ(job.error().code, 77);
    EXPECT_EQ(job.error().text, "Injected");
    auto refused = rec.acceptSource("/src/a.bin");
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, errc::ReadFailed);
    EXPECT_TRUE(rec.acceptSource("/src/b.bin").ok());

    // Another handle on the same drive sees the change too.
    VirtualRecorder other(rec.dir());
    ASSERT_TRUE(other.setFaults(FaultPlan{}).ok());
    EXPECT_TRUE(rec.acceptJob().ok());
    EXPECT_TRUE(rec.acceptSource("/src/a.bin").ok());
    std::filesystem::remove(rec.dir() + "/faults.conf");
    EXPECT_TRUE(rec.acceptJob().ok());
}

TEST(ImageWriterDevice, WithoutAFileNameThereIsNothingToWriteTo)
{
    ImageWriterDevice writer;
    auto ready = writer.readyToWrite();
    ASSERT_FALSE(ready.ok());
    EXPECT_EQ(ready.error().code, derr::ImagePathNotSet);
    writer.setImagePath("/tmp/x.iso");
    EXPECT_TRUE(writer.readyToWrite().ok());
}
