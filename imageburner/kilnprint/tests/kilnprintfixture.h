#pragma once
// An image burner window against a virtual recorder "E" in a private drive
// folder, in a clean program and settings folder, with helpers to start it
// with a command line, wait for its close and make images.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "common/drives/tests/programwindowtest.h"

#include <cstdlib>

#include "common/drives/tests/drivedialogscript.h"
#include "engine/component/tfoxburnersdk.h"
#include "engine/devices/faultplan.h"
#include "engine/devices/mediumstate.h"
#include "engine/devices/virtualdrivestore.h"
#include "engine/devices/virtualrecorder.h"
#include "imageburner/kilnprint/commandline.h"
#include "imageburner/kilnprint/tfrm_main.h"
#include "imageburner/timageroad.h"
#include "platform/appfolders.h"
#include "tests/support/runtool.h"
#include "tests/support/testfiles.h"

class KilnprintTest : public ProgramWindowTest<Tfrm_Main>
{
protected:
    void SetUp() override
    {
        ProgramWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(recorder().insertMedium(corvanth::engine::MediumState::blank(5)).ok()); // DVD-R
        // Sleep off: a test never asks the desktop to stay awake.
        writeSettings("[Corvanth]\nSleep=0\nEject=0\nSaveLog=1\n");
    }

    bool JobRunning() const override { return window->ImageRoad->JobRunning(); }

    static QString logFile()
    {
        QFile f(AppFolders::settingsFolder() + QStringLiteral("log.txt"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    static QByteArray readAll(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // An ISO image of two files made by xorriso.
    QString makeIso(const QString &name = QStringLiteral("disc.iso"))
    {
        TestFiles::makeFile(source.filePath(QStringLiteral("tree/a.txt")), 5000, 'a');
        TestFiles::makeFile(source.filePath(QStringLiteral("tree/sub/b.bin")), 90001, 'b');
        const QString iso = source.filePath(name);
        RunTool(QStringLiteral("xorriso"), {QStringLiteral("-as"), QStringLiteral("mkisofs"), QStringLiteral("-R"),
                                            QStringLiteral("-J"), QStringLiteral("-o"), iso,
                                            source.filePath(QStringLiteral("tree"))});
        EXPECT_TRUE(QFileInfo(iso).size() > 0);
        return iso;
    }

    // An image of `size` bytes of one letter that names an ISO 9660 volume
    // of its own size where readers look for one, but holds no folders.
    QString makeBareIso(const QString &name, qint64 size)
    {
        const QString iso = source.filePath(name);
        QByteArray bytes(size, 'b');
        bytes.replace(16 * 2048, 7, QByteArray("\x01" "CD001\x01", 7));
        const quint32 sectors = quint32(size / 2048);
        for (int i = 0; i < 4; ++i) {
            bytes[16 * 2048 + 80 + i] = char(sectors >> (8 * i));
            bytes[16 * 2048 + 87 - i] = char(sectors >> (8 * i));
        }
        QFile f(iso);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return iso;
    }

    // A 6 MiB image and a recorder that writes it at `kbps`: a burn that can
    // be caught in the middle.
    QString slowBurnImage(int kbps)
    {
        corvanth::engine::FaultPlan f;
        f.writeRateKBps = kbps;
        EXPECT_TRUE(recorder().setFaults(f).ok());
        return makeBareIso(QStringLiteral("big.iso"), 6 << 20);
    }

    Tfrm_Main &start(const QStringList &parameters) { return showWith(parameters); }

    // Waits until the start-up has run (the drive list is filled).
    void waitForStartUp()
    {
        EXPECT_TRUE(startedUp(1) && window);
    }

};
