// One make job from its start to its end: options and log header, the
// Prepare dialog, the worker's progress and burn-done events, and the end
// with the image's size, the log file, shutdown or exit.
#include "isocompiler/tmakeroad.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "common/drives/tworkerthread.h"
#include "common/jobdisplay/jobdisplay.h"
#include "common/jobdisplay/speedformat.h"
#include "common/lang/language.h"
#include "common/settings/colorvalue.h"
#include "common/taskprogress/tsystemcritical.h"
#include "common/taskprogress/twin7taskprogressbar.h"
#include "datacompiler/burnroad/burntexts.h"
#include "datacompiler/prepare/tfrm_prepare.h"
#include "datacompiler/sizemeter/sizetext.h"
#include "engine/component/tfoxburnersdk.h"
#include "isocompiler/imagespace.h"
#include "isocompiler/tfrm_main.h"
#include "platform/systemactions.h"
#include "platform/uiseam.h"

namespace {

// Section and key are Latin-1, while the fallback is UTF-8, so non-ASCII fallback texts keep their
// characters.
QString LangText(const char *section, const char *key, const char *fallback)
{
    return GetLangString(QString::fromLatin1(section), QString::fromLatin1(key), QString::fromUtf8(fallback));
}

} // namespace

// The steps run in this order: project type, options, log header, counters and timers reset, the
// modal Prepare dialog, then the worker thread. Each refusal before the worker starts ends the job
// here with its own log line.
void TMakeRoad::StartProcess()
{
    TFoxBurnerSDK &sdk = *f.sdk_Burner;
    f.bool_CancelPrepare = false;
    bool_BurnStarted = false;

    const int fsIndex = f.cb_FS->currentIndex();
    // A boot compilation is always a plain data project, whatever the hidden file system box
    // holds. Index 1 is also plain data, 0 is UDF for DVD, and any other index is ISO plus UDF.
    if (f.CompilationType == QStringLiteral("BOOT") || fsIndex == 1)
        sdk.SetProjectType(ptData);
    else if (fsIndex == 0)
        sdk.SetProjectType(ptUDFDVD);
    else
        sdk.SetProjectType(ptISOUDF);
    // The project type must be set first, because options are applied to it. A refusal here only
    // returns to the compilation, without FinishProcess, so no footer is written.
    if (!f.ApplyOptions()) {
        // Nothing has started: back to the compilation.
        m_running = false;
        f.SwitchToProjectView();
        return;
    }

    f.AddToLog(f.windowTitle(), ColorValue::Black);
    f.AddToLog(ImageFile, ColorValue::Black);
    f.AddToLog(BurnTexts::FileSystemText(fsIndex, f.cb_FS->currentText(), sdk.UDFOptions().Version,
                                         sdk.ISOInfo().Level, sdk.Options().Switches.testFlag(osJolietFileSystem)),
               ColorValue::Black);
    f.AddToLog(QString(), ColorValue::Black);

    if (f.prg_Win7) {
        f.prg_Win7->setStyle(tbpsNormal);
        f.prg_Win7->setVisible(true);
    }
    // Zeroes the previous job's figures so its progress and time never show at the start of this
    // one.
    int_ElapsedSeconds = 0;
    f.lbl_TimeElapsedValue->setText(QStringLiteral("00:00:00"));
    f.dbl_ImageSize = 0;
    f.dbl_BytesWritten = 0;
    f.sng_Percent = 0;
    f.sng_DeviceBuffer = 0;
    f.int_SpeedTicks = 0;
    f.int_PrepareErrors = 0;
    f.tmr_Elapsed->start();
    f.tmr_Main->start();
    f.tmr_Progress->start();
    AddTimedLine(LangText("v8.0", "ApplySettings", "Applying settings"), ColorValue::Black);
    QApplication::processEvents();

    {
        // The dialog is scoped so that it is destroyed before its outcome is read below.
        Tfrm_Prepare dialog(f, sdk, f.RootElement);
        dialog.b_AddData = true;
        Seam::execDialog(&dialog);
    }
    QApplication::processEvents();

    const QString failed = LangText("v3.0", "PrepareFailed", "Prepare process failed");
    // The user's cancel is checked before any engine error, so a cancelled Prepare is never
    // reported as a failure.
    if (f.bool_CancelPrepare) {
        const QString cancelled = LangText("Captions4", "Cancelled", "Operation cancelled by user");
        EndAfterPrepare(cancelled, cancelled);
        return;
    }
    // The engine's own failure comes first: the Prepare dialog counts it
    // among the errors too, and only its code tells the user what to change
    // (a file too big for ISO 9660, an image too big).
    if (sdk.LastError() != 0) {
        EndAfterPrepare(failed + QStringLiteral(" (") + BurnTexts::PrepareFailureReason(sdk.LastError(), sdk.LastErrorText())
                            + QLatin1Char(')'),
                        failed);
        return;
    }
    if (f.int_PrepareErrors > 0) {
        EndAfterPrepare(failed, failed);
        return;
    }

    // Both flags are set before the worker starts, so its burn-done event is accepted once.
    f.bool_Burning = true;
    m_waitingForDone = true;
    if (f.Settings.bool_Sleep) {
        AddTimedLine(LangText("v10.5", "NoSleep", "Anti-sleep mode activated"), ColorValue::Black);
        SystemCritical.setIsCritical(true);
    }
    if (f.btn_Cancel->isEnabled())
        f.btn_Cancel->setFocus();
    QApplication::processEvents();
    // The previous job's worker returned right after its burn-done event.
    f.thr_Burn->Wait();
    f.thr_Burn->Start();
}

