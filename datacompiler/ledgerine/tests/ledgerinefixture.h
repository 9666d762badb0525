#pragma once
// A data disc window in a clean world: its own program folder (language
// file, themes, launcher, help), an empty settings folder, and helpers to
// show it, close it and read the settings file it wrote.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/testfiles.h"
#include "common/drives/tests/drivedialogscript.h"
#include "common/drives/tests/settingsfile.h"
#include "datacompiler/ledgerine/tfrm_main.h"
#include "platform/appfolders.h"

class LedgerineWindowTest : public ::testing::Test, protected SettingsFileAccess
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(program.isValid());
        AppFolders::setProgramFolderOverride(program.path());
        QDir(GetAppDataFolder() + QStringLiteral("/Corvanth")).removeRecursively();
        AppFolders::ensureSettingsFolder();
        LetDriveDialogsRun();
    }

    void TearDown() override
    {
        delete window.data();
        AppFolders::setProgramFolderOverride(QString());
    }

    // Writes `bytes` to a file of the program folder.
    void programFile(const QString &name, const QByteArray &bytes)
    {
        TestFiles::writeFile(program.filePath(name), bytes);
    }

    // Creates the window (create handler) without showing it.
    Tfrm_Main &create()
    {
        window = new Tfrm_Main;
        return *window;
    }

    // Creates and shows the window and lets the start timer run.
    Tfrm_Main &start()
    {
        if (!window)
            create();
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        // The start timer's handler runs the whole start-up (drive scan,
        // disc reading) before control comes back here, so a stopped timer
        // means start-up is over, however slow a loaded machine is.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !window || !window->tmr_Start->isActive(); }, 30000));
        return *window;
    }

    // True when the window was closed and freed.
    bool closedAndFreed()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window.isNull();
    }

    QTemporaryDir program;
    QPointer<Tfrm_Main> window;
};
