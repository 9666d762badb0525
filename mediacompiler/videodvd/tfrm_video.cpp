#include "mediacompiler/videodvd/tfrm_video.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "common/jobdisplay/speedformat.h"
#include "common/lang/language.h"
#include "common/settings/colorvalue.h"
#include "common/prepare/preparewalk.h"
#include "datacompiler/sizemeter/sizetext.h"
#include "mediacompiler/encoder/ffencoder.h"
#include "mediacompiler/videodvd/videopairs.h"
#include "platform/appfolders.h"

namespace {

QTimer *MakeTimer(QObject *owner, const char *name, int interval)
{
    auto *t = new QTimer(owner);
    t->setObjectName(QString::fromLatin1(name));
    t->setInterval(interval);
    return t;
}

// Size of a file, 0 when there is none.
qint64 FindFileSize(const QString &FileName)
{
    const QFileInfo info(FileName);
    return info.isFile() ? info.size() : 0;
}

} // namespace

Tfrm_Video::Tfrm_Video(QWidget *owner, VideoPairs &pairs, const QString &options, LogSink log)
    : TFormDialog(owner), m_pairs(pairs), m_options(options), m_log(std::move(log))
{
    setObjectName(QStringLiteral("frm_Video"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    auto label = [this](const char *name, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setAlignment(align);
        return l;
    };
    lbl_File = label("lbl_File");
    prg_Process = new QProgressBar(this);
    prg_Process->setObjectName(QStringLiteral("prg_Process"));
    prg_Process->setRange(0, 100);
    prg_Process->setTextVisible(false);
    lbl_Percent = label("lbl_Percent", Qt::AlignRight | Qt::AlignVCenter);
    lbl_TimeElapsed = label("lbl_TimeElapsed");
    lbl_ElapsedValue = label("lbl_ElapsedValue");
    lbl_TimeRemaining = label("lbl_TimeRemaining");
    lbl_RemainingValue = label("lbl_RemainingValue");
    lbl_FPS = label("lbl_FPS", Qt::AlignRight | Qt::AlignVCenter);
    btn_Close = new QPushButton(this);
    btn_Close->setObjectName(QStringLiteral("btn_Close"));

    auto *grid = new QGridLayout(this);
    grid->addWidget(lbl_File, 0, 0, 1, 3);
    grid->addWidget(prg_Process, 1, 0, 1, 2);
    grid->addWidget(lbl_Percent, 1, 2);
    grid->addWidget(lbl_TimeElapsed, 2, 0);
    grid->addWidget(lbl_ElapsedValue, 2, 1);
    grid->addWidget(lbl_FPS, 2, 2);
    grid->addWidget(lbl_TimeRemaining, 3, 0);
    grid->addWidget(lbl_RemainingValue, 3, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btn_Close);
    grid->addLayout(buttons, 4, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    setMinimumWidth(420);

    FFEncoder = new TFFEncoder(this);
    FFEncoder->setObjectName(QStringLiteral("FFEncoder"));
    tmr_Start = MakeTimer(this, "tmr_Start", 100);
    tmr_Elapsed = MakeTimer(this, "tmr_Elapsed", 1000);
    tmr_Process = MakeTimer(this, "tmr_Process", 100);
    connect(FFEncoder, &TFFEncoder::OnProgress, this, &Tfrm_Video::FFEncoderProgress);
    connect(FFEncoder, &TFFEncoder::OnTerminate, this, &Tfrm_Video::FFEncoderTerminate);
    connect(tmr_Start, &QTimer::timeout, this, [this] { tmr_StartTimer(); });
    connect(tmr_Elapsed, &QTimer::timeout, this, [this] { tmr_ElapsedTimer(); });
    connect(tmr_Process, &QTimer::timeout, this, [this] { tmr_ProcessTimer(); });
    connect(btn_Close, &QPushButton::clicked, this, [this] { btn_CloseClick(); });
    // Closed by the program (a stop) while it converts: the conversion is
    // cancelled as by Cancel. Its own ends (done, cancelled) come here too
    // and change nothing.
    connect(this, &QDialog::finished, this, [this](int result) {
        if (result == QDialog::Rejected)
            btn_CloseClick();
    });
    FormCreate();
}

Tfrm_Video::~Tfrm_Video()
{
    // The encoder's destructor stops and waits; nothing it still queued
    // may reach this half-destroyed dialog.
    disconnect(FFEncoder, nullptr, this, nullptr);
}

void Tfrm_Video::FormCreate()
{
    setFont(QApplication::font("QMenu"));
    m_index = 0;
}

QString Tfrm_Video::CaptionFor(int index) const
{
    return str_Converting + QStringLiteral("... [%1/%2]").arg(index + 1).arg(m_count);
}

void Tfrm_Video::FormShow()
{
    m_count = m_pairs.count();
    str_Converting = GetLangString("v11.0", "Converting", "Converting");
    setWindowTitle(CaptionFor(0));
    str_Calculation = GetLangString("v3.0", "Calculation", "calculation");
    lbl_RemainingValue->setText(str_Calculation + QStringLiteral("..."));
    lbl_TimeElapsed->setText(GetLangString("Strings", "Elapsed", "Time elapsed:"));
    lbl_TimeRemaining->setText(GetLangString("v3.0", "Remaining", "Time remaining:"));
    btn_Close->setText(GetLangString("Buttons", "Cancel", "Cancel"));
    str_MB = GetLangString("Strings2", "MB", "MB");
    lbl_ElapsedValue->setText(SpeedFormat::ClockText(0));
    m_elapsedSeconds = 0;
    m_fileSeconds = 0;
    AppFolders::ensureFolder(AppFolders::tempFolder());
    tmr_Elapsed->start();
    tmr_Start->start();
}

void Tfrm_Video::tmr_StartTimer()
{
    // The FFmpeg libraries are linked in: there is nothing to load first.
    tmr_Start->stop();
    ConvertNext(m_index);
}

void Tfrm_Video::ConvertNext(int Index)
{
    if (m_cancelled)
        return;
    if (Index >= m_count) {
        tmr_Elapsed->stop();
        // A pair without its output would let the burn take a file this
        // run never wrote.
        if (!m_pairs.AllConverted())
            bool_ConvertErr = true;
        m_pairs.ReleaseUnconverted();
        done(QDialog::Accepted);
        return;
    }
    m_fileSeconds = 0;
    lbl_RemainingValue->setText(str_Calculation + QStringLiteral("..."));
    setWindowTitle(CaptionFor(Index));
    const QString source = m_pairs.lst_Source[Index];
    lbl_File->setText(QFileInfo(source).fileName());
    ConvertFile(source, m_pairs.lst_Convert[Index]);
}

void Tfrm_Video::FailFile(const QString &reason)
{
    bool_ConvertErr = true;
    m_log(QStringLiteral("Loading file... ") + reason, ColorValue::Red);
    tmr_Process->start();
}

void Tfrm_Video::ConvertFile(const QString &Source, const QString &Target)
{
    prg_Process->setValue(0);
    lbl_Percent->setText(QStringLiteral("0%"));
    lbl_FPS->clear();
    m_totalDuration = 0;
    m_currentDuration = 0;
    m_currentOutput.clear();
    m_taskComplete = false;

    if (Target.isEmpty()) {
        FailFile(QFileInfo(Source).fileName() + QStringLiteral(": The temporary folder cannot be written"));
        return;
    }
    FFEncoder->ClearTasks();
    const int task = FFEncoder->AddTask(Source);
    if (task < 0) {
        FailFile(QFileInfo(Source).fileName() + QStringLiteral(": ") + FFEncoder->LastErrMsg());
        return;
    }
    if (FFEncoder->SetOutput(task, Target, m_options) < 0) {
        FFEncoder->RemoveTask(task);
        FailFile(QFileInfo(Source).fileName() + QStringLiteral(": ") + FFEncoder->LastErrMsg());
        return;
    }
    m_log(str_Converting + QStringLiteral("... ") + QFileInfo(Source).fileName() + QStringLiteral(" (")
              + SpeedFormat::Megabytes(double(FindFileSize(Source))) + QLatin1Char(' ') + str_MB
              + QLatin1Char(')'),
          ColorValue::Black);
    m_currentOutput = Target;
    QApplication::processEvents();
    if (!m_cancelled)
        FFEncoder->Start();
}

void Tfrm_Video::FFEncoderProgress(const TFFProgress &progress)
{
    m_totalDuration = progress.TotalDuration;
    m_currentDuration = progress.CurrentDuration;
    if (progress.TotalDuration > 0 && progress.CurrentDuration < progress.TotalDuration) {
        const qint64 percent = progress.CurrentDuration * 100 / progress.TotalDuration;
        prg_Process->setValue(int(percent));
        lbl_Percent->setText(QString::number(percent) + QLatin1Char('%'));
    }
    if (progress.CurrentSize <= 1048576)
        lbl_FPS->setText(SizeText::grouped(double(progress.CurrentSize) / 1024.0) + QStringLiteral(" KB"));
    else
        lbl_FPS->setText(SizeText::groupedFixed2(double(progress.CurrentSize) / 1048576.0) + QLatin1Char(' ')
                         + str_MB);
}

void Tfrm_Video::FFEncoderTerminate(const TFFTerminate &termination)
{
    prg_Process->setValue(100);
    lbl_Percent->setText(QStringLiteral("100%"));
    lbl_RemainingValue->setText(QStringLiteral("00:00:00"));
    if (termination.Exception) {
        bool_ConvertErr = true;
        m_log(TimedLine(termination.ExceptionMsg), ColorValue::Red);
    }
    if (termination.TaskIndex >= 0) {
        m_taskComplete = termination.Finished && !termination.Exception;
        return;
    }
    if (m_cancelled)
        return;
    if (m_taskComplete && QFileInfo(m_currentOutput).isFile()) {
        m_pairs.MarkConverted(m_index);
        m_log(QFileInfo(m_currentOutput).fileName() + QStringLiteral("... OK (")
                  + SpeedFormat::Megabytes(double(FindFileSize(m_currentOutput))) + QLatin1Char(' ') + str_MB
                  + QLatin1Char(')'),
              ColorValue::Green);
    } else {
        bool_ConvertErr = true;
    }
    tmr_Process->start();
}

void Tfrm_Video::tmr_ProcessTimer()
{
    tmr_Process->stop();
    ++m_index;
    QApplication::processEvents();
    ConvertNext(m_index);
}

void Tfrm_Video::tmr_ElapsedTimer()
{
    ++m_elapsedSeconds;
    ++m_fileSeconds;
    lbl_ElapsedValue->setText(SpeedFormat::ClockText(m_elapsedSeconds));
    if (m_fileSeconds <= 5)
        return;
    if (m_currentDuration > 0) {
        const double remaining =
            double(m_totalDuration) / double(m_currentDuration) * m_fileSeconds - m_fileSeconds;
        lbl_RemainingValue->setText(SpeedFormat::ClockText(remaining));
    } else {
        lbl_RemainingValue->setText(QStringLiteral("N/A"));
    }
}

void Tfrm_Video::btn_CloseClick()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    bool_ConvertErr = true;
    m_log(TimedLine(GetLangString("Captions4", "Cancelled", "Operation cancelled by user")), ColorValue::Red);
    tmr_Start->stop();
    tmr_Process->stop();
    tmr_Elapsed->stop();
    // The stop takes effect within a frame; waiting for it means the part
    // file is gone before the burn road looks at anything.
    FFEncoder->Stop();
    FFEncoder->Wait();
    m_pairs.ReleaseUnconverted();
    done(QDialog::Rejected);
}

void Tfrm_Video::reject()
{
    // Escape and the close box are Cancel.
    btn_CloseClick();
}
