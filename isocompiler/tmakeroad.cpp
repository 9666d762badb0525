// The Make command up to the process view, the road's wiring, the close
// guard and the way back to the compilation.
#include "isocompiler/tmakeroad.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "common/drives/tworkerthread.h"
#include "common/jobdisplay/jobdisplay.h"
#include "common/lang/language.h"
#include "common/settings/colorvalue.h"
#include "common/taskprogress/twin7taskprogressbar.h"
#include "datacompiler/engineoptions/engineoptions.h"
#include "engine/component/tfoxburnersdk.h"
#include "isocompiler/imagespace.h"
#include "isocompiler/tfrm_main.h"
#include "platform/uiseam.h"

namespace {

QString LangText(const char *section, const char *key, const char *fallback)
{
    return GetLangString(QString::fromLatin1(section), QString::fromLatin1(key), QString::fromUtf8(fallback));
}

} // namespace

TMakeRoad::TMakeRoad(Tfrm_Main &window) : QObject(&window), f(window)
{
    setObjectName(QStringLiteral("MakeRoad"));
    Connect();
}

TMakeRoad::~TMakeRoad() = default;

void TMakeRoad::Connect()
{
    auto guarded = [this](auto body) {
        return [this, body] { Seam::runGuarded(&f, body); };
    };
    connect(f.btn_Burn, &QToolButton::clicked, this, guarded([this] { btn_BurnClick(); }));
    connect(f.Burn1, &QAction::triggered, this, guarded([this] { btn_BurnClick(); }));
    connect(f.btn_Advance, &QPushButton::clicked, this, guarded([this] { btn_AdvanceClick(); }));
    connect(f.tmr_Elapsed, &QTimer::timeout, this, guarded([this] { tmr_ElapsedTimer(); }));
    connect(f.tmr_WriteDone, &QTimer::timeout, this, guarded([this] { tmr_WriteDoneTimer(); }));
    connect(f.sdk_Burner, &TFoxBurnerSDK::OnProcess, this,
            [this](QObject *, float Percent, float DeviceBuffer, float, double BytesWritten, double ImageSize) {
                sdk_BurnerProcess(Percent, DeviceBuffer, BytesWritten, ImageSize);
            });
    connect(f.sdk_Burner, &TFoxBurnerSDK::OnBurnDone, this, [this](QObject *, const QString &Error) {
        Seam::runGuarded(&f, [this, Error] { sdk_BurnerBurnDone(Error); });
    });
    // An image has no track to close: the engine's finalize event is not
    // this program's, so the progress runs on to the burn-done event.
    disconnect(f.sdk_Burner, &TFoxBurnerSDK::OnFinalize, &f, nullptr);
}

void TMakeRoad::btn_BurnClick()
{
    f.str_SavedCaption = f.windowTitle();
    f.sdk_Burner->Options().VolumeLabel = f.txt_DiscName->text();
    if (f.CompilationType == QStringLiteral("BOOT")) {
        const QString image = f.Settings.BootImage.trimmed();
        if (image.isEmpty() || !QFileInfo(image).isFile()) {
            Seam::showWarning(&f, LangText("v3.0", "NoBoot", "Please specify boot image file in Options > Boot."));
            return;
        }
    }
    // Checked here, before the file dialog, so that a number the engine
    // cannot take never leaves the window in the process view.
    const QString bootProblem = EngineOptions::CheckBootNumbers(f.Settings, f.CompilationType == QStringLiteral("BOOT"));
    if (!bootProblem.isEmpty()) {
        Seam::showError(&f, bootProblem);
        return;
    }
    if (f.lw_Files->topLevelItemCount() == 0) {
        f.btn_AddClick();
        if (f.lw_Files->topLevelItemCount() == 0) {
            Seam::showWarning(&f, LangText("Messages", "OneFile", "Please add at least one file to the list."));
            return;
        }
    }
    QApplication::processEvents();
    QString file = Seam::getSaveFileName(&f, QStringLiteral("dlg_Save"), QString(), QString(),
                                         QStringLiteral("ISO Image File (*.iso)"));
    if (file.trimmed().isEmpty())
        return;
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".iso");
    if (!RoomForImage(file))
        return;
    BeginJob(file);
}