void TMakeRoad::EndAfterPrepare(const QString &line, const QString &action)
{
    f.tmr_Elapsed->stop();
    f.tmr_Main->stop();
    f.tmr_Progress->stop();
    AddTimedLine(line, ColorValue::Red);
    f.pnl_Action->setText(action);
    FinishProcess();
}

// Every report updates the shared figures that the timers display. Only the first report after
// StartProcess writes the file count, image size and start message.
void TMakeRoad::sdk_BurnerProcess(float Percent, float DeviceBuffer, double BytesWritten, double ImageSize)
{
    f.dbl_ImageSize = ImageSize;
    f.dbl_BytesWritten = BytesWritten;
    f.sng_Percent = Percent;
    f.sng_DeviceBuffer = DeviceBuffer;
    if (bool_BurnStarted)
        return;
    bool_BurnStarted = true;
    try {
        AddTimedLine(QString::number(f.int_TotalFiles) + QLatin1Char(' ') + f.str_Files1 + QStringLiteral(" (")
                         + BurnTexts::ImageSizeText(ImageSize, f.str_MB, f.str_GB) + QLatin1Char(')'),
                     ColorValue::Black);
        AddTimedLine(f.str_BurnStart, ColorValue::Black);
    } catch (const std::exception &) {
    }
    QApplication::processEvents();
}

// The bars are set to 100 and the result line is written red or green. FinishProcess runs later
// from tmr_WriteDone's single shot rather than here.
void TMakeRoad::sdk_BurnerBurnDone(const QString &Error)
{
    // Exactly one end per job, whatever the engine reports after it.
    if (!m_waitingForDone)
        return;
    m_waitingForDone = false;
    f.sng_Percent = 100;
    f.tmr_Main->stop();
    f.tmr_Progress->stop();
    f.prg_Disc->setValue(100);
    if (f.prg_Win7)
        f.prg_Win7->setProgress(100);
    f.lbl_TimeRemainingValue->setText(QStringLiteral("..."));
    f.lbl_Written->clear();
    QApplication::processEvents();
    f.tmr_Elapsed->stop();
    QApplication::processEvents();

    if (!Error.isEmpty()) {
        if (f.prg_Win7)
            f.prg_Win7->setStyle(tbpsError);
        AddTimedLine(LangText("v3.0", "WriteFailed", "Build process failed") + QStringLiteral(" (") + Error
                         + QLatin1Char(')'),
                     ColorValue::Red);
        f.pnl_Action->setText(LangText("Messages", "Failed", "Process failed"));
    } else {
        f.pnl_Action->setText(LangText("Messages", "Success", "Process completed successfully"));
        QApplication::processEvents();
        AddTimedLine(LangText("v3.0", "WriteProcess", "Build process completed successfully"), ColorValue::Green);
    }
    QApplication::beep();
    QApplication::processEvents();
    f.tmr_WriteDone->setSingleShot(true);
    f.tmr_WriteDone->start();
}

// Counts timer ticks since StartProcess reset the count to 0, and shows them as a clock.
void TMakeRoad::tmr_ElapsedTimer()
{
    ++int_ElapsedSeconds;
    f.lbl_TimeElapsedValue->setText(SpeedFormat::ClockText(int_ElapsedSeconds));
}

// Stopping the timer first keeps it from calling FinishProcess a second time.
void TMakeRoad::tmr_WriteDoneTimer()
{
    f.tmr_WriteDone->stop();
    FinishProcess();
}

// This is reached both from EndAfterPrepare and after burn-done. It empties the engine's
// compilation, writes the size and time footer, and restores the Advance button.
void TMakeRoad::FinishProcess()
{
    f.bool_Burning = false;
    f.sdk_Burner->ClearAll();
    QApplication::processEvents();
    f.tmr_Elapsed->stop();
    f.tmr_100->setSingleShot(true);
    f.tmr_100->start();

    f.AddToLog(QString(), ColorValue::Black);
    f.AddToLog(LangText("Captions4", "ImageSize", "Image file size:") + QLatin1Char(' ')
                   + SizeText::grouped(double(ImageSpace::GetFileSize64(ImageFile)) / 1048576.0) + QLatin1Char(' ') + f.str_MB,
               ColorValue::Blue);
    f.AddToLog(f.str_TotalTime + QLatin1Char(' ') + f.lbl_TimeElapsedValue->text(), ColorValue::Blue);

    f.btn_Cancel->setEnabled(false);
    ResetProgress();
    f.pnl_Options->hide();
    f.btn_Cancel->hide();
    f.btn_Advance->show();
    f.btn_Advance->setFocus();
    if (f.Settings.bool_Sleep)
        SystemCritical.setIsCritical(false);
    if (f.Settings.bool_SaveLog)
        SaveLogFile();
    m_running = false;

    // Shutdown takes precedence over the "-X" switch, which takes precedence over a pending close
    // request. The first two save the log even when log saving is off, and m_closeRequested is
    // always cleared afterwards.
    if (f.chk_ShutDown->isChecked()) {
        SaveLogFile();
        ShutdownWindows(EWX_SHUTDOWN | EWX_FORCE);
        CloseWhenIdle();
    } else if (f.ParamExit == QStringLiteral("-X")) {
        SaveLogFile();
        CloseWhenIdle();
    } else if (m_closeRequested) {
        CloseWhenIdle();
    }
    m_closeRequested = false;
}
