#pragma once
// The main window of a program that edits a file compilation (the data disc
// program, the ISO maker, the media disc program): the compilation document,
// its folder view in `lw_Files`, the editing commands, file lists, the path
// list given at start and the size meter.
//
// The program's window derives from this class and calls
// BuildCompilationForm() in its constructor: the tool bar, the compilation
// view, the process view and the menus are created, placed and connected
// (tcompilationwindow_form.cpp), with what a program adds coming from its
// hooks. The window settings and the burn settings the programs share are
// read and written here too (tcompilationwindow_settings.cpp). What differs
// between the programs is told by the virtual methods. User-interface
// thread only.
#include <QHash>
#include <QString>

#include <functional>
#include <optional>

#include "common/itemtree/itemtree.h"

#include "common/adddialog/tfrm_add.h"
#include "common/mainwindow/mainwindowbase.h"
#include "datacompiler/document/compilationdocument.h"
#include "common/mainwindow/filetypes.h"

class IniFile;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QKeySequence;
class QLineEdit;
class QMenuBar;
class QTreeWidgetItem;
class TImageList;

class TCompilationWindow : public TMainWindowBase
{
    Q_OBJECT

public:
    explicit TCompilationWindow(QWidget *parent = nullptr);
    ~TCompilationWindow() override;

    // --- The compilation ------------------------------------------------------
    // The document; replaced whole by a new compilation or a loaded list.
    CompilationDocument xml_Compilation;
    // The root element `compilation` and the folder the list shows.
    ItemNode RootElement;
    ItemNode GlobalNode;
    // "\" for the root, else the shown folder's node path ("\A\B").
    QString str_GlobalPath = QStringLiteral("\\");
    // Bytes on the disc used by earlier sessions of a continued disc.
    std::int64_t int_UsedSize = 0;
    // The last disc name made from the template (PrepareDiscLabel); a text
    // in the disc-name box that differs from it becomes the template.
    QString str_LastDiscLabel;
    // Temporary links made for long source paths, each with the path it
    // stands for; saved file lists record the latter.
    QHash<QString, QString> LongPathLinks;

    // Command-line fields the compilation programs share: the path to
    // compile and the exit flag "-X" (no save question at close).
    QString ParamPath;
    QString ParamExit;

    // Sort state of the list: column 0..3 and direction.
    int int_SortColumn = 0;
    bool bool_SortDescending = false;
    // The multi-item properties dialog's choices (hidden, priority).
    bool b_SelHidden = false;
    int int_SelPriority = -1;

    // --- Controls the program creates and places ---------------------------
    QLineEdit *txt_DiscName = nullptr;
    QComboBox *cb_Path = nullptr;
    QToolButton *btn_NewFolder = nullptr;
    QToolButton *btn_Properties = nullptr;
    QAction *New1 = nullptr, *Open1 = nullptr, *Save1 = nullptr;
    QAction *AddFiles2 = nullptr, *Paste1 = nullptr, *SelectAll1 = nullptr, *NewFolder1 = nullptr;
    QAction *Rename1 = nullptr, *Properties1 = nullptr, *Remove1 = nullptr;
    QMenu *mnu_Popup = nullptr;
    QAction *AddFiles1 = nullptr, *Paste2 = nullptr, *SelectAll2 = nullptr, *NewFolder2 = nullptr;
    QAction *Rename2 = nullptr, *Properties2 = nullptr, *Remove2 = nullptr;
    // Runs AddFiles shortly after a drop, once the drop has returned.
    QTimer *tmr_Add = nullptr;

    // The form's panels, menu bar and the two commands every program has.
    QWidget *pnl_Top = nullptr;
    QWidget *Panel2 = nullptr;
    QMenuBar *MainMenu1 = nullptr;
    QAction *Burn1 = nullptr, *Options1 = nullptr;
    int int_FolderIcon = 0;


    // Texts the program's translation routine looks up.
    QString str_TotalTime, str_BurnStart, str_Files1;
    QString str_Files = QStringLiteral("Files:"), str_Folders = QStringLiteral("Folders:");
    QString str_Selected = QStringLiteral("Selected:"), str_Bytes = QStringLiteral("bytes");
    QString str_KB = QStringLiteral("KB");

