#pragma once
// The members every program's main window offers to the shared dialogs and
// routines. Each program's Tfrm_Main derives from TMainWindowBase; shared code
// reaches the one main window of the process through the global `frm_Main`.
//
// The base creates the shared controls, menus and timers (each carrying its
// objectName) but places none of them: the program's layout puts them into
// its own window. All members are used on the user-interface thread only.
#include <QDateTime>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>

#include "common/mainwindow/colorchoice.h"
#include "common/mainwindow/droptarget.h"
#include "common/jobroad/jobprogress.h"
#include "common/mainwindow/tempfileregistry.h"
#include "common/mainwindow/windowgroups.h"
#include "common/settings/burnsettings.h"
#include "common/style/visualstyle.h"

class IniFile;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QTextEdit;
class QTimer;
class QToolButton;
class QTreeWidget;
class QWidget;
class TFoxBurnerSDK;
class TImageList;
class TProgressWheel;
class TWin7TaskProgressBar;
class TWorkerThread;

class TMainWindowBase : public QMainWindow
{
    Q_OBJECT

public:
    explicit TMainWindowBase(QWidget *parent = nullptr);
    ~TMainWindowBase() override;

    // --- Engine, drives and language ---------------------------------------
    // The burning engine of the program and the worker that runs its Burn.
    TFoxBurnerSDK *sdk_Burner = nullptr;
    TWorkerThread *thr_Burn = nullptr;
    QComboBox *cb_Drive = nullptr;
    QComboBox *cb_WriteSpeed = nullptr;
    QComboBox *cb_Disc = nullptr;
    QString str_LangFile;
    int int_CodePage = 0;
    // What the shared drive dialogs leave here.
    TDriveResults Drives;

    // --- Burn settings ---------------------------------------------------------
    // Read by the program's LoadSettings, edited by the Options dialog, made
    // into engine options by the job; keys and defaults per program are in
    // common/settings/settingstable.h.
    TBurnSettings Settings;
    // Which program's rows of the settings table this window uses.
    virtual SuiteProgram SettingsProgram() const { return SuiteProgram::Data; }
    // The compilation type ("BOOT" for a boot compilation); fixed for the
    // process by the command line.
    QString CompilationType;
    QComboBox *cb_FS = nullptr;
    // The drive index read from the settings file at creation.
    int int_Device = 0;

    // --- The compilation ----------------------------------------------------
    // The compilation document members (`xml_Compilation`, `RootElement`,
    // `GlobalNode`) belong to the compilation window that programs with a
    // compilation derive through.
    TCompilationTotals Totals;
    TDropTarget *drop_List = nullptr;
    QTreeWidget *lw_Files = nullptr;
    QTreeWidget *lw_ToDo = nullptr;

    // --- Job display ----------------------------------------------------------
    QTextEdit *mem_MainLog = nullptr;
    QToolButton *btn_Burn = nullptr;
    QTimer *tmr_Main = nullptr;
    QTimer *tmr_Progress = nullptr;
    QTimer *tmr_100 = nullptr;
    QTimer *tmr_Start = nullptr;
    QTimer *tmr_Elapsed = nullptr;
    QTimer *tmr_WriteDone = nullptr;
    QPushButton *btn_Cancel = nullptr;
    QPushButton *btn_Advance = nullptr;
    QLabel *pnl_Action = nullptr;
    QLabel *lbl_DiscProgress = nullptr;
    QLabel *lbl_TimeElapsed = nullptr;
    QLabel *lbl_TimeElapsedValue = nullptr;
    QLabel *lbl_TimeRemaining = nullptr;
    QLabel *lbl_TimeRemainingValue = nullptr;
    QLabel *lbl_Written = nullptr;
    QProgressBar *prg_Disc = nullptr;
    QProgressBar *prg_Buffer = nullptr;
    QLabel *lbl_UsageValue = nullptr;
    QLabel *lbl_Buffer = nullptr;
    QWidget *pnl_Options = nullptr;
    QCheckBox *chk_ShutDown = nullptr;
    QLabel *lbl_Shutdown = nullptr;
    TProgressWheel *prg_Data = nullptr;
    // The project view's size panel (BuildSizePanel) and the note over an
    // empty list (BuildListNote); null where a program has none.
    QLabel *lbl_Total = nullptr;
    QLabel *lbl_Free = nullptr;
    QLabel *lbl_Current = nullptr;
    QWidget *pnl_Note = nullptr;
    QLabel *lbl_Note = nullptr;
    TColorChoice od_Color;
    QWidget *pnl_Toolbar = nullptr;
    QWidget *pnl_Project = nullptr;
    QWidget *pnl_Process = nullptr;
    TWin7TaskProgressBar *prg_Win7 = nullptr;
    // Toolbar buttons the burning programs share (their handlers are the
    // programs' own).
    QToolButton *btn_options = nullptr;
    QToolButton *btn_Add = nullptr;
    QToolButton *btn_Paste = nullptr;
    QToolButton *btn_Remove = nullptr;
    QToolButton *btn_Info = nullptr;
    QToolButton *btn_Erase = nullptr;

