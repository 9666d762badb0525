#pragma once
// An ISO maker window in a clean world: its own program folder, an empty
// settings folder, a private (empty) virtual drive folder, and helpers to
// start it with a command line, wait for its jobs and read what it wrote.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "tests/support/testfiles.h"
#include "common/drives/tests/programwindowtest.h"

#include <cstdlib>

#include "common/drives/tworkerthread.h"
#include "engine/component/tfoxburnersdk.h"
#include "isocompiler/commandline.h"
#include "isocompiler/tfrm_main.h"
#include "isocompiler/tmakeroad.h"
#include "platform/appfolders.h"

class MoldplateTest : public ProgramWindowTest<Tfrm_Main>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(target.isValid());
        ProgramWindowTest::SetUp();
    }

    bool JobRunning() const override { return window->MakeRoad->JobRunning(); }
    bool HasRecorder() const override { return false; }
    int JobEndMs() const override { return 60000; }

    static QByteArray logFile()
    {
        QFile file(AppFolders::settingsFolder() + QStringLiteral("log.txt"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Writes `bytes` to `relative` below `root`, folders made as needed.
    static QString writeFile(const QString &root, const QString &relative, const QByteArray &bytes)
    {
        return TestFiles::writeFile(root + QLatin1Char('/') + relative, bytes);
    }

    // Creates the window with `parameters` as its command line, shows it and
    // lets the start-up run.
    Tfrm_Main &start(const QStringList &parameters = {})
    {
        showWith(parameters);
        EXPECT_TRUE(startedUp());
        return *window;
    }

    // Waits until the make job (if any) has ended.
    bool jobEnded(int ms = 120000)
    {
        return QTest::qWaitFor([this] { return !window || !window->MakeRoad->JobRunning(); }, ms);
    }


    QString log() const { return window ? window->mem_MainLog->toPlainText() : QString(); }

    QTemporaryDir target;
};
