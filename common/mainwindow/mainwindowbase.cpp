#include "common/mainwindow/mainwindowbase.h"


#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QWindow>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <utility>

#include "common/drives/drivevolumes.h"
#include "common/drives/tworkerthread.h"
#include "common/lang/language.h"
#include "common/mainwindow/windowfit.h"
#include "common/progresswheel/tprogresswheel.h"
#include "engine/component/tfoxburnersdk.h"
#include "common/settings/colorvalue.h"
#include "common/settings/settingsupkeep.h"
#include "common/style/logline.h"
#include "common/taskprogress/twin7taskprogressbar.h"
#include "platform/appfolders.h"
#include "platform/uiseam.h"
#include "common/style/named.h"

TMainWindowBase *frm_Main = nullptr;

namespace {

QTimer *makeTimer(QObject *owner, const char *name, int interval)
{
    auto *timer = named(new QTimer(owner), name);
    timer->setInterval(interval);
    return timer;
}

QToolButton *makeToolButton(QWidget *owner, const char *name)
{
    auto *button = named(new QToolButton(owner), name);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

QLabel *makeLabel(QWidget *owner, const char *name)
{
    return named(new QLabel(owner), name);
}

} // namespace

TMainWindowBase::TMainWindowBase(QWidget *parent)
    : QMainWindow(parent)
{
    frm_Main = this;
    InstallDriveVolumes();
    InstallSettingsUpkeep();
    CreateSharedControls();
    CreateSharedCommands();
}

TMainWindowBase::~TMainWindowBase()
{
    // A running job is stopped before any child goes: the burn worker reads
    // the engine component. One that does not stop in time keeps the
    // component alive until it has ended.
    if (thr_Burn && !thr_Burn->AbortAndWait() && sdk_Burner)
        thr_Burn->KeepUntilEnded(sdk_Burner);
    delete prg_Win7;
    if (frm_Main == this)
        frm_Main = nullptr;
}

void TMainWindowBase::CreateSharedControls()
{
    pnl_Toolbar = named(new QWidget(this), "pnl_Toolbar");
    pnl_Project = named(new QWidget(this), "pnl_Project");
    pnl_Process = named(new QWidget(this), "pnl_Process");
    pnl_Process->hide();

    btn_Burn = makeToolButton(pnl_Toolbar, "btn_Burn");
    btn_Burn->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btn_options = makeToolButton(pnl_Toolbar, "btn_options");
    btn_Add = makeToolButton(pnl_Toolbar, "btn_Add");
    btn_Paste = makeToolButton(pnl_Toolbar, "btn_Paste");
    btn_Remove = makeToolButton(pnl_Toolbar, "btn_Remove");
    btn_Info = makeToolButton(pnl_Toolbar, "btn_Info");
    btn_Erase = makeToolButton(pnl_Toolbar, "btn_Erase");
    cb_Drive = named(new QComboBox(pnl_Toolbar), "cb_Drive");
    cb_WriteSpeed = named(new QComboBox(pnl_Toolbar), "cb_WriteSpeed");

    cb_Disc = named(new QComboBox(pnl_Project), "cb_Disc");
    cb_FS = named(new QComboBox(pnl_Project), "cb_FS");
    cb_FS->addItems({QStringLiteral("UDF"), QStringLiteral("ISO"), QStringLiteral("ISO+UDF")});
    lw_Files = named(new QTreeWidget(pnl_Project), "lw_Files");
    lw_Files->setRootIsDecorated(false);
    lw_Files->setUniformRowHeights(true);
    lw_ToDo = named(new QTreeWidget(this), "lw_ToDo");
    lw_ToDo->hide();
    drop_List = new TDropTarget(this);
    prg_Data = named(new TProgressWheel(pnl_Project), "prg_Data");

    mem_MainLog = named(new QTextEdit(pnl_Process), "mem_MainLog");
    mem_MainLog->setReadOnly(true);
    pnl_Action = makeLabel(pnl_Process, "pnl_Action");
    lbl_DiscProgress = makeLabel(pnl_Process, "lbl_DiscProgress");
    lbl_Written = makeLabel(pnl_Process, "lbl_Written");
    prg_Disc = named(new QProgressBar(pnl_Process), "prg_Disc");
    prg_Disc->setRange(0, 100);
    prg_Disc->setValue(0);
    prg_Disc->setTextVisible(false);
    lbl_Buffer = makeLabel(pnl_Process, "lbl_Buffer");
    lbl_UsageValue = makeLabel(pnl_Process, "lbl_UsageValue");
    lbl_UsageValue->setText(QStringLiteral("0%"));
    prg_Buffer = named(new QProgressBar(pnl_Process), "prg_Buffer");
    prg_Buffer->setRange(0, 100);
    prg_Buffer->setValue(0);
    prg_Buffer->setTextVisible(false);
    lbl_TimeElapsed = makeLabel(pnl_Process, "lbl_TimeElapsed");
    lbl_TimeElapsedValue = makeLabel(pnl_Process, "lbl_TimeElapsedValue");
    lbl_TimeElapsedValue->setText(QStringLiteral("..."));
    lbl_TimeRemaining = makeLabel(pnl_Process, "lbl_TimeRemaining");
    lbl_TimeRemainingValue = makeLabel(pnl_Process, "lbl_TimeRemainingValue");
    lbl_TimeRemainingValue->setText(QStringLiteral("..."));
    pnl_Options = named(new QWidget(pnl_Process), "pnl_Options");
    chk_ShutDown = named(new QCheckBox(pnl_Options), "chk_ShutDown");
    lbl_Shutdown = makeLabel(pnl_Options, "lbl_Shutdown");
    lbl_Shutdown->setBuddy(chk_ShutDown);
    btn_Cancel = named(new QPushButton(pnl_Process), "btn_Cancel");
    btn_Advance = named(new QPushButton(pnl_Process), "btn_Advance");
    btn_Advance->hide();

    tmr_Start = makeTimer(this, "tmr_Start", 10);
    tmr_Main = makeTimer(this, "tmr_Main", 1000);
    tmr_Progress = makeTimer(this, "tmr_Progress", 100);
    tmr_100 = makeTimer(this, "tmr_100", 100);
    tmr_Elapsed = makeTimer(this, "tmr_Elapsed", 1000);
    tmr_WriteDone = makeTimer(this, "tmr_WriteDone", 100);
    connect(tmr_Start, &QTimer::timeout, this, Seam::guarded(this, &TMainWindowBase::tmr_StartTimer));
    connect(btn_Cancel, &QPushButton::clicked, this, Seam::guarded(this, &TMainWindowBase::btn_CancelClick));
    CreateEngine();
}

void TMainWindowBase::CreateSharedCommands()
{
    Compilation1 = named(new QMenu(this), "Compilation1");
    Edit1 = named(new QMenu(this), "Edit1");
    Recorder1 = named(new QMenu(this), "Recorder1");
    Help1 = named(new QMenu(this), "Help1");

    auto command = [this](const char *name, const QKeySequence &shortcut, void (TMainWindowBase::*handler)()) {
        auto *action = named(new QAction(this), name);
        action->setShortcut(shortcut);
        connect(action, &QAction::triggered, this, Seam::guarded(this, handler));
        return action;
    };
    Help2 = command("Help2", QKeySequence(Qt::Key_F1), &TMainWindowBase::Help2Click);
    About1 = command("About1", QKeySequence(), &TMainWindowBase::About1Click);
    ReturntoWelcomeScreen1 = command("ReturntoWelcomeScreen1", QKeySequence(Qt::ALT | Qt::Key_Backspace),
                                     &TMainWindowBase::ReturntoWelcomeScreen1Click);
    Exit1 = command("Exit1", QKeySequence(), &TMainWindowBase::Exit1Click);
    // Alt+Backspace returns to the launcher in every program, also in those
    // whose menus do not show the command.
    addAction(ReturntoWelcomeScreen1);
    connect(btn_Add, &QToolButton::clicked, this, Seam::guarded(this, &TMainWindowBase::btn_AddClick));
}

void TMainWindowBase::GetTranslation()
{
    str_LangFile.clear();
    int_CodePage = 0;
    str_LangFile = Lang::findLanguageFile(AppFolders::programFolder());
    if (!str_LangFile.isEmpty())
        int_CodePage = Lang::readCodePage(str_LangFile);
    Lang::setCurrentLanguage(str_LangFile, int_CodePage);
}

void TMainWindowBase::AddToLog(const QString &Line, quint32 Color)
{
    // No pending event runs here: the line shows when the window's loop
    // paints it, and no job step is entered again under its own log line.
    VisualStyle::appendLogLine(mem_MainLog, Line, Color, btn_Burn->palette().color(QPalette::ButtonText));
}

void TMainWindowBase::FormCloseQuery(bool &CanClose)
{
    CanClose = true;
}

TMainWindowBase::OwnLoop::OwnLoop(TMainWindowBase &window) : w(window)
{
    ++w.m_ownLoops;
}

TMainWindowBase::OwnLoop::~OwnLoop()
{
    if (--w.m_ownLoops == 0 && std::exchange(w.m_closeAfterOwnLoops, false))
        QTimer::singleShot(0, &w, [window = &w] { window->close(); });
}

void TMainWindowBase::closeEvent(QCloseEvent *event)
{
    // A routine of the window with a loop of its own would go on in a
    // freed window once its loop returned: the close waits for it.
    if (m_ownLoops > 0) {
        m_closeAfterOwnLoops = true;
        event->ignore();
        return;
    }
    // A close asked for while the close query runs (its save question is
    // open) waits for that query's answer instead of answering on its own.
    if (m_inCloseQuery) {
        event->ignore();
        return;
    }
    // Nor is the window freed under a question's modal loop: the box is
    // its child and the loop returns into it. The job road closes such a
    // question first when it closes the window itself.
    if (Seam::promptOpen()) {
        event->ignore();
        return;
    }
    bool canClose = false;
    setInCloseQuery(true);
    // An error inside the close query keeps the window open, as a refused
    // close would.
    const bool ran = Seam::runGuarded(this, [&] { FormCloseQuery(canClose); });
    setInCloseQuery(false);
    if (!ran || !canClose) {
        event->ignore();
        return;
    }
    // FormClose: the window is freed on close, which ends the program. A
    // start-up that has not run yet (a stop came first) never runs: its
    // loops would free the window under it.
    tmr_Start->stop();
    setAttribute(Qt::WA_DeleteOnClose);
    event->accept();
}

namespace {

// The close box reaches the window system's window first: while the close
// query runs, Qt takes a second close request there as already granted and
// destroys the window, which ends the program with the query's question
// unanswered. Such a request waits for that answer instead.
class CloseDuringQuery : public QObject
{
public:
    using QObject::QObject;
    // Set by the window while its close query runs; the filter keeps its
    // own flag, as it may outlive the window's members by a moment.
    bool inQuery = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Close || !inQuery)
            return false;
        event->ignore();
        return true;
    }
};

} // namespace

