#include "common/prepare/tfrm_prepare.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <exception>

#include "common/drives/tworkerthread.h"
#include "engine/component/tfoxburnersdk.h"
#include "common/lang/language.h"
#include "common/mainwindow/mainwindowbase.h"
#include "common/settings/colorvalue.h"

Tfrm_Prepare *frm_Prepare = nullptr;

Tfrm_Prepare::Tfrm_Prepare(TMainWindowBase &main, TFoxBurnerSDK &sdk, ItemNode root, PrepareVariant variant)
    : TFormDialog(&main, Qt::Dialog | Qt::FramelessWindowHint), m_main(main), m_sdk(sdk), m_root(root),
      m_variant(std::move(variant))
{
    frm_Prepare = this;
    FormCreate();
}

Tfrm_Prepare::~Tfrm_Prepare()
{
    // The worker refers to this dialog; it must have ended first.
    delete thr_Prepare;
    thr_Prepare = nullptr;
    if (frm_Prepare == this)
        frm_Prepare = nullptr;
}

void Tfrm_Prepare::FormCreate()
{
    setObjectName(QStringLiteral("frm_Prepare"));
    setFixedSize(350, m_variant.cancellable ? 100 : 64);
    setStyleSheet(QStringLiteral("#frm_Prepare { border: 1px solid #808080; }"));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_DriveCDIcon).pixmap(32, 32));
    pnl_Scan = new QLabel(this);
    pnl_Scan->setObjectName(QStringLiteral("pnl_Scan"));
    pnl_Scan->setAutoFillBackground(true);
    QPalette palette = pnl_Scan->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    pnl_Scan->setPalette(palette);
    pnl_Scan->setMinimumHeight(48);

    auto *scan = new QHBoxLayout;
    scan->addWidget(Image1);
    scan->addWidget(pnl_Scan, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addLayout(scan);

    pnl_Bottom = new QWidget(this);
    pnl_Bottom->setObjectName(QStringLiteral("pnl_Bottom"));
    btn_Cancel = new QPushButton(
        GetLangString(QStringLiteral("Buttons"), QStringLiteral("Cancel"), QStringLiteral("Cancel")), pnl_Bottom);
    btn_Cancel->setObjectName(QStringLiteral("btn_Cancel"));
    auto *bottom = new QHBoxLayout(pnl_Bottom);
    bottom->setContentsMargins(4, 2, 4, 4);
    bottom->addStretch(1);
    bottom->addWidget(btn_Cancel);
    layout->addWidget(pnl_Bottom);
    pnl_Bottom->setVisible(m_variant.cancellable);
    connect(btn_Cancel, &QPushButton::clicked, this, &Tfrm_Prepare::btn_CancelClick);

    tmr_Start = new QTimer(this);
    tmr_Start->setObjectName(QStringLiteral("tmr_Start"));
    tmr_Start->setInterval(100);
    connect(tmr_Start, &QTimer::timeout, this, &Tfrm_Prepare::tmr_StartTimer);
    tmr_Refresh = new QTimer(this);
    tmr_Refresh->setObjectName(QStringLiteral("tmr_Refresh"));
    tmr_Refresh->setInterval(100);
    connect(tmr_Refresh, &QTimer::timeout, this, &Tfrm_Prepare::tmr_RefreshTimer);
    tmr_Refresh->start();

    thr_Prepare = new TWorkerThread(this);
    thr_Prepare->setObjectName(QStringLiteral("thr_Prepare"));
    thr_Prepare->OnExecute = [this] { thr_PrepareExecute(); };
    thr_Prepare->OnTerminate = [this] { thr_PrepareTerminate(); };
    thr_Prepare->OnAbort = [this] {
        bool_Cancel = true;
        m_sdk.Abort();
    };

    b_AddData = false;
    m_main.Job.int_PrepareErrors = 0;
    str_Of = GetLangString(QStringLiteral("Strings"), QStringLiteral("Of"), QStringLiteral("of"));
    str_CheckingFiles =
        GetLangString(QStringLiteral("v6.7"), QStringLiteral("CheckingFiles"), QStringLiteral("Checking files"));
    date_PrepareStart = QDateTime::currentDateTime();
}

