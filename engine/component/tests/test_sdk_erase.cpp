// Erase (asynchronous, UI thread stays free) and CloseSession.
#include "sdkfixture.h"

#include <QTest>
#include <QTimer>

#include "engine/devices/deviceerrors.h"

using namespace corvanth::engine;
using namespace corvanth::engine::test;

class SdkErase : public SdkFixture {
protected:
    // Writes one open session of `sectors` sectors straight to drive E.
    void recordSession(int typeCode, int64_t sectors)
    {
        MediumState m = MediumState::blank(typeCode);
        m.addSession(sectors, false, false);
        ASSERT_TRUE(recorder().insertMedium(m).ok());
    }

    // Waits (pumping events) until OnEraseDone arrived; the callers then
    // assert what arrived.
    void waitForEraseDone(int timeoutMs = 20000)
    {
        (void)QTest::qWaitFor([&] { return !m_log.eraseDone.isEmpty(); }, timeoutMs);
    }
};

TEST_F(SdkErase, QuickEraseRunsOffTheUiThreadAndBlanksTheDisc)
{
    useMedium(mtcCD_RW);
    recordSession(mtcCD_RW, 300);
    // The erase is held inside until the window's thread has shown that it
    // returned and kept running meanwhile, however the machine is loaded.
    std::atomic<bool> inside{false}, release{false}, left{false};
    setWhileErasing([&] {
        inside = true;
        // Bounded, so that an erase run inside the call ends the test
        // instead of hanging it.
        for (int waited = 0; !release && waited < 20000; waited += 5)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        left = true;
    });

    m_sdk->Erase(true, false);
    const bool returnedBeforeTheErase = !left;
    EXPECT_EQ(m_sdk->LastError(), 0);
    EXPECT_TRUE(m_log.eraseDone.isEmpty());
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    const bool heldAndTicking = QTest::qWaitFor([&] { return inside && ticks >= 3; }, 30000);
    release = true;
    waitForEraseDone();
    setWhileErasing({});
    EXPECT_TRUE(returnedBeforeTheErase) << "Erase ran the erase in the call";
    ASSERT_TRUE(heldAndTicking) << "the window's thread stood still during the erase";
    ASSERT_EQ(m_log.eraseDone, QStringList{QString()});
    EXPECT_FALSE(m_log.offThread);

    m_sdk->GetMediumInformation(0);
    EXPECT_EQ(m_sdk->MediumInformation().MediumStatus, mtEmptyDisk);
    EXPECT_EQ(m_sdk->MediumInformation().MediumUsedSize, 0);
}

// After a quick erase an overwritable disc passes every blank test: status,
// used size, and no file system on track 1.
TEST_F(SdkErase, ErasedOverwritableDiscHasNoFileSystemOnTrackOne)
{
    useMedium(mtcDVD_PLUS_RW);
    m_sdk->SetProjectType(ptData);
    m_sdk->AddFile(makeFile(QStringLiteral("a.txt"), 3000), QStringLiteral("\\"), QStringLiteral("A.TXT"));
    m_sdk->Prepare();
    ASSERT_EQ(m_sdk->LastError(), 0) << m_sdk->LastErrorText().toStdString();
    burnOnWorker();
    ASSERT_EQ(m_log.burnDone, QStringList{QString()});
    m_sdk->GetTrackInformation(0, 1);
    EXPECT_TRUE(m_sdk->TrackInformation().FileSystem.testFlag(fstISO9660));

    m_sdk->Erase(true, false);
    waitForEraseDone();
    ASSERT_EQ(m_log.eraseDone, QStringList{QString()});
    m_sdk->GetMediumInformation(0);
    EXPECT_EQ(m_sdk->MediumInformation().MediumStatus, mtEmptyDisk);
    EXPECT_EQ(m_sdk->MediumInformation().MediumUsedSize, 0);
    m_sdk->GetTrackInformation(0, 1);
    EXPECT_EQ(m_sdk->LastError(), 0);
    EXPECT_FALSE(m_sdk->TrackInformation().FileSystem & (TFileSystemTypes(fstISO9660) | fstJoliet | fstUDF));
}

TEST_F(SdkErase, FailuresArriveAsEraseDoneWithText)
{
    struct Case { int code; bool noDisc; const char *injected; };
    const Case cases[] = {
        {mtcCD_R, false, nullptr},                 // not rewritable
        {mtcDVD_PLUS_R, false, nullptr},
        {mtcCD_RW, true, nullptr},                 // empty tray
        {mtcDVD_PLUS_RW, false, "Format failed"},  // injected
    };
    for (const Case &c : cases) {
        m_log.eraseDone.clear();
        useMedium(c.code);
        recordSession(c.code, 50);
        FaultPlan f;
        if (c.injected) {
            f.eraseFailText = c.injected;
        }
        ASSERT_TRUE(recorder().setFaults(f).ok());
        if (c.noDisc) {
            ASSERT_TRUE(recorder().removeMedium().ok());
        }
        m_sdk->Erase(true, false);
        EXPECT_TRUE(m_log.eraseDone.isEmpty()); // never inside the call
        waitForEraseDone();
        ASSERT_EQ(m_log.eraseDone.size(), 1) << c.code;
        EXPECT_FALSE(m_log.eraseDone[0].isEmpty()) << c.code;
        if (c.injected) {
            EXPECT_EQ(m_log.eraseDone[0], QString::fromLatin1(c.injected));
        }
        if (!c.noDisc) {
            m_sdk->GetMediumInformation(0);
            EXPECT_EQ(m_sdk->MediumInformation().MediumUsedSize, 50 * 2048) << c.code;
        }
    }
}