void TMainWindowBase::setInCloseQuery(bool running)
{
    m_inCloseQuery = running;
    if (auto *guard = static_cast<CloseDuringQuery *>(m_closeGuard.data()))
        guard->inQuery = running;
}

void TMainWindowBase::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (b_Shown || event->spontaneous())
        return;
    b_Shown = true;
    // Before the window is mapped: the designed or restored size fitted to
    // the screen it opens on.
    WindowFit::Place(this);
    if (QWindow *handle = windowHandle()) {
        auto *guard = new CloseDuringQuery(this);
        handle->installEventFilter(guard);
        m_closeGuard = guard;
    }
    Seam::runGuarded(this, [this] { FormShow(); });
}

void TMainWindowBase::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    Seam::runGuarded(this, [this] { FormResize(); });
}

void TMainWindowBase::tmr_StartTimer()
{
    tmr_Start->stop();
    OwnLoop running(*this);
    bool_StartingUp = true;
    StartUp();
    bool_StartingUp = false;
    bool_StartedUp = true;
}

std::optional<VisualStyle::StyleInfo> TMainWindowBase::ApplyBurnWindowTheme(const QString &Name,
                                                                            const QList<QToolButton *> &toolbar,
                                                                            std::initializer_list<QLabel *> gaugeLabels)
{
    std::optional<VisualStyle::StyleInfo> style = VisualStyle::applyTheme(Name);
    if (!style)
        return style;
    QPalette burn = btn_Burn->palette();
    burn.setColor(QPalette::ButtonText, style->windowText);
    btn_Burn->setPalette(burn);
    VisualStyle::setLogBackground(mem_MainLog, style->window);
    const QString glass = VisualStyle::glassButtonSheet(*style);
    for (QToolButton *button : toolbar)
        button->setStyleSheet(glass);
    for (QLabel *label : gaugeLabels) {
        label->setAutoFillBackground(false);
        label->setAttribute(Qt::WA_TranslucentBackground);
    }
    prg_Data->setColorRemain(style->window);
    prg_Data->setColor(style->btnFace);
    prg_Data->setColorInner(style->btnFace);
    return style;
}
