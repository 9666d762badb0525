// The start of one copy's job and the engine's events while it burns.
#include "datacompiler/burnroad/tburnroad.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QTime>
#include <QTimer>
#include <QTreeWidget>

#include "engine/component/tfoxburnersdk.h"
#include "common/drives/tworkerthread.h"
#include "common/jobdisplay/jobdisplay.h"
#include "common/jobdisplay/speedformat.h"
#include "common/lang/language.h"
#include "common/mainwindow/mainwindowbase.h"
#include "common/settings/colorvalue.h"
#include "common/taskprogress/tsystemcritical.h"
#include "common/taskprogress/twin7taskprogressbar.h"
#include "datacompiler/burnroad/burntexts.h"
#include "datacompiler/engineoptions/engineoptions.h"

namespace {

QString Text(const QString *text)
{
    return text ? *text : QString();
}

// "\A\B\name" -> "\A\B\"; "name" -> "".
QString FolderPart(const QString &path)
{
    const int cut = path.lastIndexOf(QLatin1Char('\\'));
    return cut < 0 ? QString() : path.left(cut + 1);
}

QString NamePart(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('\\')) + 1);
}

} // namespace

void TBurnRoad::StartProcess()
{
    Busy busy(*this);
    TFoxBurnerSDK *sdk = Burner();
    if (!sdk)
        return;
    const bool boot = f.CompilationType == QStringLiteral("BOOT");
    const int fsIndex = f.cb_FS->currentIndex();
    if (boot)
        sdk->SetProjectType(ptData);
    else if (fsIndex == 0)
        sdk->SetProjectType(ptUDFDVD);
    else if (fsIndex == 1)
        sdk->SetProjectType(ptData);
    else if (fsIndex == 2)
        sdk->SetProjectType(ptISOUDF);

    f.bool_CancelPrepare = false;
    m_userAborted = false;
    if (f.prg_Win7) {
        f.prg_Win7->setProgress(0);
        f.prg_Win7->setVisible(false);
    }
    // Checked by the Burn command before the disc was read; the fields
    // cannot change while the job runs.
    EngineOptions::ApplyOptions(f, *sdk, EngineOptions::DataDisc, &f);

    const QString fsText = BurnTexts::FileSystemText(fsIndex, f.cb_FS->currentText(), sdk->UDFOptions().Version,
                                                     sdk->ISOInfo().Level,
                                                     sdk->Options().Switches.testFlag(osJolietFileSystem));
    // The first copy of a job opens the log with its header.
    if (LogLineCount() == 0) {
        AddLine(f.windowTitle(), ColorValue::Black);
        AddLine(f.cb_Drive->currentText(), ColorValue::Black);
        AddLine(f.DiscType() + QStringLiteral(", ") + fsText + QStringLiteral(", ")
                    + QString::number(sdk->BurnSpeed()) + QLatin1Char(' ') + f.str_KBS,
                ColorValue::Black);
    }

    f.str_SpeedText = sdk->SpeedToText(sdk->BurnSpeed());
    if (f.prg_Win7) {
        f.prg_Win7->setStyle(tbpsNormal);
        f.prg_Win7->setVisible(true);
    }
    int_ElapsedSeconds = 0;
    f.tmr_Elapsed->start();

    AddLine(QString(), ColorValue::Black);
    AddLine(Text(m_parts.str_Disc) + QStringLiteral(" #") + QString::number(f.int_Copy + 1) + QLatin1Char(' ')
                + f.str_OF + QLatin1Char(' ') + QString::number(f.Settings.int_Copies),
            ColorValue::Black);
    SetLastLineBold(true);
    AddTimedLine(GetLangString("v8.0", "ApplySettings", "Applying settings"), ColorValue::Black);
    // A new line takes the look of the one before it.
    SetLastLineBold(false);
    QApplication::processEvents();

    f.bool_Burning = true;
    f.bool_Finalizing = false;
    sdk->ClearAll();

    if (SuccessImport) {
        AddTimedLine(GetLangString("Captions2", "LoadSession", "Loading session"), ColorValue::Black);
        QApplication::processEvents();
        // Burning without the earlier session would leave its files behind
        // on the new one, so a failed re-import ends the job here.
        if (!m_parts.ReimportSession || !m_parts.ReimportSession()) {
            const QString failed = GetLangString("v3.0", "PrepareFailed", "Prepare process failed");
            EndCopyAfterPrepare(failed + QStringLiteral(" (")
                                    + GetLangString("v4.1", "Session",
                                           "The file system of the disc is not compatible with current compilation.")
                                    + QLatin1Char(')'),
                                failed);
            return;
        }
        for (int i = 0; f.lw_ToDo && i < f.lw_ToDo->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *entry = f.lw_ToDo->topLevelItem(i);
            const QString path = entry->text(0);
            const QString operation = entry->text(1);
            const QString second = entry->text(2);
            if (operation == QStringLiteral("df"))
                sdk->RemoveFile(NamePart(second), FolderPart(path));
            if (operation == QStringLiteral("dd"))
                sdk->RemoveDir(path);
            if (operation == QStringLiteral("rf"))
                sdk->RenameFile(path, second);
            if (operation == QStringLiteral("rd"))
                sdk->RenameDir(path, second);
            // An edit left undone would burn the disc's item as it was
            // (a removed file still there), so it ends the job.
            if (sdk->LastError() != 0) {
                const QString failed = GetLangString("v3.0", "PrepareFailed", "Prepare process failed");
                EndCopyAfterPrepare(failed + QStringLiteral(" (")
                                        + BurnTexts::PrepareFailureReason(sdk->LastError(), sdk->LastErrorText())
                                        + QLatin1Char(')'),
                                    failed);
                return;
            }
        }
    }

    QApplication::processEvents();
    if (m_parts.RunPrepare)
        m_parts.RunPrepare(true);
    QApplication::processEvents();

    const QString failed = GetLangString("v3.0", "PrepareFailed", "Prepare process failed");
    if (f.bool_CancelPrepare) {
        const QString cancelled = GetLangString("Captions4", "Cancelled", "Operation cancelled by user");
        EndCopyAfterPrepare(cancelled, cancelled);
        return;
    }
    if (f.int_PrepareErrors >= 1) {
        EndCopyAfterPrepare(failed, failed);
        return;
    }
    if (sdk->LastError() != 0) {
        EndCopyAfterPrepare(failed + QStringLiteral(" (")
                            + BurnTexts::PrepareFailureReason(sdk->LastError(), sdk->LastErrorText())
                                + QLatin1Char(')'),
                            failed);
        return;
    }

    f.dbl_ImageSize = 0;
    f.dbl_BytesWritten = 0;
    f.sng_Percent = 0;
    f.sng_DeviceBuffer = 0;
    f.tmr_Progress->start();
    if (f.Settings.bool_Sleep) {
        AddTimedLine(GetLangString("v10.5", "NoSleep", "Anti-sleep mode activated"), ColorValue::Black);
        SystemCritical.setIsCritical(true);
    }
    if (f.Settings.OPC)
        AddTimedLine(GetLangString("v17.7", "OPCActive", "OPC activated"), ColorValue::Black);
    if (m_parts.chk_Verify)
        m_parts.chk_Verify->setChecked(f.Settings.Verify);
    if (f.btn_Cancel->isEnabled())
        f.btn_Cancel->setFocus();
    QApplication::processEvents();

    // The previous copy's worker returns right after its burn-done event;
    // nothing it waits for is left, so joining it cannot block.
    f.thr_Burn->Wait();
    f.thr_Burn->Start();
}

