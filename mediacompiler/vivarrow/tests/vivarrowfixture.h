#pragma once
// A media disc window in a clean world (ProgramWindowTest), with helpers to
// start it with a compilation type, add files, burn and read what was
// burned.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "common/drives/tests/drivedialogscript.h"
#include "common/drives/tests/programwindowtest.h"
#include "datacompiler/burnroad/tburnroad.h"
#include "engine/component/tfoxburnersdk.h"
#include "engine/devices/faultplan.h"
#include "engine/devices/mediumstate.h"
#include "engine/devices/virtualdrivestore.h"
#include "engine/devices/virtualrecorder.h"
#include "mediacompiler/videodvd/tfrm_dvd.h"
#include "mediacompiler/vivarrow/mediatypes.h"
#include "mediacompiler/vivarrow/tfrm_main.h"
#include "platform/appfolders.h"
#include "platform/uiseamscript.h"
#include "tests/support/runtool.h"
#include "tests/support/testfiles.h"

class VivarrowTest : public ProgramWindowTest<Tfrm_Main>
{
protected:
    void SetUp() override
    {
        ProgramWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        // Sleep off: a test never asks the desktop to stay awake.
        writeSettings("[Corvanth]\nSleep=0\nEject=0\nSaveLog=1\nConfirm=0\n");
        LetDriveDialogsRun();
    }

    bool JobRunning() const override { return window->BurnRoad->JobRunning(); }

    void insert(const corvanth::engine::MediumState &medium)
    {
        ASSERT_TRUE(recorder().insertMedium(medium).ok());
    }

    QString makeFile(const QString &relative, qint64 size, char fill = 'z')
    {
        return TestFiles::makeFile(source.filePath(relative), size, fill, TestFiles::Content::Pattern);
    }

    // Creates the window of the command line's `parameter`, shows it and
    // lets the start-up run. A video DVD's mode dialog is answered by
    // `mode`, by default with OK on the mode it offers first.
    Tfrm_Main &start(const QString &parameter, const std::function<void(Tfrm_DVD &)> &mode = {})
    {
        window = new Tfrm_Main;
        window->CompilationType = MediaTypes::CompilationTypeOf(parameter);
        if (MediaTypes::KindOf(window->CompilationType) == MediaTypes::Kind::Dvd)
            Seam::Script::answerDialog(QStringLiteral("frm_DVD"), [mode](QDialog &d) {
                auto &dvd = static_cast<Tfrm_DVD &>(d);
                if (mode)
                    mode(dvd);
                else
                    dvd.btn_OK->click();
            });
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        EXPECT_TRUE(startedUp());
        return *window;
    }

    // Adds `paths` to the compilation's current folder as a drop would.
    void add(const QStringList &paths)
    {
        Seam::Script::runDialog(QStringLiteral("frm_Adding"));
        window->drop_List->Files = paths;
        window->AddFiles(window->drop_List);
    }

    // The Burn command, then the wait for the whole job.
    void burn()
    {
        Seam::Script::runDialog(QStringLiteral("frm_Prepare"));
        QTest::mouseClick(window->btn_Burn, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !window->BurnRoad->JobRunning(); }, 120000));
    }

    // A 24 MiB MP3 disc burning at 3 MB/s, a few percent written: a job
    // caught in the middle of its write. `confirm` turns on the question to
    // save the compilation at close.
    Tfrm_Main &startSlowBurn(bool confirm = false)
    {
        insert(corvanth::engine::MediumState::blank(mtcDVD_R));
        makeFile(QStringLiteral("big.mp3"), 24 * 1024 * 1024);
        corvanth::engine::FaultPlan plan;
        plan.writeRateKBps = 3000;
        EXPECT_TRUE(recorder().setFaults(plan).ok());
        Tfrm_Main &w = start(QStringLiteral("mp3"));
        if (confirm)
            w.Settings.bool_Confirm = true;
        add({source.filePath(QStringLiteral("big.mp3"))});
        Seam::Script::runDialog(QStringLiteral("frm_Prepare"));
        QTest::mouseClick(w.btn_Burn, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.Job.sng_Percent >= 3; }, 30000));
        return w;
    }

    QString log() const { return window ? window->mem_MainLog->toPlainText() : QString(); }
    QString image() const { return QString::fromStdString(recorder().dataPath()); }
};
