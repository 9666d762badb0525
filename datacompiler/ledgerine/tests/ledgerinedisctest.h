#pragma once
// The data disc window against a virtual recorder "E" in a private drive
// folder, in a clean program and settings folder, with helpers to start it
// with a command line and wait for its close; RunTool reads what it wrote
// with an independent tool. Derived fixtures insert a disc and write the
// settings.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>

#include "datacompiler/burnroad/tburnroad.h"
#include "datacompiler/ledgerine/commandline.h"
#include "datacompiler/ledgerine/tfrm_main.h"
#include "engine/component/tfoxburnersdk.h"
#include "engine/devices/virtualdrivestore.h"
#include "engine/devices/virtualrecorder.h"
#include "platform/appfolders.h"
#include "tests/support/runtool.h"

class LedgerineDiscTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(program.isValid() && drives.isValid() && source.isValid());
        AppFolders::setProgramFolderOverride(program.path());
        QDir(GetAppDataFolder() + QStringLiteral("/Corvanth")).removeRecursively();
        AppFolders::ensureSettingsFolder();
        setenv("CORVANTH_VRECORDER_DIR", drives.path().toLocal8Bit().constData(), 1);
        corvanth::engine::VirtualDriveStore store(drives.path().toStdString());
        ASSERT_TRUE(store.createDrive(corvanth::engine::VirtualDriveStore::defaultDriveInfo('E')).ok());
    }

    void TearDown() override
    {
        if (window) {
            if (window->sdk_Burner)
                window->sdk_Burner->Abort();
            EXPECT_TRUE(QTest::qWaitFor([&] { return !window || !window->BurnRoad->JobRunning(); }, 20000));
            delete window.data();
        }
        AppFolders::setProgramFolderOverride(QString());
        unsetenv("CORVANTH_VRECORDER_DIR");
    }

    corvanth::engine::VirtualRecorder recorder() const
    {
        return corvanth::engine::VirtualRecorder(
            corvanth::engine::VirtualDriveStore(drives.path().toStdString()).driveDir('E'));
    }

    static void writeSettings(const QByteArray &bytes)
    {
        QFile file(AppFolders::settingsFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Creates the window, hands it `parameters` as its command line and
    // shows it; the start timer then runs the start-up.
    Tfrm_Main &start(const QStringList &parameters)
    {
        window = new Tfrm_Main;
        ReadCommandLine(parameters, *window);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        return *window;
    }

    // True when the window was closed and freed.
    bool closedAndFreed()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window.isNull();
    }

    QTemporaryDir program, drives, source;
    QPointer<Tfrm_Main> window;
};