void Tfrm_Prepare::FormShow()
{
    bool_Cancel = false;
    m_totalFiles = m_main.Totals.int_TotalFiles;
    // Everything the worker reads from the main window is taken now, on this
    // thread; the walk's texts are looked up here too.
    PrepareWalkSettings settings;
    settings.root = m_root;
    settings.maxChars = m_main.Totals.int_MaxChars;
    settings.expectedFiles = int(std::min<qint64>(m_totalFiles, INT_MAX));
    settings.substitute = m_variant.substitute;
    PrepareDateSettings &dates = settings.dates;
    dates.dateMode = m_main.Settings.int_Date;
    dates.zone = QTimeZone::systemTimeZone();
    dates.compilation = m_main.Totals.date_Compilation;
    dates.customCreated = m_main.Settings.date_CustomCreated;
    dates.customModified = m_main.Settings.date_CustomModified;
    dates.customAccessed = m_main.Settings.date_CustomAccessed;
    dates.prepareStart = date_PrepareStart;
    m_walk = std::make_unique<PrepareWalk>(
        m_sdk, std::move(settings), [this](const QString &line, quint32 color) { Log(line, color); }, &bool_Cancel);
    // The files are listed and probed while the dialog waits to start its
    // worker: the wait counts from here, not from the end of the listing.
    tmr_Start->start();
    if (b_AddData)
        m_walk->ExpectFiles(m_root);
}

void Tfrm_Prepare::tmr_StartTimer()
{
    tmr_Start->stop();
    thr_Prepare->Start();
}

QString Tfrm_Prepare::ProgressText(qint64 walked) const
{
    return str_CheckingFiles + QStringLiteral("... ") + QString::number(walked) + QLatin1Char(' ') + str_Of
        + QLatin1Char(' ') + QString::number(m_totalFiles);
}

void Tfrm_Prepare::tmr_RefreshTimer()
{
    if (b_AddData && m_walk)
        pnl_Scan->setText(ProgressText(m_walk->filesWalked()));
}

void Tfrm_Prepare::Log(const QString &line, quint32 color)
{
    TMainWindowBase *main = &m_main;
    thr_Prepare->Synchronize([main, line, color] { main->AddToLog(line, color); });
}

void Tfrm_Prepare::SetPanel(const QString &text)
{
    QLabel *panel = pnl_Scan;
    thr_Prepare->Synchronize([panel, text] { panel->setText(text); });
}

void Tfrm_Prepare::thr_PrepareExecute()
{
    try {
        bool prepare = true;
        if (b_AddData) {
            Log(TimedLine(str_CheckingFiles), 0);
            SetPanel(ProgressText(0));
            m_walk->AddNodes(m_root);
            b_AddData = false;
            prepare = m_walk->errors() == 0 && !bool_Cancel;
        }
        if (prepare) {
            SetPanel(m_walk->preparingText() + QStringLiteral("..."));
            m_walk->RunPrepare(m_variant.announcePrepare);
        }
    } catch (const std::exception &e) {
        // Nothing may escape the worker; the error counts like any other.
        b_AddData = false;
        Log(TimedLine(QStringLiteral("Error... ") + QString::fromUtf8(e.what())), ColorValue::Red);
        TMainWindowBase *main = &m_main;
        thr_Prepare->Synchronize([main] { ++main->Job.int_PrepareErrors; });
    }
    QTimer *refresh = tmr_Refresh;
    thr_Prepare->Synchronize([refresh] { refresh->stop(); });
}

void Tfrm_Prepare::thr_PrepareTerminate()
{
    m_main.Job.int_PrepareErrors += m_walk ? m_walk->errors() : 0;
    m_finished = true;
    accept();
}

void Tfrm_Prepare::btn_CancelClick()
{
    if (!m_variant.cancellable)
        return;
    bool_Cancel = true;
    m_main.Job.bool_CancelPrepare = true;
    // Reaches the engine's Prepare too, when the walk has already handed over.
    m_sdk.Abort();
    btn_Cancel->setEnabled(false);
}

void Tfrm_Prepare::reject()
{
    // Escape means Cancel; the dialog itself closes only when the worker ends.
    if (m_finished)
        QDialog::reject();
    else
        btn_CancelClick();
}
