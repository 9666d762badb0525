// The prepare dialog run modally as the burn road runs it: log lines in
// order, the engine's Prepare and its failure lines (145, 175), Cancel and
// the 100-error stop.
#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "common/mainwindow/mainwindowbase.h"
#include "common/engineoptions/engineoptions.h"
#include "common/prepare/tfrm_prepare.h"
#include "engine/devices/deviceerrors.h"
#include "engine/devices/mediumstate.h"
#include "engine/devices/virtualdrivestore.h"
#include "engine/devices/virtualrecorder.h"
#include "platform/uiseam.h"
#include "platform/uiseamscript.h"
#include "preparefixture.h"

namespace {

class Window : public TMainWindowBase
{
public:
    void StartUp() override {}
    QStringList lines;
    void AddToLog(const QString &Line, quint32 Color) override
    {
        lines << Line + QStringLiteral(" |") + QString::number(Color, 16);
        TMainWindowBase::AddToLog(Line, Color);
    }
};

class PrepareDialogTest : public PrepareFixture
{
protected:
    void SetUp() override
    {
        PrepareFixture::SetUp();
        w.cb_FS->setCurrentIndex(0);
        w.CompilationType = QStringLiteral("DATA");
        w.Settings.int_Date = 0;
    }

    // Runs the dialog to its end; `act` runs once it is shown.
    void run(bool addData = true, std::function<void(Tfrm_Prepare &)> act = {})
    {
        w.Job.bool_CancelPrepare = false;
        Seam::Script::runDialog(QStringLiteral("frm_Prepare"), [act](QDialog &d) {
            if (act)
                act(static_cast<Tfrm_Prepare &>(d));
        });
        Tfrm_Prepare dialog(w, sdk, doc.root());
        dialog.b_AddData = addData;
        EXPECT_EQ(Seam::execDialog(&dialog), QDialog::Accepted);
        EXPECT_FALSE(dialog.b_AddData);
        EXPECT_FALSE(dialog.tmr_Refresh->isActive());
        panel = dialog.pnl_Scan->text();
    }

    QString panel;

    QString logText() const { return w.lines.join(QLatin1Char('\n')); }