    // --- Document routines -------------------------------------------------------
    // A new, empty compilation named "MyISO" shown at its root: totals 0,
    // path list reset. The deferred-edit queue is the caller's to clear.
    void StartEmptyCompilation();
    // Whether the compilation holds any item, wherever it is.
    bool HasCompilationItems() const;
    // Lookups of the document (see CompilationDocument): the child of InNode
    // named Name (ASCII letters without case), the node path of Node, and
    // the folder below Node whose path is Dir made GlobalNode (unchanged
    // when there is none).
    ItemNode GetNode(const QString &Name, ItemNode InNode) const;
    QString NodePath(ItemNode Node) const;
    void FindGlobalNode(ItemNode Node, const QString &Dir);
    // Adds everything below Node to the three totals.
    void CountTotals(ItemNode Node);
    // New compilation: the save question when the compilation holds any
    // item, then StartNewCompilation.
    void NewCompilation1Click();
    // The compilation part of starting anew: an empty compilation, an empty
    // deferred-edit queue, no space of earlier sessions, the meter redrawn.
    // Programs that keep more state for a new compilation extend it.
    virtual void StartNewCompilation();

    // --- Folder view ---------------------------------------------------------------
    // Shows the folder with node path Dir ("\" for the root); a path that
    // names no folder shows the root.
    void FillList(const QString &DirArgument);
    void lw_FilesColumnClick(int Column);
    void lw_FilesDblClick();
    void btn_ParentClick();
    void cb_PathSelect(int Index);
    void lw_FilesSelectItem();
    // Enter opens the selected row, Backspace the parent folder; returns
    // whether the key was used.
    bool lw_FilesKeyDown(int Key);
    // The type name shown for a file called strFilename, or for a folder.
    QString MrsGetFileType(const QString &strFilename, bool Folder);
    void SelectAll1Click();
    // Sorts the rows in place with the current sort state (".." stays first).
    void SortRows();
    // The rows of the list that are selected, in list order.
    QList<QTreeWidgetItem *> SelectedRows() const;

    // --- Editing -------------------------------------------------------------------
    void btn_NewFolderClick();
    void btn_RenameClick();
    void btn_RemoveClick();
    void Properties1Click();
    void Paste1Click();
    void Edit1Click();
    void mnu_PopupPopup();
    // Runs the adding dialog on drop_List's paths, then refreshes the view.
    void AddFiles(TDropTarget *DropControl);
    // Paths were dropped on the file list (drop_List holds them): they are
    // added, unless the program takes them otherwise.
    virtual void drop_ListDrop();
    void tmr_AddTimer();
    // Moving rows by dragging within the list: whether the selection may be
    // dropped on the row `target`, and the move itself.
    bool lw_FilesDragOver(QTreeWidgetItem *target) const;
    void lw_FilesDragDrop(QTreeWidgetItem *target);

    // --- File lists and the path list --------------------------------------------
    // Replaces the compilation by the file list FileName. A missing file
    // changes nothing; a file that is no file list is reported and changes
    // nothing. Returns whether the list was loaded.
    bool LoadCompilationList(const QString &FileName);
    // The Open command: a file list, or a file the program opens otherwise
    // (OpenOtherList).
    void LoadFileList1Click();
    // Asks for a file name and saves the compilation there. Returns whether
    // it was saved (false when the user cancelled or writing failed).
    bool SaveCompilationList();
    void SaveFileList1Click() override { SaveCompilationList(); }
    // Adds the lines of templist.tmp in the settings folder to drop_List and
    // deletes the file.
    // Returns false when there is no path list.
    bool LoadTempList();
    // The save question of the close and of New compilation, asked when the
    // compilation holds any item. Returns false when the caller must stop:
    // Cancel, or Yes followed by no save.
    bool ConfirmSaveCompilation();
    // The command-line road once the drive is chosen: hands ParamPath (a
    // folder, a file, "folder/*", "templist.tmp" or a .cvfl list) to the
    // compilation, then sets the disc name when one is given. Returns false
    // when the path names nothing there is: no such file or folder, a
    // "folder/*" without its folder, no path list, a list that does not
    // load.
    bool AddCommandLinePath(const QString &ParamPath, const QString &ParamName);
    void txt_DiscNameChange();

    // --- Size meter ----------------------------------------------------------------
    void UpdateSizeMeter() override;
    // The standard row (0 CD 700 MB .. 6 Blu-ray XL 128 GB) of the disc
    // size chosen in cb_Disc; -1 when none is chosen.
    int StandardDiscRow() const;
    // The disc-size box from the medium in the drive (when one is there);
    // media of no size the box offers leave it as it is.
    void ShowMediumDiscSize();

    // --- Settings file (corvanth.ini) ----------------------------------------------
    void LoadWindowSettings();
    void LoadSettings();
    void SaveWindowSettings();
    void ApplyTheme(const QString &Name) override;

