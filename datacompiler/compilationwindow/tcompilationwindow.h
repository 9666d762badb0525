#pragma once
// The main window of a program that edits a file compilation (the data disc
// program, the ISO maker, the media disc program): the compilation document,
// its folder view in `lw_Files`, the editing commands, file lists, the path
// list given at start and the size meter.
//
// The program's window derives from this class, creates and places the
// controls named below (each may stay null where a program has none), and
// calls BindCompilationControls() once they exist; the commands are then
// connected. What differs between the programs is told by the virtual
// methods. User-interface thread only.
#include <QHash>
#include <QString>

#include <optional>

#include <pugixml.hpp>

#include "common/mainwindow/mainwindowbase.h"
#include "datacompiler/document/compilationdocument.h"
#include "common/mainwindow/filetypes.h"

class QLineEdit;
class QTreeWidgetItem;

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
    pugi::xml_node RootElement;
    pugi::xml_node GlobalNode;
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

    // Sort state of the list: column 0..3 and direction.
    int int_SortColumn = 0;
    bool bool_SortDescending = false;
    // The multi-item properties dialog's choices (hidden, priority).
    bool b_SelHidden = false;
    int int_SelPriority = -1;

    // --- Controls the program creates and places ---------------------------
    QLineEdit *txt_DiscName = nullptr;
    QComboBox *cb_Path = nullptr;
    QWidget *pnl_Note = nullptr;
    QLabel *lbl_Note = nullptr;
    QLabel *lbl_Total = nullptr;
    QLabel *lbl_Free = nullptr;
    QLabel *lbl_Current = nullptr;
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

    // Texts the program's translation routine looks up.
    QString str_Files = QStringLiteral("Files:"), str_Folders = QStringLiteral("Folders:");
    QString str_Selected = QStringLiteral("Selected:"), str_Bytes = QStringLiteral("bytes");
    QString str_KB = QStringLiteral("KB"), str_MB = QStringLiteral("MB"), str_GB = QStringLiteral("GB");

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
    pugi::xml_node GetNode(const QString &Name, pugi::xml_node InNode) const;
    QString NodePath(pugi::xml_node Node) const;
    void FindGlobalNode(pugi::xml_node Node, const QString &Dir);
    // Adds everything below Node to the three totals.
    void CountTotals(pugi::xml_node Node);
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
    void drop_ListDrop();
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

protected:
    // Connects the controls the program created; call once after creating
    // them. Also gives lw_Files its columns and starts the empty compilation.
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
    // Settings section of the add dialog's folder.
    virtual QString AddDialogSection() const { return QStringLiteral("Corvanth - Data"); }

    QDialog *CreateAddDialog() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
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
};