void TBurnRoad::EndCopyAfterPrepare(const QString &line, const QString &action)
{
    f.tmr_Elapsed->stop();
    f.tmr_Main->stop();
    f.tmr_Progress->stop();
    AddTimedLine(line, ColorValue::Red);
    f.pnl_Action->setText(action);
    f.int_Copy = f.Settings.int_Copies;
    FinishProcess();
}

void TBurnRoad::sdk_BurnerProcess(float Percent, float DeviceBuffer, double BytesWritten, double ImageSize)
{
    f.dbl_ImageSize = ImageSize;
    f.dbl_BytesWritten = BytesWritten;
    if (f.bool_Burning && !bool_BurnStarted) {
        bool_BurnStarted = true;
        try {
            AddTimedLine(QString::number(f.int_TotalFiles) + QLatin1Char(' ') + Text(m_parts.str_Files1)
                             + QStringLiteral(" (")
                             + BurnTexts::ImageSizeText(ImageSize, Text(m_parts.str_MB), Text(m_parts.str_GB))
                             + QLatin1Char(')'),
                         ColorValue::Black);
            f.int_SpeedTicks = 0;
            f.dbl_ImageSize = 0;
            f.dbl_BytesWritten = 0;
            f.tmr_Main->start();
            f.lbl_Written->show();
            AddTimedLine(Text(m_parts.str_BurnStart), ColorValue::Black);
            QApplication::processEvents();
        } catch (const std::exception &) {
            QApplication::processEvents();
        }
        return;
    }
    if (f.bool_Burning && !f.bool_Finalizing) {
        f.sng_Percent = Percent;
        f.sng_DeviceBuffer = DeviceBuffer;
    }
}

