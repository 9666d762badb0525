#pragma once
// The burn road on the smallest main window, burning to a virtual recorder
// in a private drive folder. The window plays the program's part: it owns
// the verify box, its timer and the disc-name box, and its compilation is
// the files of a source folder, handed to the engine by the Prepare dialog.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "common/drives/tfrm_insert.h"
#include "engine/component/tfoxburnersdk.h"
#include "common/mainwindow/mainwindowbase.h"
#include "common/taskprogress/twin7taskprogressbar.h"
#include "datacompiler/burnroad/tburnroad.h"
#include "datacompiler/document/compilationdocument.h"
#include "common/prepare/tfrm_prepare.h"
#include "engine/devices/discview.h"
#include "engine/devices/faultplan.h"
#include "engine/devices/mediumstate.h"
#include "engine/devices/virtualdrivestore.h"
#include "engine/devices/virtualrecorder.h"
#include "platform/appfolders.h"
#include "platform/uiseam.h"
#include "platform/uiseamscript.h"
#include "tests/support/runtool.h"
#include "tests/support/testfiles.h"

namespace roadtest {

using namespace corvanth::engine;

using ::RunTool;

class RoadWindow : public TMainWindowBase
{
public:
    RoadWindow()
    {
        sdk = sdk_Burner;
        chk_Verify = new QCheckBox(pnl_Options);
        chk_Verify->setObjectName(QStringLiteral("chk_Verify"));
        tmr_Verify = new QTimer(this);
        tmr_Verify->setObjectName(QStringLiteral("tmr_Verify"));
        tmr_Verify->setInterval(100);
        txt_DiscName = new QLineEdit(pnl_Project);
        txt_DiscName->setObjectName(QStringLiteral("txt_DiscName"));
        str_OF = QStringLiteral("of");
        str_KBS = QStringLiteral("KB/s");
        str_Written = QStringLiteral("MB written");
        str_Closing = QStringLiteral("Closing track");
        str_Cancelling = QStringLiteral("Cancelling");

        prg_Win7 = new TWin7TaskProgressBar(this);
        TBurnRoad::Parts parts = TBurnRoad::Parts::Of(*this);
        parts.RunPrepare = [this](bool, std::function<void()> done) { Prepare(std::move(done)); };
        parts.ReimportSession = [this] { return reimport ? reimport() : reimportResult; };
        road = new TBurnRoad(*this, parts);

        setWindowTitle(QStringLiteral("Data Disc - Corvanth"));
    }

    void StartUp() override {}
    // The program's close query: no phase of a job loses its window.
    void FormCloseQuery(bool &CanClose) override { CanClose = road->AllowClose(); }
    void FinishProcess() override { road->FinishProcess(); }
    void btn_CancelClick() override { road->Cancel(); }

    // The program's Prepare: the files of the source folder as the
    // compilation's root, walked by the real Prepare dialog, which then runs
    // the engine's Prepare; `done` once it has closed.
    void Prepare(std::function<void()> done)
    {
        ++prepareRuns;
        if (cancelPrepare) {
            Job.bool_CancelPrepare = true;
            done();
            return;
        }
        compilation.reset();
        const QDir dir(source);
        Totals.int_TotalFiles = 0;
        for (const QFileInfo &info : dir.entryInfoList(QDir::Files, QDir::Name)) {
            NewItem item;
            item.name = info.fileName();
            item.size = info.size();
            item.source = info.absoluteFilePath();
            ItemNode file = compilation.appendFile(compilation.root(), item);
            if (priorities.contains(info.fileName()))
                file.attribute("priority").set_value(std::to_string(priorities.value(info.fileName())).c_str());
            ++Totals.int_TotalFiles;
        }
        Tfrm_Prepare::Open(*this, *sdk, compilation.root(), true, {}, std::move(done));
    }