    // --- Tool bar images (common/mainwindow/toolbarlook.cpp) ------------------
    // The standard set and the alternative sets "xp" and "img";
    // img_Toolbar is the one the buttons show.
    TImageList *png_24 = nullptr, *png_48 = nullptr, *xp_24 = nullptr, *xp_32 = nullptr;
    TImageList *img_24 = nullptr, *img_48 = nullptr;
    TImageList *img_Toolbar = nullptr;
    // The list the buttons take for the `Icons` setting on a screen of `dpi`
    // dots per inch: above 150 the large images.
    TImageList *ToolbarImagesFor(int dpi, int icons) const;
    int ScreenDpi() const;
    // The window's style by name; each window adds its own touches to the
    // shared burn-window look.
    virtual void ApplyTheme(const QString &Name) { Q_UNUSED(Name) }

    // Main menus (filled by the program) and the shared window commands.
    QMenu *Compilation1 = nullptr;
    QMenu *Edit1 = nullptr;
    QMenu *Recorder1 = nullptr;
    QMenu *Help1 = nullptr;
    QAction *Help2 = nullptr;
    QAction *About1 = nullptr;
    QAction *ReturntoWelcomeScreen1 = nullptr;
    QAction *Exit1 = nullptr;

    // The size units of the size displays, in the window's language
    // (StandardDiscSizes looks them up).
    QString str_MB = QStringLiteral("MB"), str_GB = QStringLiteral("GB");
    // The seven standard disc sizes of cb_Disc, from "CD 700MB" to
    // "Blu-ray XL 128GB".
    QStringList StandardDiscSizes();
    // Strings looked up once by the program's TranslateMainForm.
    QString str_Writing, str_Written, str_OF, str_Cancelling, str_Closing, str_KBS;

    // --- The job ------------------------------------------------------------------
    // Where the job stands (common/jobroad/jobprogress.h): written by the
    // job road and the engine's event handlers, read by the progress view.
    TJobProgress Job;

    // Files this process created in the shared temporary folder; closing
    // deletes only these (other programs may be using the folder).
    TTempFileRegistry TempFiles;

    // --- Routines each program supplies --------------------------------------
    // Run once by the start timer after the window was first shown.
    virtual void StartUp() = 0;
    // End of a job (the write-done timer). No job runs before the engine
    // layer exists, so the base has nothing to finish.
    virtual void FinishProcess() {}
    // Recomputes the size display after a change of the totals or disc size.
    virtual void UpdateSizeMeter() {}
    // Refreshes the progress display from the job variables: bars, action
    // line, caption, taskbar progress and the written line.
    virtual void UpdateProgress();
    // A new drive was chosen in cb_Drive: make it the burn device, read the
    // disc and rebuild the write-speed list.
    virtual void cb_DriveChange();
    // The user's choice in the drive box: cb_DriveChange, unless a job
    // holds the drive.
    void cb_DriveChosen();
    // Set by a job road: whether its job holds the drive now.
    std::function<bool()> JobHoldsDrive;
    // The system asked the program to stop (a signal): the window closes
    // once the job has ended, without asking anything.
    bool bool_Stopping = false;
    // StartUp runs (the command line's job is started from it).
    bool bool_StartingUp = false;
    // Whether the command line asks for a job (its burn flag, the image
    // file to make): with the exit flag, only such a run has nobody at its
    // window while it starts up.
    virtual bool CommandLineJob() const { return false; }
    // StartUp has returned.
    bool bool_StartedUp = false;
    // Held for its scope by a routine of the window that runs a loop of its
    // own or lets events in (the start-up, an add, an erase, a session
    // import): the window is not freed while one runs, since the routine
    // goes on in its frames when its loop returns; a close asked for
    // meanwhile comes once the last has returned.
    class OwnLoop
    {
    public:
        explicit OwnLoop(TMainWindowBase &window);
        ~OwnLoop();
        OwnLoop(const OwnLoop &) = delete;
        OwnLoop &operator=(const OwnLoop &) = delete;