void TMakeRoad::MakeFromCommandLine(const QString &FileName)
{
    f.str_SavedCaption = f.windowTitle();
    f.sdk_Burner->Options().VolumeLabel = f.txt_DiscName->text();
    if (!RoomForImage(FileName))
        return;
    BeginJob(FileName);
}

bool TMakeRoad::RoomForImage(const QString &FileName)
{
    // Unknown free space passes; a full volume does not. The image replaces
    // a file of its name only once it is complete, so that file's size
    // counts as room.
    const qint64 room = ImageSpace::RoomForImage(FileName);
    if (room < 0 || f.int_TotalSize <= room)
        return true;
    Seam::showWarning(&f, LangText("Messages", "NotEnough", "There is not enough space on the disc.") + QLatin1Char('\r')
                              + LangText("Captions3", "Letter", "Drive letter:") + QLatin1Char(' ')
                              + ImageSpace::VolumeOf(FileName));
    return false;
}

void TMakeRoad::BeginJob(const QString &FileName)
{
    // The engine writes beside the file and replaces it only with a
    // complete image, so an existing file stays until then.
    ImageFile = FileName;
    f.sdk_Burner->SetImageFilePath(FileName);
    f.str_Writing = LangText("v3.0", "WritingImage", "Writing to image") + QStringLiteral("...");
    ResetProgress();
    QApplication::processEvents();
    SwitchToProcessView();
}

void TMakeRoad::ResetProgress()
{
    f.lbl_TimeElapsedValue->setText(QStringLiteral("..."));
    f.lbl_TimeRemainingValue->setText(QStringLiteral("..."));
    f.lbl_Written->clear();
    f.prg_Disc->setMaximum(100);
    f.prg_Disc->setValue(0);
    QApplication::processEvents();
}

void TMakeRoad::SwitchToProcessView()
{
    m_running = true;
    f.lbl_Written->clear();
    f.btn_Advance->hide();
    f.btn_Cancel->show();
    f.pnl_Options->show();
    f.pnl_Project->hide();
    f.pnl_Process->show();
    f.btn_Cancel->setEnabled(true);
    f.EnableMenus(false);
    f.pnl_Action->setText(LangText("Messages", "Prepare", "Preparing compilation") + QStringLiteral("..."));
    f.lbl_TimeRemainingValue->setText(LangText("v3.0", "Calculation", "calculation") + QStringLiteral("..."));
    QApplication::processEvents();
    StartProcess();
}

void TMakeRoad::btn_AdvanceClick()
{
    f.SwitchToProjectView();
}

bool TMakeRoad::JobRunning() const
{
    return m_running || (f.thr_Burn && f.thr_Burn->Running());
}

bool TMakeRoad::AllowClose()
{
    if (!JobRunning())
        return true;
    if (f.bool_Burning && f.btn_Cancel->isEnabled()) {
        f.btn_CancelClick();
        // "No" keeps the job and the window; "Yes" closes once it ended.
        if (f.btn_Cancel->isEnabled())
            return false;
    }
    m_closeRequested = true;
    return false;
}

void TMakeRoad::CloseWhenIdle()
{
    // The worker may still be on its way out of the engine's Burn.
    if (f.thr_Burn && f.thr_Burn->Running()) {
        QTimer::singleShot(50, this, [this] { CloseWhenIdle(); });
        return;
    }
    QTimer::singleShot(0, &f, &QWidget::close);
}

void TMakeRoad::AddTimedLine(const QString &text, quint32 color)
{
    f.AddToLog(JobDisplay::TimeStamp() + text, color);
}

void TMakeRoad::SaveLogFile()
{
    // A log that cannot be saved says so in the log itself.
    const QString failure = JobDisplay::SaveLogFile(f.mem_MainLog);
    if (!failure.isEmpty())
        AddTimedLine(failure, ColorValue::Red);
}