    CompilationDocument compilation;
    TFoxBurnerSDK *sdk = nullptr;
    TBurnRoad *road = nullptr;
    QCheckBox *chk_Verify = nullptr;
    QTimer *tmr_Verify = nullptr;
    QLineEdit *txt_DiscName = nullptr;
    QString str_Disc = QStringLiteral("Disc"), str_Files1 = QStringLiteral("files");
    QString str_MB = QStringLiteral("MB"), str_GB = QStringLiteral("GB");
    QString str_BurnStart = QStringLiteral("Burn process started"), str_TotalTime = QStringLiteral("Total time:");
    QString str_Verify = QStringLiteral("Verifying file:"), str_Checked = QStringLiteral("files checked");
    QString ParamExit;
    QString source;
    bool cancelPrepare = false;
    QHash<QString, int> priorities; // file name -> the item's priority
    bool reimportResult = false;
    std::function<bool()> reimport;
    int prepareRuns = 0;
};

class RoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        root = tmp.filePath(QStringLiteral("drives"));
        setenv("CORVANTH_VRECORDER_DIR", root.toLocal8Bit().constData(), 1);
        ASSERT_TRUE(VirtualDriveStore(root.toStdString()).ensureInitialized().ok());
        QDir(GetAppDataFolder() + QStringLiteral("/Corvanth")).removeRecursively();
        AppFolders::ensureSettingsFolder();
        QDir().mkpath(src());
    }

    void TearDown() override
    {
        if (w) {
            // Never leave a worker writing under a window that goes away.
            if (w->sdk)
                w->sdk->Abort();
            EXPECT_TRUE(QTest::qWaitFor([&] { return !w->road->JobRunning(); }, 20000));
            delete w;
        }
        unsetenv("CORVANTH_VRECORDER_DIR");
    }

    QString src() const { return tmp.filePath(QStringLiteral("src")); }

    VirtualRecorder recorder() const
    {
        return VirtualRecorder(VirtualDriveStore(root.toStdString()).driveDir('E'));
    }

    void insert(int typeCode)
    {
        ASSERT_TRUE(recorder().insertMedium(MediumState::blank(typeCode)).ok());
    }

    void faults(const FaultPlan &plan) { ASSERT_TRUE(recorder().setFaults(plan).ok()); }

    QString makeFile(const QString &name, qint64 size, char seed = 'a')
    {
        return TestFiles::makeFile(src() + QLatin1Char('/') + name, size, seed, TestFiles::Content::Pattern);
    }

    // A shown window with drive E selected and the engine active.
    RoadWindow &window()
    {
        w = new RoadWindow;
        w->source = src();
        w->sdk->SetActive(true);
        for (int i = 1; i <= w->sdk->DeviceCount(); ++i)
            w->cb_Drive->addItem(w->sdk->Devices(i));
        w->cb_Drive->setCurrentIndex(0);
        w->sdk->SetBurnDevice(1);
        w->cb_FS->setCurrentIndex(1);
        w->cb_Disc->addItems({QStringLiteral("CD 700MB"), QStringLiteral("DVD 4.7GB")});
        w->cb_Disc->setCurrentIndex(1);
        w->Settings.Eject = false;
        w->Settings.bool_SaveLog = true;
        w->Settings.bool_Sleep = false;
        // ISO 9660 level 3 with Joliet unless a test says otherwise.
        w->Settings.AutoISO = false;
        w->Settings.ISOFileSystem = 1;
        w->Settings.FileLength = 2;
        w->lw_Files->addTopLevelItem(new QTreeWidgetItem({QStringLiteral("item")}));
        // The Prepare dialog runs by itself, wherever a copy reaches it.
        Seam::Script::runDialogAlways(QStringLiteral("frm_Prepare"));
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        return *w;
    }

    // Waits until the job has ended (the Advance button shows).
    bool waitForEnd(int ms = 60000)
    {
        return QTest::qWaitFor([&] { return !w->road->JobRunning(); }, ms) && w->btn_Advance->isVisible();
    }

    // Answers the insert-disc dialog once it has opened the tray: `act`
    // swaps the disc and presses a button.
    void insertDialog(std::function<void(Tfrm_Insert &)> act)
    {
        Seam::Script::runDialog(QStringLiteral("frm_Insert"), [act](QDialog &d) {
            auto *insert = static_cast<Tfrm_Insert *>(&d);
            // The answer comes while the dialog is still being shown; its
            // start timer opens the tray a moment later.
            QTimer::singleShot(0, insert, [insert, act] {
                EXPECT_TRUE(QTest::qWaitFor([&] { return insert->btn_Cancel->isEnabled(); }, 30000));
                act(*insert);
            });
        });
    }

    // Starts two copies of one file, the disc ejected after each: the second
    // copy finds the tray open and meets the insert-disc dialog, which `act`
    // answers (`inserts`: with a disc, which is then read).
    void burnTwoCopies(RoadWindow &win, bool inserts, std::function<void(Tfrm_Insert &)> act)
    {
        makeFile(QStringLiteral("a.txt"), 70000);
        win.Settings.int_Copies = 2;
        win.Settings.Eject = true;
        Seam::Script::runDialog(QStringLiteral("frm_ReadDisc"));
        Seam::Script::runDialog(QStringLiteral("frm_ReadDisc"));
        insertDialog(std::move(act));
        if (inserts)
            Seam::Script::runDialog(QStringLiteral("frm_ReadDisc"));
        win.road->btn_BurnClick();
    }

    QString log() const { return w->mem_MainLog->toPlainText(); }

    // The heading, the caption and the taskbar button of a copy that did
    // not succeed all say `action`.
    void expectFailureShown(const QString &action) const
    {
        EXPECT_EQ(w->pnl_Action->text(), action);
        EXPECT_EQ(w->windowTitle(), action + QStringLiteral(" - Data Disc - Corvanth"));
        EXPECT_EQ(w->prg_Win7->Style(), tbpsError);
    }

    // What xorriso reports, after `commands`, on the medium in drive E.
    QString xorrisoOnDisc(const QStringList &commands) const
    {
        return RunTool(QStringLiteral("xorriso"),
                       QStringList{QStringLiteral("-indev"),
                                   QStringLiteral("stdio:") + QString::fromStdString(recorder().dataPath())}
                           + commands);
    }

    static QString readFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QTemporaryDir tmp;
    QString root;
    QPointer<RoadWindow> w;
};

} // namespace roadtest