    private:
        TMainWindowBase &w;
    };
    bool OwnLoopRunning() const { return m_ownLoops > 0; }
    // The row of cb_Disc whose fixed speed list the drive change offers
    // when the drive holds no disc; a program that writes one kind of disc
    // names that kind's row.
    virtual int FixedSpeedRow() const;
    // Places controls whose position depends on the window size.
    virtual void FormResize() {}
    // Text describing the medium in the selected drive.
    virtual QString DiscType();
    // Fills the disc-name box from the template Settings.str_DiscTitle; programs
    // without a disc name have none to fill.
    virtual void PrepareDiscLabel() {}
    // Saves the compilation as a file list (asked for at close); programs
    // without a compilation have nothing to save.
    virtual void SaveFileList1Click() {}

    // --- Shared routines ------------------------------------------------------
    // Finds the language file beside the executable; fills str_LangFile and
    // int_CodePage.
    void GetTranslation();
    // Appends one line to the log in a Windows colour value (0x00BBGGRR).
    virtual void AddToLog(const QString &Line, quint32 Color);
    // How the verification reports a file of the written disc it could not
    // read to its end (ReadBackRun): in red in the log. The read-back
    // counts such files itself (Job.int_UnreadableFiles takes its count),
    // so a report counts nothing. `EndedEarly` tells a read that stopped short
    // of the size from one that failed or a file that could not be opened.
    virtual void ReportUnreadableFile(const QString &FileName, bool EndedEarly);
    // Appends the file names of the clipboard's file list to List.
    QStringList &GetClipboardFiles(QStringList &List);
    // Aborts the engine's burn after asking. A window with a job road
    // forwards it to the road, whose state decides.
    virtual void btn_CancelClick();
    // The question the cancel command asks before it aborts a job.
    virtual QString CancelQuestion() const;
    // A confirmed cancel of a window without a road: the button off, the
    // log's "Cancelling", the progress completed, and the engine's abort.
    void ShowCancelling();

    // --- Drives (common/drives, common/jobdisplay) ----------------------------
    // Start-up: the drive scan dialog, and on failure its report, after
    // which the window closes. Returns false on failure.
    bool InitializeDrives();
    // Passes the chosen write speed to the engine.
    void cb_WriteSpeedChange();
    void btn_RefreshClick();
    // Reads the disc and shows the disc information dialog.
    void btn_InfoClick();
    // Erase, close the last session, eject (outside a job).
    virtual void btn_EraseClick();
    // The erase command's run: false when it stopped before erasing (no
    // disc, not erasable, Cancel), true once the erase ran, failed or not.
    bool EraseDisc();
    void Closesession1Click();
    void EjectDisc1Click();

    // --- Job display (common/jobdisplay) ----------------------------------------
    // End state of the display after a cancel.
    void CompleteProgress();
    // Main menus and tool bar on (compilation view) or off (process view).
    void EnableMenus(bool Value);
    void tmr_ProgressTimer();
    // The remaining time, once 10,000,000 bytes are written (the average
    // speed is the road's, measured from the bytes and their time).
    void tmr_MainTimer();
    // The final "100% " caption.
    void tmr_100Timer();
    // The engine's erase-done event (a burn's events are its road's).
    void sdk_BurnerEraseDone(const QString &Error);
    // Click on the size gauge: choose its colour.
    void prg_DataClick();

    // Window commands shared by the programs.
    void Help2Click();
    void ReturntoWelcomeScreen1Click();
    void About1Click();
    void btn_AddClick();
    void Exit1Click();

    // The dialog currently run by btn_AddClick, null otherwise.
    class QDialog *frm_Add = nullptr;

protected:
    // Creates the six image lists; the layout then shows one of them.
    void BuildImageLists();
    // The tool bar's buttons in the order of their images, and the glyph of
    // the image list each one shows.
    virtual QList<QToolButton *> ToolbarButtons() const { return {}; }
    virtual int ToolbarGlyph(int button) const { return button; }
    // Shows `list` on the tool bar's buttons and fits the bar to it.
    void SetToolbarImages(TImageList *list);
    // The style ("Theme") and the image set ("Icons") from `section`.
    void LoadLook(const IniFile &ini, const QString &section);
    static constexpr int ToolbarHeight = 40;

