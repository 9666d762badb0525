#include "common/jobdisplay/jobdisplay.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTime>
#include <QComboBox>
#include <QTimer>
#include <QToolButton>

#include "common/drives/tworkerthread.h"
#include "engine/component/tfoxburnersdk.h"
#include "common/drives/tfrm_erase.h"
#include "common/jobdisplay/speedformat.h"
#include "common/lang/language.h"
#include "common/mainwindow/mainwindowbase.h"
#include "common/progresswheel/tprogresswheel.h"
#include "common/settings/colorvalue.h"
#include "common/settings/localeformat.h"
#include "common/taskprogress/twin7taskprogressbar.h"
#include "platform/uiseam.h"

namespace {

void setTextIfChanged(QLabel *label, const QString &text)
{
    if (label->text() != text)
        label->setText(text);
}

} // namespace

QString JobDisplay::TimeStamp()
{
    return QStringLiteral("[") + QTime::currentTime().toString(LocaleFormat::longTimeFormat()) + QStringLiteral("] ");
}

void TMainWindowBase::UpdateProgress()
{
    const int buffer = SpeedFormat::RoundEven(Job.sng_DeviceBuffer);
    const int done = SpeedFormat::RoundEven(Job.sng_Percent);
    const bool doneValid = done >= 0 && done <= 100;
    if (buffer >= 0 && buffer <= 100) {
        prg_Buffer->setValue(buffer);
        setTextIfChanged(lbl_UsageValue, QString::number(buffer) + QLatin1Char('%'));
    }
    if (doneValid) {
        prg_Disc->setValue(done);
        setTextIfChanged(pnl_Action, str_Writing + QLatin1Char(' ') + QString::number(done) + QLatin1Char('%'));
    }
    QString caption = windowTitle();
    if (prg_Disc->value() >= 100)
        caption = QStringLiteral("100% ") + Job.str_SavedCaption;
    else if (doneValid)
        caption = QString::number(done) + QStringLiteral("% ") + Job.str_SavedCaption;
    if (doneValid && prg_Win7)
        prg_Win7->setProgress(done);
    if (windowTitle() != caption)
        setWindowTitle(caption);
    if (!(Job.dbl_BytesWritten > Job.dbl_ImageSize)) {
        setTextIfChanged(lbl_Written, SpeedFormat::Megabytes(Job.dbl_BytesWritten) + QLatin1Char(' ') + str_OF
                                            + QLatin1Char(' ') + SpeedFormat::Megabytes(Job.dbl_ImageSize)
                                            + QLatin1Char(' ') + str_Written);
    }
}

void TMainWindowBase::tmr_MainTimer()
{
    if (Job.dbl_BytesWritten < SpeedFormat::MeasureMark)
        return;
    ++Job.int_SpeedTicks;
    const double beyond = Job.dbl_BytesWritten - SpeedFormat::MeasureMark;
    // Only the remaining time: the average speed the log gives is measured
    // by the job road from the bytes and the time they took, since a tick
    // that a busy window delays or drops would count as a second less.
    // Nothing beyond the mark yet: no remaining time to compute.
    if (beyond <= 0)
        return;
    const double remaining = Job.dbl_ImageSize / beyond * Job.int_SpeedTicks - Job.int_SpeedTicks;
    setTextIfChanged(lbl_TimeRemainingValue, SpeedFormat::ClockText(remaining));
}

void TMainWindowBase::tmr_100Timer()
{
    tmr_100->stop();
    setWindowTitle(QStringLiteral("100% ") + Job.str_SavedCaption);
}

void TMainWindowBase::CompleteProgress()
{
    tmr_Main->stop();
    tmr_Progress->stop();
    btn_Cancel->setEnabled(false);
    lbl_TimeRemainingValue->setText(QStringLiteral("..."));
    prg_Disc->setValue(100);
    lbl_Written->clear();
    pnl_Action->setText(str_Writing + QLatin1Char(' ') + QString::number(prg_Disc->value()) + QLatin1Char('%'));
}

void TMainWindowBase::sdk_BurnerEraseDone(const QString &Error)
{
    Drives.str_EraseError = Error;
    if (frm_Erase)
        frm_Erase->close();
}

