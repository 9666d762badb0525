#include "common/prepare/tfrm_prepare.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QThread>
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
#include "platform/uiseam.h"

Tfrm_Prepare *frm_Prepare = nullptr;

struct Tfrm_Prepare::Run
{
    std::atomic<bool> cancel{false};
    std::atomic<bool> addData{false};
    bool announce = true;
    ItemNode root;
    std::unique_ptr<PrepareWalk> walk;
};

Tfrm_Prepare::Tfrm_Prepare(TMainWindowBase &main, TFoxBurnerSDK &sdk, ItemNode root, PrepareVariant variant)
    : TFormDialog(&main, Qt::Dialog | Qt::FramelessWindowHint), m_main(main), m_sdk(sdk), m_root(root),
      m_variant(std::move(variant)), m_run(std::make_shared<Run>())
{
    frm_Prepare = this;
    FormCreate();
}

Tfrm_Prepare::~Tfrm_Prepare()
{
    // Stops the worker and waits for it, bounded; one that does not stop in
    // time keeps the run it shares and reaches nothing of the dialog.
    delete thr_Prepare;
    thr_Prepare = nullptr;
    if (frm_Prepare == this)
        frm_Prepare = nullptr;
}

void Tfrm_Prepare::Open(TMainWindowBase &main, TFoxBurnerSDK &sdk, ItemNode root, bool addData,
                        PrepareVariant variant, std::function<void()> done)
{
    auto *dialog = new Tfrm_Prepare(main, sdk, root, std::move(variant));
    dialog->b_AddData = addData;
    // Each copy opens a dialog of its own; this one goes once it has closed.
    Seam::openDialog(dialog, [dialog, done = std::move(done)](int) {
        dialog->deleteLater();
        if (done)
            done();
    });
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
    thr_Prepare->OnTerminate = [this] { thr_PrepareTerminate(); };
    thr_Prepare->OnAbort = [run = m_run, sdk = &m_sdk] {
        run->cancel = true;
        sdk->Abort();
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
    m_run->cancel = false;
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
    // The walk's lines reach the log through the worker's channel, or at
    // once when it logs on this thread.
    TMainWindowBase *main = &m_main;
    auto log = [main](const QString &line, quint32 color) {
        if (QThread::currentThread() == main->thread())
            main->AddToLog(line, color);
        else
            TWorkerThread::Post([main, line, color] { main->AddToLog(line, color); });
    };
    m_run->walk = std::make_unique<PrepareWalk>(m_sdk, std::move(settings), log, &m_run->cancel);
    m_run->addData = b_AddData.load();
    m_run->announce = m_variant.announcePrepare;
    m_run->root = m_root;
    // The files are listed and probed while the dialog waits to start its
    // worker: the wait counts from here, not from the end of the listing.
    tmr_Start->start();
    if (b_AddData)
        m_run->walk->ExpectFiles(m_root);
}

void Tfrm_Prepare::tmr_StartTimer()
{
    tmr_Start->stop();
    thr_Prepare->OnExecute = [run = m_run, dialog = this, main = &m_main, checking = str_CheckingFiles] {
        PrepareWork(run, dialog, main, checking);
    };
    thr_Prepare->Start();
}

QString Tfrm_Prepare::ProgressText(qint64 walked) const
{
    return str_CheckingFiles + QStringLiteral("... ") + QString::number(walked) + QLatin1Char(' ') + str_Of
        + QLatin1Char(' ') + QString::number(m_totalFiles);
}

void Tfrm_Prepare::tmr_RefreshTimer()
{
    if (b_AddData && m_run->walk)
        pnl_Scan->setText(ProgressText(m_run->walk->filesWalked()));
}

void Tfrm_Prepare::PrepareWork(const std::shared_ptr<Run> &run, Tfrm_Prepare *dialog, TMainWindowBase *main,
                               QString checking)
{
    // The dialog and the window are only named in what is posted back: a
    // post runs only while the dialog's worker component, and so the
    // dialog, lives.
    auto log = [main](const QString &line, quint32 color) {
        TWorkerThread::Post([main, line, color] { main->AddToLog(line, color); });
    };
    auto panel = [dialog](const QString &text) {
        TWorkerThread::Post([dialog, text] { dialog->pnl_Scan->setText(text); });
    };
    PrepareWalk &walk = *run->walk;
    try {
        bool prepare = true;
        if (run->addData) {
            log(TimedLine(checking), 0);
            TWorkerThread::Post([dialog] { dialog->pnl_Scan->setText(dialog->ProgressText(0)); });
            walk.AddNodes(run->root);
            run->addData = false;
            TWorkerThread::Post([dialog] { dialog->b_AddData = false; });
            prepare = walk.errors() == 0 && !run->cancel;
        }
        if (prepare) {
            panel(walk.preparingText() + QStringLiteral("..."));
            walk.RunPrepare(run->announce);
        }
    } catch (const std::exception &e) {
        // Nothing may escape the worker; the error counts like any other.
        run->addData = false;
        TWorkerThread::Post([dialog] { dialog->b_AddData = false; });
        log(TimedLine(QStringLiteral("Error... ") + QString::fromUtf8(e.what())), ColorValue::Red);
        TWorkerThread::Post([main] { ++main->Job.int_PrepareErrors; });
    }
    TWorkerThread::Post([dialog] { dialog->tmr_Refresh->stop(); });
}

void Tfrm_Prepare::thr_PrepareTerminate()
{
    m_main.Job.int_PrepareErrors += m_run->walk ? m_run->walk->errors() : 0;
    m_finished = true;
    accept();
}

void Tfrm_Prepare::btn_CancelClick()
{
    if (!m_variant.cancellable)
        return;
    m_main.Job.bool_CancelPrepare = true;
    Stop();
    btn_Cancel->setEnabled(false);
}

void Tfrm_Prepare::Stop()
{
    m_run->cancel = true;
    // Reaches the engine's Prepare too, when the walk has already handed over.
    m_sdk.Abort();
}

void Tfrm_Prepare::reject()
{
    // Escape means Cancel; the dialog itself closes only when the worker ends.
    if (m_finished)
        QDialog::reject();
    else
        btn_CancelClick();
}
