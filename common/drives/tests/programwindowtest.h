#pragma once
// A program's main window in a clean world, for the burning programs'
// window tests: its own program folder, an empty settings folder and a
// virtual recorder "E" (no disc) in a private drive folder, with helpers to
// write and read the settings file and to see the window closed. The
// derived fixture says how to wait for the window's job (JobRunning); a
// window left open is aborted, waited for and freed after the test.
#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "common/drives/tests/settingsfile.h"
#include "engine/component/tfoxburnersdk.h"
#include "engine/devices/driveuse.h"
#include "engine/devices/virtualdrivestore.h"
#include "engine/devices/virtualrecorder.h"
#include "platform/appfolders.h"

template <class Window>
class ProgramWindowTest : public ::testing::Test, protected SettingsFileAccess
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(program.isValid() && drives.isValid() && source.isValid());
        AppFolders::setProgramFolderOverride(program.path());
        QDir(GetAppDataFolder() + QStringLiteral("/Corvanth")).removeRecursively();
        AppFolders::ensureSettingsFolder();
        setenv("CORVANTH_VRECORDER_DIR", drives.path().toLocal8Bit().constData(), 1);
        if (!HasRecorder())
            return;
        corvanth::engine::VirtualDriveStore store(drives.path().toStdString());
        ASSERT_TRUE(store.createDrive(corvanth::engine::VirtualDriveStore::defaultDriveInfo('E')).ok());
    }

    void TearDown() override
    {
        if (window) {
            if (window->sdk_Burner)
                window->sdk_Burner->Abort();
            EXPECT_TRUE(QTest::qWaitFor([&] { return !window || !JobRunning(); }, JobEndMs()));
            delete window.data();
        }
        // Every use of a drive has ended with the window's work.
        EXPECT_EQ(corvanth::engine::DriveUse::drivesOpen(), 0);
        AppFolders::setProgramFolderOverride(QString());
        unsetenv("CORVANTH_VRECORDER_DIR");
    }

    // Whether the window's job still runs (the window is there).
    virtual bool JobRunning() const = 0;
    // A program that writes no discs goes without the recorder "E"; a long
    // job may be given more time to end after the abort.
    virtual bool HasRecorder() const { return true; }
    virtual int JobEndMs() const { return 30000; }

    corvanth::engine::VirtualRecorder recorder() const
    {
        return corvanth::engine::VirtualRecorder(
            corvanth::engine::VirtualDriveStore(drives.path().toStdString()).driveDir('E'));
    }

    // Creates the window, hands it `parameters` as its command line and
    // shows it; the start timer then runs the start-up.
    Window &showWith(const QStringList &parameters)
    {
        window = new Window;
        ReadCommandLine(parameters, *window);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        return *window;
    }

    // Waits for the start-up to end. The start timer's handler runs all of
    // it before control comes back, so a stopped timer means it is over,
    // however slow a loaded machine is; with `driveCount` the drive list
    // must be filled too.
    bool startedUp(int driveCount = -1)
    {
        return QTest::qWaitFor(
            [&] {
                return !window
                       || (!window->tmr_Start->isActive() && (driveCount < 0 || window->cb_Drive->count() == driveCount));
            },
            30000);
    }

    // Runs a program as its main does and gives its exit status. A window
    // still open after `ms` fails the test and is closed, so that a run the
    // program does not end returns all the same.
    static int runToItsEnd(const std::function<int()> &run, int ms = 60000)
    {
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] {
            ADD_FAILURE() << "the program did not end by itself";
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (dynamic_cast<Window *>(w))
                    w->close();
            }
        });
        watchdog.start(ms);
        return run();
    }

    // True when the window was closed and freed.
    bool closedAndFreed()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window.isNull();
    }

    QTemporaryDir program, drives, source;
    QPointer<Window> window;
};
