#pragma once
// The data disc program's main window: the tool bar, the project view (the
// compilation list with its size display) and the process view (the job log
// and progress), the menus, the command-line fields and the window's life
// from creation to close.
//
// The compilation controls are laid out here; what they do is the compilation
// editing's (datacompiler/). User-interface thread only.
#include <QString>

#include "datacompiler/compilationwindow/tcompilationwindow.h"
#include "datacompiler/multisession/sessionstate.h"

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QTimer;
class QToolButton;
class TBurnRoad;
class TImageList;

class Tfrm_Main : public TCompilationWindow
{
    Q_OBJECT

public:
    explicit Tfrm_Main(QWidget *parent = nullptr);
    ~Tfrm_Main() override;

    // Command-line fields (ReadCommandLine fills them before the window is
    // shown); they keep their values for the life of the process.
    QString ParamPath;
    QString ParamDrive;
    QString ParamBurn;
    QString ParamName;
    QString ParamExit;

    bool bool_SkipDriveChange = false;
    // Whether the compilation continues the data on the disc; the burn road
    // gets its copy of the burn's part (PublishSessionState).
    SessionState Session;
    int int_FolderIcon = 0;

    // Texts looked up by TranslateMainForm and FormShow (the compilation's
    // own, str_Files to str_GB, are TCompilationWindow's).
    QString str_TotalTime, str_BurnStart, str_Verify, str_Checked, str_Disc, str_Files1;

    // Project view (the compilation's controls are TCompilationWindow's).
    QWidget *pnl_Top = nullptr;
    QWidget *Panel2 = nullptr;
    // Process view: the read-back choice beside the shutdown choice.
    QCheckBox *chk_Verify = nullptr;
    QLabel *lbl_Verify = nullptr;
    QTimer *tmr_Verify = nullptr;

    // Menus.
    QMenuBar *MainMenu1 = nullptr;
    QAction *Burn1 = nullptr, *Options1 = nullptr;
    QAction *Platelore1 = nullptr, *EjectDisc1 = nullptr, *Refresh1 = nullptr, *EraseDisc1 = nullptr;
    QAction *Closesession1 = nullptr;

    // Toolbar image lists: the standard set and the alternative sets "xp" and
    // "img"; img_Toolbar is the one the buttons show.
    TImageList *png_24 = nullptr, *png_48 = nullptr, *xp_24 = nullptr, *xp_32 = nullptr;
    TImageList *img_24 = nullptr, *img_48 = nullptr;
    TImageList *img_Toolbar = nullptr;
    // The list the buttons take for the `Icons` setting on a screen of `dpi`
    // dots per inch: above 150 the large images.
    TImageList *ToolbarImagesFor(int dpi, int icons) const;

    // Settings file routines (corvanth.ini).
    SuiteProgram SettingsProgram() const override { return SuiteProgram::Data; }
    void LoadWindowSettings();
    void LoadSettings();
    void SaveWindowSettings();
    void ApplyTheme(const QString &Name);

    void StartUp() override;
    // A new compilation, which offers to continue the data on the disc.
    void StartNewCompilation() override;
    // The erase command; afterwards a continuation of the erased data ends.
    void btn_EraseClick() override;
    void FormResize() override;

    // The burn job (datacompiler/burnroad/), created with the window.
    TBurnRoad *BurnRoad = nullptr;
    void FinishProcess() override;
    void btn_CancelClick() override;

    // The Options command: the Options dialog, then the options to the engine
    // whatever button closed it.
    void Options1Click();
    // The disc name from the template for copy int_Copy + 1, into the
    // disc-name box (datacompiler/engineoptions/disclabel.h).
    void PrepareDiscLabel() override;

protected:
    void FormCreate();
    void FormShow() override;
    void FormCloseQuery(bool &CanClose) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildToolbar();
    void BuildProjectView();
    void BuildProcessView();
    void BuildMenus();
    void BuildImageLists();
    void CreateBurnRoad();
    void PublishSessionState();
    // The command line's "-M": the disc's last session into the compilation,
    // silently a new session when the engine refuses it.
    void ImportCommandLineSession();
    // int_UsedSize for a continued disc or a new session after its data:
    // the bytes the disc keeps.
    void CountKeptSpace();
    // The command line's drive letter, the disc size of the medium in it and
    // the options handed to the engine (the path road of the start-up).
    // False when a letter was given that no drive has (the drive from the
    // settings stays selected).
    bool SelectCommandLineDrive();
    // The disc-size box from the medium in the drive (when one is there);
    // media of no known size leave it as it is.
    void ShowMediumDiscSize();
    void SetToolbarImages(TImageList *list);
    QList<QToolButton *> ToolbarButtons() const;
    int ScreenDpi() const;
};