void TMainWindowBase::btn_CancelClick()
{
    // A window whose job runs on a road forwards its Cancel there, where the
    // job's state decides; this is the plain answer of a window without one.
    if (Seam::messageBox(this, CancelQuestion(), QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    ShowCancelling();
}

void TMainWindowBase::ShowCancelling()
{
    btn_Cancel->setEnabled(false);
    AddToLog(JobDisplay::TimeStamp() + str_Cancelling, ColorValue::Red);
    pnl_Action->setText(str_Cancelling + QStringLiteral("..."));
    CompleteProgress();
    if (sdk_Burner)
        sdk_Burner->Abort();
}

QString TMainWindowBase::CancelQuestion() const
{
    return GetLangString(QStringLiteral("v2.1.5"), QStringLiteral("Cancel1"),
                         QStringLiteral("If you stop this disc burn now, your disc will not be readable."))
        + QStringLiteral("\r\r")
        + GetLangString(QStringLiteral("v2.1.5"), QStringLiteral("Cancel2"), QStringLiteral("Are you sure you want to cancel?"))
        + QLatin1Char('\r');
}

void TMainWindowBase::EnableMenus(bool Value)
{
    for (QMenu *menu : {Compilation1, Edit1, Recorder1, Help1}) {
        if (menu)
            menu->menuAction()->setEnabled(Value);
    }
    pnl_Toolbar->setVisible(Value);
}

void TMainWindowBase::prg_DataClick()
{
    const QColor chosen = Seam::getColor(this, QStringLiteral("od_Color"), ColorValue::toColor(od_Color.Color));
    if (!chosen.isValid())
        return;
    od_Color.Color = ColorValue::fromColor(chosen);
    prg_Data->setColorDoneMax(chosen);
}


void TMainWindowBase::tmr_ProgressTimer()
{
    UpdateProgress();
}

void TMainWindowBase::CreateEngine()
{
    // The worker first: Qt deletes a window's children in the order they
    // were made, so the worker is stopped and joined before the component
    // it burns with goes (the window's destructor does it earlier still).
    thr_Burn = new TWorkerThread(this);
    thr_Burn->setObjectName(QStringLiteral("thr_Burn"));
    sdk_Burner = new TFoxBurnerSDK(this);
    sdk_Burner->setObjectName(QStringLiteral("sdk_Burner"));
    // No terminate handler: the end of a burn arrives as the engine's
    // burn-done event.
    thr_Burn->OnExecute = [sdk = sdk_Burner] { sdk->Burn(); };
    thr_Burn->OnAbort = [sdk = QPointer<TFoxBurnerSDK>(sdk_Burner)] {
        if (sdk)
            sdk->Abort();
    };

    auto guarded = [this](void (TMainWindowBase::*handler)()) { return Seam::guarded(this, handler); };
    connect(tmr_Progress, &QTimer::timeout, this, guarded(&TMainWindowBase::tmr_ProgressTimer));
    connect(tmr_Main, &QTimer::timeout, this, guarded(&TMainWindowBase::tmr_MainTimer));
    connect(tmr_100, &QTimer::timeout, this, guarded(&TMainWindowBase::tmr_100Timer));
    connect(sdk_Burner, &TFoxBurnerSDK::OnEraseDone, this,
            [this](QObject *, const QString &error) { sdk_BurnerEraseDone(error); });
    // Only the user's choice is a change: rows set from code raise nothing.
    connect(cb_Drive, &QComboBox::activated, this, guarded(&TMainWindowBase::cb_DriveChosen));
    connect(cb_WriteSpeed, &QComboBox::activated, this, guarded(&TMainWindowBase::cb_WriteSpeedChange));
    connect(btn_Info, &QToolButton::clicked, this, guarded(&TMainWindowBase::btn_InfoClick));
    connect(btn_Erase, &QToolButton::clicked, this, guarded(&TMainWindowBase::btn_EraseClick));
    connect(prg_Data, &TProgressWheel::clicked, this, guarded(&TMainWindowBase::prg_DataClick));
}