    void FormResize() override;

    // The Options command: the program's Options dialog, then its options
    // to the engine whatever button closed the dialog.
    virtual void Options1Click() {}

    // A menu item named `name` with its shortcut, and a tool bar separator.
    static QAction *MenuItem(QObject *owner, const char *name, const QKeySequence &shortcut);
    static QFrame *ToolbarSeparator(QWidget *parent);

protected:
    // Creates, places and connects the window's controls; the program's
    // constructor calls it once, before FormCreate.
    void BuildCompilationForm();
    // The create handler's shared part: taskbar progress, language file,
    // fonts, totals, toolbar images, the window settings at their design
    // size, and the window centred unless maximized.
    void FormCreate();
    // Close: a running job keeps the window (JobAllowsClose); then the save
    // question unless the exit flag was given, only this window's temporary
    // files deleted, and the window settings saved.
    void FormCloseQuery(bool &CanClose) override;
    // Whether no job keeps the window open; a program with a job stops or
    // cancels it here and returns false.
    virtual bool JobAllowsClose() { return true; }
    // The show handler's shared parts: the disc sizes (with the unit texts
    // looked up first), `count` of the seven standard sizes from the row
    // `first` on, and the empty totals line and sort arrow.
    void FillDiscSizes(int first = 0, int count = 7);
    void ShowEmptyView() override;

    // Form hooks of the programs.
    // The tool bar's buttons in the order of the image lists' glyphs.
    QList<QToolButton *> ToolbarButtons() const override;
    // Controls after the Remove button (drives, disc commands).
    virtual void AddToolbarExtras(QHBoxLayout *row) { Q_UNUSED(row) }
    // Menus between Edit and Help.
    virtual QList<QMenu *> ProgramMenus() { return {}; }
    // The program's own window keys of the settings file, read when the
    // window is created and written at close.
    virtual void LoadProgramWindowSettings(const IniFile &ini) { Q_UNUSED(ini) }
    virtual void SaveProgramWindowSettings(IniFile &ini) { Q_UNUSED(ini) }
    // Runs once the burn settings were read, before the disc name is made.
    virtual void SettingsLoaded() {}

    // Connects the compilation controls; BuildCompilationForm calls it once
    // they exist. Also gives lw_Files its columns and starts the empty
    // compilation.
    void BindCompilationControls();

    // Program differences.
    // Items imported from an earlier session (parameter "m") are left out of
    // the sizes, and their removal or renaming is queued in lw_ToDo, which
    // also keeps them from being dragged. Programs that never import say
    // false.
    virtual bool TracksImportedItems() const { return true; }
    // An empty folder of the same name is replaced by an added item without
    // a question.
    virtual bool ReplacesEmptyFoldersSilently() const { return false; }
    // Size meter inputs: bytes per file or folder of the chosen file system
    // and the chosen disc's capacity; none when nothing is chosen.
    virtual std::optional<qint64> OverheadPerEntry() const;
    virtual std::optional<qint64> DiscCapacity() const;
    // Whether the program has the file-system box: its choice is kept under
    // the key "FS". Without it the box is hidden and has no selection.
    virtual bool KeepsFileSystemChoice() const { return true; }
    // The file types the Open command offers (file lists by default), and
    // the files it opens as something else than a file list: true when the
    // program took `file`.
    virtual QString OpenListFilter() const;
    virtual bool OpenOtherList(const QString &file) { Q_UNUSED(file) return false; }
    // The add dialog's settings sections and file types.
    virtual Tfrm_Add::Variant AddDialogVariant() const { return {}; }

    QDialog *CreateAddDialog() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildToolbar();
    void BuildProjectView();
    void BuildMenus();
    // The burn replays the queue in order on the session as the disc holds
    // it, so `caption` names the item where the entries before it have put
    // it: its path in the compilation now, not where the disc had it.
    void AddToDo(const QString &caption, const QString &operation, const QString &name);
    void SubtractRow(const QTreeWidgetItem *row);
    void ResetPathList();
    void SelectRowByCaption(const QString &caption, bool focus);
    QTreeWidgetItem *ParentRow() const;
    bool ValidName(const QString &name, bool folder);
    QString AskName(const QString &caption, const QString &prompt, const QString &text, bool *accepted);

    FileTypes m_types;
    bool m_inSelectItem = false;
    // The standard row of cb_Disc's first item.
    int m_firstDiscRow = 0;
};