    // The look every burning window shares once a style is active: the Burn
    // caption, the log, glass toolbar buttons, see-through gauge labels and
    // the gauge colours. Returns the style, or nothing when it did not load.
    std::optional<VisualStyle::StyleInfo> ApplyBurnWindowTheme(const QString &Name, const QList<QToolButton *> &toolbar,
                                                               std::initializer_list<QLabel *> gaugeLabels);

    // The client column: tool bar, project view, process view.
    void LayOutClientColumn();
    // The first steps of every window's creation: the taskbar progress, the
    // language file and the fonts of the window, the log and the action line.
    void BeginFormCreate();
    // The drive scan of the start-up with the drive from the settings
    // selected (the first one when the settings name none there is).
    // False when the scan failed; the window then closes.
    bool StartDrives();
    // Selects the drive named by a one-letter command-line parameter; any
    // other text matches no drive. True when one was selected.
    bool SelectDriveLetter(const QString &Letter);
    // The end of the first show: the window comes forward in its language
    // (`translate`), the Burn button fits its caption, the empty view is
    // drawn, and the start timer runs StartUp once the window is on screen.
    void FinishFormShow(const std::function<void()> &translate);
    virtual void ShowEmptyView();
    // The panel under the project: the disc wheel in `WheelColor`, the
    // total and free lines around cb_Disc (with `BesideDisc` to its right
    // where a program has one) and, with `WithCurrent`, lbl_Current.
    QWidget *BuildSizePanel(QWidget *Parent, const char *Name, quint32 WheelColor, QWidget *BesideDisc,
                            bool WithCurrent);
    // The grey "click here" note floating over an empty list; FormResize
    // centres it with CentreListNote, and the theme paints behind it.
    void BuildListNote(QWidget *List);
    void CentreListNote(QWidget *List);
    std::optional<VisualStyle::StyleInfo> ApplyThemeWithNote(const QString &Name);
    // The window keys of a burning window: its placement in `Section` (with
    // the widths of `Columns` list columns), the drive, the burn settings,
    // the disc colour and the look.
    void LoadBurnWindowSettings(const QString &Section, class QTreeWidget *List, int Columns, quint32 DefaultDiscColor);
    void SaveBurnWindowSettings(const QString &Section, class QTreeWidget *List, int Columns);
    // The burn settings as the window shows them, with the engine spooling
    // into the settings folder; copies are chosen per run, never saved.
    void LoadRunSettings();
    // Lays out the process view; the program adds its choices above the
    // shutdown choice and may go without the buffer display.
    void BuildProcessView();
    virtual void AddProcessOptions(class QGridLayout *options) { Q_UNUSED(options) }
    virtual bool HasBufferDisplay() const { return true; }
    // The process view's texts and the job strings the progress display
    // shows, from the language file.
    void TranslateProcessView();
    // Close query: set CanClose false to keep the window open.
    virtual void FormCloseQuery(bool &CanClose);
    // Show handler, run once when the window is first shown.
    virtual void FormShow() {}
    // Creates the program's add dialog for btn_AddClick (owned by the caller);
    // null when the program has none.
    virtual QDialog *CreateAddDialog() { return nullptr; }

    void closeEvent(class QCloseEvent *event) override;
    void showEvent(class QShowEvent *event) override;
    void resizeEvent(class QResizeEvent *event) override;

private:
    void CreateSharedControls();
    // The engine component, the burn worker and the handlers of the drive
    // and job controls (common/jobdisplay/jobdisplay.cpp).
    void CreateEngine();
    void CreateSharedCommands();
    void tmr_StartTimer();

    bool b_Shown = false;
    // The close query runs (its questions may be open); the guard on the
    // window system's window is told too.
    bool m_inCloseQuery = false;
    QPointer<QObject> m_closeGuard;
    void setInCloseQuery(bool running);
    int m_ownLoops = 0;
    bool m_closeAfterOwnLoops = false;
};

// The program's one main window; set by the base constructor, cleared by
// its destructor.
extern TMainWindowBase *frm_Main;