    Window w;
};

TEST_F(PrepareDialogTest, WalksThenPreparesAndLogsInOrder)
{
    const QString src = source(QStringLiteral("a.txt"));
    file(doc.root(), QStringLiteral("a.txt"), src);
    file(folder(doc.root(), QStringLiteral("dir")), QStringLiteral("b.txt"), src);
    w.Totals.int_TotalFiles = 2;
    run();
    EXPECT_EQ(w.Job.int_PrepareErrors, 0);
    EXPECT_FALSE(w.Job.bool_CancelPrepare);
    EXPECT_EQ(sdk.LastError(), 0) << sdk.LastErrorText().toStdString();
    ASSERT_EQ(w.lines.size(), 2);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\[.+\\] Checking files \\|0$")).match(w.lines[0]).hasMatch())
        << w.lines[0].toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\[.+\\] Preparing compilation \\|0$")).match(w.lines[1]).hasMatch());
    EXPECT_EQ(names(QStringLiteral("\\dir")), QStringList{QStringLiteral("b.txt")});
    EXPECT_EQ(panel, QStringLiteral("Preparing compilation..."));
    // The log control got them too, on this thread.
    EXPECT_TRUE(w.mem_MainLog->toPlainText().contains(QStringLiteral("Preparing compilation")));
}

TEST_F(PrepareDialogTest, EmptyCompilationStillPrepares)
{
    run();
    EXPECT_EQ(w.Job.int_PrepareErrors, 0);
    EXPECT_TRUE(logText().contains(QStringLiteral("Preparing compilation")));
}

TEST_F(PrepareDialogTest, PrepareOnlyWithoutWalk)
{
    file(doc.root(), QStringLiteral("a.txt"), source(QStringLiteral("a.txt")));
    run(false);
    EXPECT_FALSE(logText().contains(QStringLiteral("Checking files")));
    EXPECT_TRUE(logText().contains(QStringLiteral("Preparing compilation")));
    EXPECT_TRUE(names(QStringLiteral("\\")).isEmpty());
}

TEST_F(PrepareDialogTest, CancelStopsTheWalkAndSkipsPrepare)
{
    const QString src = source(QStringLiteral("a.txt"));
    for (int i = 0; i < 50; ++i)
        file(doc.root(), QStringLiteral("f%1.txt").arg(i), src);
    w.Totals.int_TotalFiles = 50;
    run(true, [](Tfrm_Prepare &d) {
        QTest::mouseClick(d.btn_Cancel, Qt::LeftButton);
        EXPECT_FALSE(d.btn_Cancel->isEnabled());
        QTest::keyClick(&d, Qt::Key_Escape); // Escape is Cancel too; the dialog waits for its worker
        EXPECT_TRUE(d.isVisible());
    });
    EXPECT_TRUE(w.Job.bool_CancelPrepare);
    EXPECT_EQ(w.Job.int_PrepareErrors, 0);
    EXPECT_EQ(panel, QStringLiteral("Checking files... 0 of 50"));
    EXPECT_FALSE(logText().contains(QStringLiteral("Preparing compilation")));
    EXPECT_TRUE(names(QStringLiteral("\\")).isEmpty());
}

// Cancel reaches the engine's Prepare as well: with an arrangement
// comparison slow enough to make the sort take seconds, the dialog ends
// right after Cancel, and a cancel is no error.
TEST_F(PrepareDialogTest, CancelDuringTheEnginesPrepareStopsIt)
{
    const int files = 1500;
    const QString src = source(QStringLiteral("a.txt"));
    for (int i = 0; i < files; ++i)
        file(doc.root(), QStringLiteral("f%1.txt").arg(i), src);
    w.Totals.int_TotalFiles = files;
    std::atomic<int> comparisons{0};
    sdk.SetOnCompareFilesForArrangement([&](QObject *, const TFileEntry &, const TFileEntry &, bool &first) {
        ++comparisons;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        first = false;
    });
    QElapsedTimer sinceCancel;
    run(true, [&](Tfrm_Prepare &d) {
        auto *poll = new QTimer(&d);
        QObject::connect(poll, &QTimer::timeout, &d, [&d, poll, &sinceCancel, &comparisons] {
            if (comparisons < 50)
                return; // the walk has not handed over yet
            poll->stop();
            sinceCancel.start();
            QTest::mouseClick(d.btn_Cancel, Qt::LeftButton);
        });
        poll->start(5);
    });
    ASSERT_TRUE(sinceCancel.isValid());
    // The comparisons tell how far the sort went on after Cancel; the time
    // only allows for a loaded machine.
    EXPECT_LT(sinceCancel.elapsed(), 10000);
    // The whole sort of 1500 files takes over 10,000 comparisons.
    EXPECT_LT(comparisons, 2000);
    EXPECT_TRUE(w.Job.bool_CancelPrepare);
    EXPECT_EQ(w.Job.int_PrepareErrors, 0);
    EXPECT_EQ(sdk.LastError(), corvanth::engine::derr::Aborted);
    EXPECT_TRUE(logText().contains(QStringLiteral("Preparing compilation")));
}

TEST_F(PrepareDialogTest, HundredAndOneErrorsStopWithoutPrepare)
{
    for (int i = 0; i < 120; ++i)
        file(doc.root(), QStringLiteral("f%1.txt").arg(i), dir.filePath(QStringLiteral("missing%1").arg(i)));
    run();
    EXPECT_EQ(w.Job.int_PrepareErrors, 101);
    EXPECT_EQ(w.lines.filter(QStringLiteral("Cannot add file")).size(), 101);
    EXPECT_FALSE(logText().contains(QStringLiteral("Preparing compilation")));
}

TEST_F(PrepareDialogTest, FileTooBigForIsoGives175)
{
    file(doc.root(), QStringLiteral("huge.bin"), source(QStringLiteral("huge.bin"), 5LL * 1024 * 1024 * 1024));
    w.cb_FS->setCurrentIndex(1);
    w.Settings.AutoISO = false;
    w.Settings.FileLength = 1;
    sdk.SetProjectType(ptData);
    ASSERT_TRUE(EngineOptions::ApplyOptions(w, sdk, EngineOptions::DataDisc, &w));
    run();
    // The engine's refusal is left for the job road to explain.
    EXPECT_EQ(sdk.LastError(), 175);
    EXPECT_EQ(w.Job.int_PrepareErrors, 0);
    EXPECT_TRUE(w.lines.last().contains(QStringLiteral("Preparing compilation"))) << w.lines.last().toStdString();
    EXPECT_TRUE(w.lines.first().contains(QStringLiteral("Checking files")));
}

TEST_F(PrepareDialogTest, CompilationBiggerThanTheDiscGives145)
{
    // A blank CD in the virtual recorder, and more than 700 MB to write.
    using namespace corvanth::engine;
    sdk.SetActive(false);
    sdk.SetEnableImageDevice(false);
    sdk.SetActive(true);
    ASSERT_GE(sdk.DeviceCount(), 1);
    sdk.SetBurnDevice(1);
    VirtualDriveStore store;
    const QString letter = sdk.Devices(1).left(1);
    ASSERT_FALSE(letter.isEmpty());
    file(doc.root(), QStringLiteral("big.bin"), source(QStringLiteral("big.bin"), 900LL * 1024 * 1024));
    w.cb_FS->setCurrentIndex(0);
    sdk.SetProjectType(ptUDFDVD);
    // The default recorder holds a blank DVD-R; 900 MB fit there, so the
    // medium is swapped for a CD-R through the recorder tool's own class.
    MediumState cd = MediumState::blank(mtcCD_R);
    VirtualRecorder recorder(store.driveDir(letter.toLatin1().at(0)));
    ASSERT_TRUE(recorder.insertMedium(cd));
    run();
    EXPECT_EQ(sdk.LastError(), 145) << sdk.LastErrorText().toStdString();
    EXPECT_TRUE(w.lines.last().contains(QStringLiteral("Preparing compilation"))) << w.lines.last().toStdString();
    EXPECT_EQ(w.Job.int_PrepareErrors, 0);
}

TEST_F(PrepareDialogTest, VariantWithoutCancelRunsToTheEnd)
{
    const QString src = source(QStringLiteral("a.txt"));
    file(doc.root(), QStringLiteral("a.txt"), src);
    Seam::Script::runDialog(QStringLiteral("frm_Prepare"), [](QDialog &d) {
        auto &p = static_cast<Tfrm_Prepare &>(d);
        EXPECT_FALSE(p.pnl_Bottom->isVisible());
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    PrepareVariant variant;
    variant.cancellable = false;
    Tfrm_Prepare dialog(w, sdk, doc.root(), variant);
    dialog.b_AddData = true;
    EXPECT_EQ(Seam::execDialog(&dialog), QDialog::Accepted);
    EXPECT_FALSE(w.Job.bool_CancelPrepare);
    EXPECT_EQ(names(QStringLiteral("\\")), QStringList{QStringLiteral("a.txt")});
    EXPECT_TRUE(logText().contains(QStringLiteral("Preparing compilation")));
}

} // namespace
