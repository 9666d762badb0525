// The road's wiring to the window, its shared helpers, the close guard and
// the log file.
#include "common/jobroad/tjobroad.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

#include "engine/base/atomicfile.h"
#include "engine/component/tfoxburnersdk.h"
#include "common/drives/tworkerthread.h"
#include "common/jobdisplay/jobdisplay.h"
#include "common/lang/language.h"
#include "common/mainwindow/mainwindowbase.h"
#include "common/settings/colorvalue.h"
#include "platform/appfolders.h"
#include "platform/uiseam.h"

TJobRoad::TJobRoad(TMainWindowBase &window, const Parts &parts)
    : QObject(&window)
    , f(window)
    , m_jobParts(parts)
{
    setObjectName(QStringLiteral("BurnRoad"));
    // The log observes the road.
    connect(this, &TJobRoad::LineAdded, &window,
            [&window](const QString &text, quint32 color) { window.AddToLog(text, color); });
    Connect();
}

TJobRoad::~TJobRoad() = default;

void TJobRoad::Connect()
{
    auto guarded = [this](auto body) { return Seam::guarded(&f, body); };
    connect(f.tmr_Elapsed, &QTimer::timeout, this, guarded([this] { tmr_ElapsedTimer(); }));
    connect(f.tmr_WriteDone, &QTimer::timeout, this, guarded([this] { tmr_WriteDoneTimer(); }));
    if (m_jobParts.tmr_Verify)
        connect(m_jobParts.tmr_Verify, &QTimer::timeout, this, guarded([this] { tmr_VerifyTimer(); }));
    if (TFoxBurnerSDK *sdk = Burner()) {
        connect(sdk, &TFoxBurnerSDK::OnProcess, this,
                [this](QObject *, float Percent, float DeviceBuffer, float, double BytesWritten, double ImageSize) {
                    sdk_BurnerProcess(Percent, DeviceBuffer, BytesWritten, ImageSize);
                });
        connect(sdk, &TFoxBurnerSDK::OnBurnDone, this, [this](QObject *, const QString &Error) {
            Seam::runGuarded(&f, [this, Error] { sdk_BurnerBurnDone(Error); });
        });
    }
}

TFoxBurnerSDK *TJobRoad::Burner() const
{
    return f.sdk_Burner;
}

void TJobRoad::AddLine(const QString &text, quint32 color)
{
    Q_EMIT LineAdded(text, color);
}

QString TJobRoad::Text(const QString *text)
{
    return text ? *text : QString();
}

void TJobRoad::AddTimedLine(const QString &text, quint32 color)
{
    f.AddToLog(JobDisplay::TimeStamp() + text, color);
}

void TJobRoad::SetLastLineBold(bool bold)
{
    QTextCursor cursor(f.mem_MainLog->document()->lastBlock());
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    QTextCharFormat format;
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    cursor.mergeCharFormat(format);
}

int TJobRoad::LogLineCount() const
{
    const QTextDocument *doc = f.mem_MainLog->document();
    return doc->isEmpty() ? 0 : doc->blockCount();
}

QString TJobRoad::TargetLine()
{
    return f.cb_Drive->currentText();
}

QString TJobRoad::WritingText()
{
    return GetLangString("Strings", "Writing", "Writing to disc") + QStringLiteral("...");
}

QString TJobRoad::ProgressCaption()
{
    return GetLangString("Captions", "DiscProgress", "Disc progress:");
}

QString TJobRoad::CopyLine()
{
    return Text(m_jobParts.str_Disc) + QStringLiteral(" #") + QString::number(f.Job.int_Copy + 1) + QLatin1Char(' ')
        + f.str_OF + QLatin1Char(' ') + QString::number(f.Settings.int_Copies);
}

QString TJobRoad::OutcomeLine(const QString &Error)
{
    if (Error.isEmpty())
        return GetLangString("Messages", "BurnSuccess", "Burn process completed successfully");
    return GetLangString("Messages", "BurnFailed", "Burn process failed") + QStringLiteral(" (") + Error
        + QLatin1Char(')');
}

QString TJobRoad::DriveLetter() const
{
    return f.cb_Drive->currentText().left(1);
}

int TJobRoad::DeviceNumber() const
{
    return f.cb_Drive->currentIndex() + 1;
}

bool TJobRoad::JobRunning() const
{
    return m_busy > 0 || f.Job.bool_Burning || f.Job.bool_Verifying || (f.thr_Burn && f.thr_Burn->Running())
        || f.tmr_WriteDone->isActive() || (m_jobParts.tmr_Verify && m_jobParts.tmr_Verify->isActive());
}

bool TJobRoad::AllowClose()
{
    if (!JobRunning())
        return true;
    StopForClose();
    return false;
}

void TJobRoad::StopForClose()
{
    if (f.Job.bool_Verifying) {
        if (!f.Job.bool_StopVerify)
            f.btn_CancelClick();
        if (CloseAfterStoppedReadBack())
            CloseWhenIdle();
        return;
    }
    if (f.Job.bool_Burning && f.btn_Cancel->isEnabled()) {
        f.btn_CancelClick();
        // The user chose to go on: the window stays.
        if (f.btn_Cancel->isEnabled())
            return;
    }
    // A confirmed cancel, an abort, a dialog of the check or the end of a
    // copy runs; it ends on its own, and the window then closes as asked.
    CloseWhenIdle();
}

void TJobRoad::NoteCancelled()
{
    // The cancel question was answered Yes: the button is off while the
    // engine still has to report the end of the burn.
    if (f.Job.bool_Burning && !f.btn_Cancel->isEnabled())
        m_userAborted = true;
}

void TJobRoad::SaveLogFile()
{
    // A log that cannot be saved says so in the log itself, in the window,
    // rather than leaving an empty or cut file behind; the old file stays.
    const QString path = AppFolders::settingsFolder() + QStringLiteral("log.txt");
    const QByteArray text = f.mem_MainLog->toPlainText().toUtf8() + '\n';
    // An exit after the copy saves the same log again: the file holding it
    // already need not be replaced (and synced) once more.
    QFile saved(path);
    if (saved.open(QIODevice::ReadOnly) && saved.size() == text.size() && saved.readAll() == text)
        return;
    std::string error = "cannot create the settings folder";
    if (!AppFolders::ensureSettingsFolder()
        || !corvanth::engine::writeFileAtomically(QFile::encodeName(path).toStdString(),
                                                  std::string_view(text.constData(), std::size_t(text.size())), &error))
        AddTimedLine(QStringLiteral("The log could not be saved to %1: %2").arg(path, QString::fromStdString(error)),
                     ColorValue::Red);
}

void TJobRoad::CloseWhenIdle()
{
    m_closePending = true;
    if (m_busy == 0)
        QTimer::singleShot(0, this, [this] { CloseNow(); });
}

void TJobRoad::CloseNow()
{
    if (!m_closePending || m_busy > 0)
        return;
    // The burn worker may still be on its way out of the engine's Burn.
    if (JobRunning()) {
        QTimer::singleShot(50, this, [this] { CloseNow(); });
        return;
    }
    m_closePending = false;
    if (m_jobParts.CloseWindow)
        m_jobParts.CloseWindow();
    else
        f.close();
}

TJobRoad::Busy::Busy(TJobRoad &road) : r(road)
{
    ++r.m_busy;
}

TJobRoad::Busy::~Busy()
{
    if (--r.m_busy == 0 && r.m_closePending)
        QTimer::singleShot(0, &r, [road = &r] { road->CloseNow(); });
}
