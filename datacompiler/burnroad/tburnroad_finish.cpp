// The end of one copy: footer, drive release, log file, and the next copy,
// the shutdown or the exit; then the way back to the compilation.
#include "datacompiler/burnroad/tburnroad.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include "engine/component/tfoxburnersdk.h"
#include "common/jobdisplay/jobdisplay.h"
#include "common/lang/language.h"
#include "common/mainwindow/mainwindowbase.h"
#include "common/settings/colorvalue.h"
#include "common/taskprogress/tsystemcritical.h"
#include "common/taskprogress/twin7taskprogressbar.h"
#include "platform/systemactions.h"

namespace {

// Passes a null label pointer as an empty string, so a missing text prints as nothing instead of
// being dereferenced.
QString Text(const QString *text)
{
    return text ? *text : QString();
}

} // namespace

// Stopping the timer first makes each start of it end exactly one copy; the read-back's end starts
// it again.
void TBurnRoad::tmr_WriteDoneTimer()
{
    f.tmr_WriteDone->stop();
    FinishProcess();
}

// The Busy guard is held for the whole end of the copy. The engine's project is cleared and the
// drive letter dismounted before anything is logged.
void TBurnRoad::FinishProcess()
{
    Busy busy(*this);
    TFoxBurnerSDK *sdk = Burner();
    if (sdk)
        sdk->ClearAll();
    QApplication::processEvents();
    DismountDrive(DriveLetter());
    f.tmr_Elapsed->stop();

    // Totals are added only when the log already holds more than seven lines.
    if (LogLineCount() > 7) {
        AddLine(QString(), ColorValue::Black);
        AddLine(Text(m_parts.str_TotalTime) + QLatin1Char(' ') + f.lbl_TimeElapsedValue->text(), ColorValue::Blue);
        AddLine(GetLangString(QStringLiteral("Strings"), QStringLiteral("AvSpeed"), QStringLiteral("Average write speed:"))
                    + QLatin1Char(' ') + f.str_SpeedText,
                ColorValue::Blue);
        AddLine(QString(), ColorValue::Black);
    }

    f.btn_Cancel->setEnabled(false);
    f.bool_Burning = false;
    bool_BurnStarted = false;
    ResetProgress();

    // A cancelled Prepare or a missing engine skips both the unlock and the eject.
    if (!f.bool_CancelPrepare && sdk) {
        QApplication::processEvents();
        sdk->UnlockDevice(DeviceNumber());
        if (f.Settings.Eject)
            sdk->EjectDevice(DeviceNumber());
    }

    QApplication::processEvents();
    if (f.Settings.bool_Sleep)
        SystemCritical.setIsCritical(false);
    // The log is saved after every copy, so the file always matches the log as it stands after the
    // latest copy.
    if (f.Settings.bool_SaveLog)
        SaveLogFile();

    f.pnl_Options->hide();
    f.btn_Cancel->hide();
    f.btn_Advance->show();
    f.btn_Advance->setFocus();

    // int_Copy counts finished copies. With two copies, the first end gives 1 < 2 and BeforeBurn
    // starts the next copy. The second gives 2, which falls through to the end-of-job branches.
    ++f.int_Copy;
    if (f.int_Copy < f.Settings.int_Copies) {
        BeforeBurn();
        return;
    }

    // The shutdown box is checked for null, since a window may not have one. Both exits save the
    // log again before the window closes.
    if (f.chk_ShutDown && f.chk_ShutDown->isChecked()) {
        SaveLogFile();
        ShutdownWindows(EWX_SHUTDOWN | EWX_FORCE);
        CloseWhenIdle();
    } else if (m_parts.ParamExit && *m_parts.ParamExit == QStringLiteral("-X")) {
        SaveLogFile();
        CloseWhenIdle();
    }
}

void TBurnRoad::btn_AdvanceClick()
{
    f.btn_Advance->hide();
    f.pnl_Options->show();
    SwitchToProjectView();
}

// Empties the log, so the next job starts a fresh one. The taskbar progress is also reset to zero
// and hidden.
void TBurnRoad::SwitchToProjectView()
{
    f.pnl_Process->hide();
    f.pnl_Project->show();
    f.setWindowTitle(f.str_SavedCaption);
    QApplication::processEvents();
    if (f.prg_Win7) {
        f.prg_Win7->setProgress(0);
        f.prg_Win7->setVisible(false);
    }
    f.EnableMenus(true);
    f.mem_MainLog->clear();
}
