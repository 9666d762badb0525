/*
 * Free functions that refresh the main window's process panel from its job fields (sng_Percent,
 * sng_DeviceBuffer, dbl_BytesWritten, dbl_ImageSize) and handle the engine's finalize and erase
 * events and the Cancel button. The progress timer drives UpdateProgress and the one-second timer
 * drives tmr_MainTimer. CompleteProgress and sdk_BurnerFinalize stop both timers and leave the
 * panel in its end state. sdk_BurnerFinalize also starts tmr_100, which sets the final caption
 * once. The bool_Finalizing flag that the finalize handler sets keeps the caption at 100% in every
 * later UpdateProgress.
 */
#include "common/jobdisplay/jobprogress.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTime>
#include <QTimer>

#include "common/drives/burneraccess.h"
#include "common/drives/tfrm_erase.h"
#include "common/jobdisplay/speedformat.h"
#include "common/lang/language.h"
#include "common/mainwindow/mainwindowbase.h"
#include "common/progresswheel/tprogresswheel.h"
#include "common/settings/colorvalue.h"
#include "common/settings/localeformat.h"
#include "common/taskprogress/twin7taskprogressbar.h"
#include "platform/uiseam.h"

namespace JobDisplay {

namespace {

// Compares before setting, so a label whose text has not changed is not set again on every timer
// tick.
void setTextIfChanged(QLabel *label, const QString &text)
{
    if (label->text() != text)
        label->setText(text);
}

} // namespace

QString TimeStamp()
{
    return QStringLiteral("[") + QTime::currentTime().toString(LocaleFormat::longTimeFormat()) + QStringLiteral("] ");
}

void UpdateProgress(TMainWindowBase &f)
{
    // Rounds halves to the even neighbour: 77.5 becomes 78 and 32.5 becomes 32. A value outside
    // 0..100 leaves its bar and text as they were.
    const int buffer = SpeedFormat::RoundEven(f.sng_DeviceBuffer);
    const int done = SpeedFormat::RoundEven(f.sng_Percent);
    const bool doneValid = done >= 0 && done <= 100;
    if (buffer >= 0 && buffer <= 100) {
        f.prg_Buffer->setValue(buffer);
        setTextIfChanged(f.lbl_UsageValue, QString::number(buffer) + QLatin1Char('%'));
    }
    if (doneValid) {
        f.prg_Disc->setValue(done);
        setTextIfChanged(f.pnl_Action, f.str_Writing + QLatin1Char(' ') + QString::number(done) + QLatin1Char('%'));
    }
    QString caption = f.windowTitle();
    // Once finalizing, or with the bar at 100, the caption reads "100% " even when this tick's
    // percent is out of range; otherwise an invalid percent keeps the current caption.
    if (f.bool_Finalizing || f.prg_Disc->value() >= 100)
        caption = QStringLiteral("100% ") + f.str_SavedCaption;
    else if (doneValid)
        caption = QString::number(done) + QStringLiteral("% ") + f.str_SavedCaption;
    if (doneValid && f.prg_Win7)
        f.prg_Win7->setProgress(done);
    if (f.windowTitle() != caption)
        f.setWindowTitle(caption);
    // The written line changes only while written bytes do not exceed the image size: 100 of 300
    // MiB gives "100 of 300 MB written", while 301 of 300 keeps the previous text.
    if (!(f.dbl_BytesWritten > f.dbl_ImageSize)) {
        setTextIfChanged(f.lbl_Written, SpeedFormat::Megabytes(f.dbl_BytesWritten) + QLatin1Char(' ') + f.str_OF
                                            + QLatin1Char(' ') + SpeedFormat::Megabytes(f.dbl_ImageSize)
                                            + QLatin1Char(' ') + f.str_Written);
    }
}

void tmr_MainTimer(TMainWindowBase &f)
{
    // Ticks count only once MeasureMark bytes are written, so int_SpeedTicks measures time since
    // the mark.
    if (f.dbl_BytesWritten < SpeedFormat::MeasureMark)
        return;
    ++f.int_SpeedTicks;
    const double beyond = f.dbl_BytesWritten - SpeedFormat::MeasureMark;
    // The rate is bytes beyond the mark per tick, in KB. The unit check keeps SpeedText from
    // dividing by zero.
    if (f.int_SpeedTicks > 0 && f.int_DisplaySpeedUnit > 0) {
        const double rate = beyond / f.int_SpeedTicks / 1024.0;
        f.str_SpeedText = SpeedFormat::SpeedText(rate, f.int_DisplaySpeedUnit, f.str_KBS);
    }
    // Nothing beyond the mark yet: no remaining time to compute.
    if (beyond <= 0)
        return;
    // Scales the ticks per byte so far to the whole image, then subtracts the ticks already spent.
    // With 10 ticks, 10 MiB beyond the mark and an image of mark + 20 MiB: 30,971,520 / 10,485,760
    // × 10 − 10 ≈ 19.5, shown as "00:00:19".
    const double remaining = f.dbl_ImageSize / beyond * f.int_SpeedTicks - f.int_SpeedTicks;
    setTextIfChanged(f.lbl_TimeRemainingValue, SpeedFormat::ClockText(remaining));
}

void tmr_100Timer(TMainWindowBase &f)
{
    f.tmr_100->stop();
    f.setWindowTitle(QStringLiteral("100% ") + f.str_SavedCaption);
}

void CompleteProgress(TMainWindowBase &f)
{
    f.tmr_Main->stop();
    f.tmr_Progress->stop();
    f.btn_Cancel->setEnabled(false);
    f.lbl_TimeRemainingValue->setText(QStringLiteral("..."));
    f.prg_Disc->setValue(100);
    f.lbl_Written->clear();
    f.pnl_Action->setText(f.str_Writing + QLatin1Char(' ') + QString::number(f.prg_Disc->value()) + QLatin1Char('%'));
    // Runs pending events so the end state is drawn before the caller goes on.
    QApplication::processEvents();
}

void sdk_BurnerFinalize(TMainWindowBase &f)
{
    // Sets the percent to 100 and the finalizing flag, so any refresh still queued shows 100%.
    // Stopping the timers keeps later ticks from overwriting the closing text.
    f.sng_Percent = 100;
    f.bool_Finalizing = true;
    f.tmr_Main->stop();
    f.tmr_Progress->stop();
    f.tmr_100->start();
    f.AddToLog(TimeStamp() + f.str_Closing, ColorValue::Black);
    f.pnl_Action->setText(f.str_Closing + QStringLiteral("..."));
    f.prg_Disc->setValue(100);
    f.prg_Buffer->setValue(0);
    f.lbl_UsageValue->setText(QStringLiteral("0%"));
    f.lbl_TimeRemainingValue->setText(QStringLiteral("..."));
    f.lbl_Written->clear();
    QApplication::processEvents();
}

void sdk_BurnerEraseDone(TMainWindowBase &f, const QString &Error)
{
    f.str_EraseError = Error;
    if (frm_Erase)
        frm_Erase->close();
}

void btn_CancelClick(TMainWindowBase &f)
{
    // During a read-back check, Cancel only sets bool_StopVerify and logs the cancellation;
    // nothing is asked or aborted here.
    if (f.bool_Verifying) {
        f.bool_StopVerify = true;
        f.AddToLog(TimeStamp()
                       + GetLangString(QStringLiteral("Captions4"), QStringLiteral("Cancelled"),
                                       QStringLiteral("Operation cancelled by user")),
                   ColorValue::Red);
        return;
    }
    const QString question = GetLangString(QStringLiteral("v2.1.5"), QStringLiteral("Cancel1"),
                                           QStringLiteral("If you stop this disc burn now, your disc will not be readable."))
        + QStringLiteral("\r\r")
        + GetLangString(QStringLiteral("v2.1.5"), QStringLiteral("Cancel2"), QStringLiteral("Are you sure you want to cancel?"))
        + QLatin1Char('\r');
    // Any answer but Yes leaves the burn running and the panel untouched.
    if (Seam::messageBox(&f, question, QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    f.btn_Cancel->setEnabled(false);
    f.AddToLog(TimeStamp() + f.str_Cancelling, ColorValue::Red);
    f.pnl_Action->setText(f.str_Cancelling + QStringLiteral("..."));
    QApplication::processEvents();
    CompleteProgress(f);
    // Abort is sent only when BurnerOf yields an engine; the panel's end state is shown either
    // way.
    if (TFoxBurnerSDK *sdk = BurnerOf(f))
        sdk->Abort();
}

void EnableMenus(TMainWindowBase &f, bool Value)
{
    // Menus that are null are skipped.
    for (QMenu *menu : {f.Compilation1, f.Edit1, f.Recorder1, f.Help1}) {
        if (menu)
            menu->menuAction()->setEnabled(Value);
    }
    f.pnl_Toolbar->setVisible(Value);
}

void prg_DataClick(TMainWindowBase &f)
{
    const QColor chosen = Seam::getColor(&f, QStringLiteral("od_Color"), ColorValue::toColor(f.od_Color.Color));
    // An invalid colour means no choice was made, so the setting and the gauge stay as they were.
    if (!chosen.isValid())
        return;
    f.od_Color.Color = ColorValue::fromColor(chosen);
    f.prg_Data->setColorDoneMax(chosen);
}

} // namespace JobDisplay