// A stop that does not wait for the erase's end: a running erase is
// cancelled and its outcome given at once; an ended one gives its own,
// once; an erase that never began (refused before it started) is none to
// stop, whatever an earlier one did.
TEST_F(SdkErase, StopEraseTellsTheOutcomeOfTheErasesOwnEnd)
{
    useMedium(mtcCD_RW);
    recordSession(mtcCD_RW, 300);
    QString outcome = QStringLiteral("untouched");
    EXPECT_FALSE(m_sdk->StopErase(outcome)) << "no erase ran";
    EXPECT_EQ(outcome, QStringLiteral("untouched"));

    FaultPlan endless;
    endless.eraseSeconds = 600;
    ASSERT_TRUE(recorder().setFaults(endless).ok());
    std::atomic<bool> inside{false};
    setWhileErasing([&] { inside = true; });
    m_sdk->Erase(true, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return inside.load(); }, 30000));
    setWhileErasing({});
    ASSERT_TRUE(m_sdk->StopErase(outcome));
    EXPECT_EQ(outcome, QStringLiteral("Aborted by user"));
    EXPECT_FALSE(m_sdk->StopErase(outcome)) << "told twice";
    waitForEraseDone();
    EXPECT_EQ(m_log.eraseDone, QStringList{QStringLiteral("Aborted by user")});
    m_sdk->GetMediumInformation(0);
    EXPECT_EQ(m_sdk->MediumInformation().MediumUsedSize, 300 * 2048) << "a stopped erase kept the data";

    ASSERT_TRUE(recorder().setFaults(FaultPlan()).ok());
    for (const bool stopped : {true, false}) {
        m_log.eraseDone.clear();
        m_sdk->Erase(true, false);
        waitForEraseDone();
        ASSERT_EQ(m_log.eraseDone, QStringList{QString()});
        if (stopped) {
            outcome = QStringLiteral("untouched");
            ASSERT_TRUE(m_sdk->StopErase(outcome));
            EXPECT_EQ(outcome, QString()) << "the ended erase's own outcome";
        }
    }

    // Refused before it began (a write-once disc): the outcome of the
    // erase before, never taken, is not this one's.
    useMedium(mtcCD_R);
    m_log.eraseDone.clear();
    m_sdk->Erase(true, false);
    outcome = QStringLiteral("untouched");
    EXPECT_FALSE(m_sdk->StopErase(outcome));
    EXPECT_EQ(outcome, QStringLiteral("untouched"));
    waitForEraseDone();
    ASSERT_EQ(m_log.eraseDone.size(), 1);
    EXPECT_FALSE(m_log.eraseDone[0].isEmpty());
}

TEST_F(SdkErase, CloseSessionClosesAnOpenDiscOnly)
{
    useMedium(mtcDVD_R);
    EXPECT_FALSE(m_sdk->CloseSession(m_sdk->BurnDevice())); // blank: nothing to close
    EXPECT_FALSE(m_sdk->LastErrorText().isEmpty());

    recordSession(mtcDVD_R, 100);
    EXPECT_TRUE(m_sdk->CloseSession(m_sdk->BurnDevice()));
    EXPECT_EQ(m_sdk->LastError(), 0);
    m_sdk->GetMediumInformation(0);
    EXPECT_EQ(m_sdk->MediumInformation().MediumStatus, mtCompleteDisk);
    EXPECT_EQ(m_sdk->MediumInformation().MediumFreeSize, 0);

    EXPECT_FALSE(m_sdk->CloseSession(m_sdk->BurnDevice()));
    EXPECT_EQ(m_sdk->LastError(), derr::NothingToClose);
    ASSERT_TRUE(recorder().removeMedium().ok());
    EXPECT_FALSE(m_sdk->CloseSession(m_sdk->BurnDevice()));
    EXPECT_EQ(m_sdk->LastError(), derr::NoMedium);
}

TEST_F(SdkErase, TrayIsLockedByABurnAndUnlockedByTheProgram)
{
    useMedium(mtcCD_R);
    ASSERT_TRUE(recorder().setTrayLocked(true).ok());
    m_sdk->EjectDevice(1);
    EXPECT_EQ(m_sdk->LastError(), derr::TrayLocked);
    m_sdk->UnlockDevice(1);
    EXPECT_EQ(m_sdk->LastError(), 0);
    m_sdk->EjectDevice(1);
    EXPECT_EQ(m_sdk->LastError(), 0);
    EXPECT_TRUE(recorder().trayOpen());
}