void TBurnRoad::sdk_BurnerCompareFilesForArrangement(const TFileEntry &File1, const TFileEntry &File2,
                                                     bool &ShouldFirstFileGoBeforeSecond)
{
    ShouldFirstFileGoBeforeSecond = File1.UserParam > File2.UserParam;
}

void TBurnRoad::sdk_BurnerBurnDone(const QString &Error)
{
    if (!f.bool_Burning)
        return;
    f.bool_Burning = false;
    // Without a finalize event (a failed or aborted burn) the progress
    // timers would go on painting the last percentage over the outcome.
    f.tmr_Main->stop();
    f.tmr_Progress->stop();
    f.tmr_100->start();
    if (f.prg_Win7)
        f.prg_Win7->setProgress(100);
    if (m_parts.chk_Verify)
        f.Settings.Verify = m_parts.chk_Verify->isChecked();
    QApplication::processEvents();

    if (!Error.isEmpty()) {
        bool_JobFailed = true;
        f.int_Copy = f.Settings.int_Copies;
        if (f.prg_Win7)
            f.prg_Win7->setStyle(tbpsError);
        if (m_userAborted) {
            const QString cancelled = GetLangString("Captions4", "Cancelled", "Operation cancelled by user");
            AddTimedLine(cancelled, ColorValue::Red);
            f.pnl_Action->setText(cancelled);
        } else {
            AddTimedLine(GetLangString("Messages", "BurnFailed", "Burn process failed") + QStringLiteral(" (") + Error
                             + QLatin1Char(')'),
                         ColorValue::Red);
            f.pnl_Action->setText(GetLangString("Messages", "Failed", "Process failed"));
        }
        QApplication::beep();
    } else {
        bool_JobFailed = false;
        f.pnl_Action->setText(GetLangString("Messages", "Success", "Process completed successfully"));
        AddTimedLine(GetLangString("Messages", "BurnSuccess", "Burn process completed successfully"), ColorValue::Green);
        QApplication::beep();
    }
    m_userAborted = false;
    QApplication::processEvents();
    if (f.Settings.Verify && !bool_JobFailed && m_parts.tmr_Verify) {
        m_parts.tmr_Verify->setSingleShot(true);
        m_parts.tmr_Verify->start();
    } else {
        f.tmr_WriteDone->start();
    }
}

void TBurnRoad::tmr_ElapsedTimer()
{
    ++int_ElapsedSeconds;
    f.lbl_TimeElapsedValue->setText(SpeedFormat::ClockText(int_ElapsedSeconds));
}
