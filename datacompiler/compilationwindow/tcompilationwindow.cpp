/*
 * Wires the compilation window's controls to their handlers and keeps the shared logic for the
 * document, the folder list, adding files and the size meter. The document `xml_Compilation`,
 * together with `RootElement`, `GlobalNode` and `str_GlobalPath`, describes what the list shows;
 * `StartEmptyCompilation` resets all four together and `FillList` redraws them. Dropped paths take
 * the route `drop_ListDrop`, then `tmr_Add`, then `AddFiles`, which runs the adding dialog against
 * the document and `Totals` and then refreshes the list and the meter. `UpdateSizeMeter` feeds
 * `Totals`, `int_UsedSize` and the disc and file-system choices into `computeSizeMeter` and shows
 * its result.
 */
#include "datacompiler/compilationwindow/tcompilationwindow.h"

#include <QAction>
#include <QComboBox>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

#include "common/adddialog/tfrm_add.h"
#include "common/lang/language.h"
#include "common/progresswheel/tprogresswheel.h"
#include "common/settings/colorvalue.h"
#include "datacompiler/adding/tfrm_adding.h"
#include "datacompiler/folderview/folderrows.h"
#include "datacompiler/multisession/sessionoffer.h"
#include "engine/component/tfoxburnersdk.h"
#include "datacompiler/sizemeter/sizemeter.h"
#include "platform/appfolders.h"
#include "platform/uiseam.h"

TCompilationWindow::TCompilationWindow(QWidget *parent) : TMainWindowBase(parent)
{
    // Both nodes are taken from the document at once, so they are valid before
    // `BindCompilationControls` starts the empty compilation.
    RootElement = xml_Compilation.root();
    GlobalNode = RootElement;
}

TCompilationWindow::~TCompilationWindow() = default;

void TCompilationWindow::BindCompilationControls()
{
    // When the program tracks imported items, the document leaves their size out of its counts.
    xml_Compilation.setCountImportedSize(!TracksImportedItems());
    // A program may leave any action uncreated, so null actions are skipped; every hooked slot
    // goes through `Seam::guarded`.
    auto hook = [this](QAction *action, void (TCompilationWindow::*method)()) {
        if (action)
            connect(action, &QAction::triggered, this, Seam::guarded(this, method));
    };
    hook(New1, &TCompilationWindow::NewCompilation1Click);
    hook(Open1, &TCompilationWindow::LoadFileList1Click);
    // `SaveCompilationList` returns bool, so it cannot pass as the `void` member pointer `hook`
    // takes and is wrapped in a lambda instead.
    if (Save1)
        connect(Save1, &QAction::triggered, this, Seam::guarded(this, [this] { SaveCompilationList(); }));
    hook(Paste1, &TCompilationWindow::Paste1Click);
    // Each second action of a pair belongs to the popup set and runs the same handler as the
    // first.
    hook(Paste2, &TCompilationWindow::Paste1Click);
    hook(SelectAll1, &TCompilationWindow::SelectAll1Click);
    hook(SelectAll2, &TCompilationWindow::SelectAll1Click);
    hook(NewFolder1, &TCompilationWindow::btn_NewFolderClick);
    hook(NewFolder2, &TCompilationWindow::btn_NewFolderClick);
    hook(Rename1, &TCompilationWindow::btn_RenameClick);
    hook(Rename2, &TCompilationWindow::btn_RenameClick);
    hook(Properties1, &TCompilationWindow::Properties1Click);
    hook(Properties2, &TCompilationWindow::Properties1Click);
    hook(Remove1, &TCompilationWindow::btn_RemoveClick);
    hook(Remove2, &TCompilationWindow::btn_RemoveClick);
    if (btn_NewFolder)
        connect(btn_NewFolder, &QToolButton::clicked, this, Seam::guarded(this, &TCompilationWindow::btn_NewFolderClick));
    if (btn_Properties)
        connect(btn_Properties, &QToolButton::clicked, this, Seam::guarded(this, &TCompilationWindow::Properties1Click));
    if (btn_Remove)
        connect(btn_Remove, &QToolButton::clicked, this, Seam::guarded(this, &TCompilationWindow::btn_RemoveClick));
    if (btn_Paste)
        connect(btn_Paste, &QToolButton::clicked, this, Seam::guarded(this, &TCompilationWindow::Paste1Click));
    // These two run every time their menu is about to open, and not through the guard.
    if (Edit1)
        connect(Edit1, &QMenu::aboutToShow, this, &TCompilationWindow::Edit1Click);
    if (mnu_Popup)
        connect(mnu_Popup, &QMenu::aboutToShow, this, &TCompilationWindow::mnu_PopupPopup);
    if (cb_Path) {
        cb_Path->setEditable(false);
        // `activated` is emitted only on a user choice, so the `setCurrentIndex` in
        // `ResetPathList` does not navigate.
        connect(cb_Path, &QComboBox::activated, this, [this](int index) {
            Seam::runGuarded(this, [this, index] { cb_PathSelect(index); });
        });
    }
    if (txt_DiscName)
        connect(txt_DiscName, &QLineEdit::textChanged, this, &TCompilationWindow::txt_DiscNameChange);
    if (cb_Disc)
        connect(cb_Disc, &QComboBox::currentIndexChanged, this, [this] { UpdateSizeMeter(); });
    if (cb_FS)
        connect(cb_FS, &QComboBox::currentIndexChanged, this, [this] { UpdateSizeMeter(); });

    // A timer the program already made is reused; its interval and single-shot mode are set either
    // way.
    if (!tmr_Add) {
        tmr_Add = new QTimer(this);
        tmr_Add->setObjectName(QStringLiteral("tmr_Add"));
    }
    tmr_Add->setInterval(100);
    tmr_Add->setSingleShot(true);
    connect(tmr_Add, &QTimer::timeout, this, Seam::guarded(this, &TCompilationWindow::tmr_AddTimer));
    if (drop_List)
        connect(drop_List, &TDropTarget::Drop, this, &TCompilationWindow::drop_ListDrop);

    // The three columns hold the caption, operation and name that `AddToDo` writes.
    if (lw_ToDo)
        lw_ToDo->setColumnCount(3);
    if (lw_Files) {
        FolderRows::setUpColumns(lw_Files);
        lw_Files->setSelectionMode(QAbstractItemView::ExtendedSelection);
        lw_Files->setSelectionBehavior(QAbstractItemView::SelectRows);
        lw_Files->setEditTriggers(QAbstractItemView::NoEditTriggers);
        lw_Files->setRootIsDecorated(false);
        lw_Files->setDragEnabled(true);
        lw_Files->setDragDropMode(QAbstractItemView::DragDrop);
        // The widget's own sorting stays off; header clicks go to `lw_FilesColumnClick`.
        lw_Files->setSortingEnabled(false);
        lw_Files->header()->setSectionsClickable(true);
        // Key presses arrive at the list itself, but drag and drop events arrive at its viewport,
        // so both are filtered.
        lw_Files->installEventFilter(this);
        lw_Files->viewport()->installEventFilter(this);
        connect(lw_Files->header(), &QHeaderView::sectionClicked, this, [this](int column) {
            Seam::runGuarded(this, [this, column] { lw_FilesColumnClick(column); });
        });
        connect(lw_Files, &QTreeWidget::itemDoubleClicked, this, Seam::guarded(this, &TCompilationWindow::lw_FilesDblClick));
        connect(lw_Files, &QTreeWidget::itemSelectionChanged, this, &TCompilationWindow::lw_FilesSelectItem);
    }
    // Runs last, after `FolderRows::setUpColumns`, so `FillList` fills a list that already has its
    // columns.
    StartEmptyCompilation();
}

bool TCompilationWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (lw_Files && watched == lw_Files && event->type() == QEvent::KeyPress) {
        bool used = false;
        // A key that `lw_FilesKeyDown` used, such as Enter opening a row, is swallowed; any other
        // key reaches the list.
        Seam::runGuarded(this, [&] { used = lw_FilesKeyDown(static_cast<QKeyEvent *>(event)->key()); });
        if (used)
            return true;
    }
    if (lw_Files && watched == lw_Files->viewport()) {
        // Rows dragged within the list move items between folders; drops
        // from other programs are drop_List's.
        const bool own = (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove ||
                          event->type() == QEvent::Drop) &&
                         static_cast<QDropEvent *>(event)->source() == lw_Files;
        if (own) {
            auto *drop = static_cast<QDropEvent *>(event);
            QTreeWidgetItem *target = lw_Files->itemAt(drop->position().toPoint());
            // Entering is always accepted, whatever the target, so that DragMove events keep
            // arriving.
            if (event->type() == QEvent::DragEnter) {
                drop->acceptProposedAction();
            } else if (event->type() == QEvent::DragMove) {
                // The move is allowed only over a row that `lw_FilesDragOver` approves; elsewhere
                // the cursor shows no drop.
                if (target && lw_FilesDragOver(target))
                    drop->acceptProposedAction();
                else
                    drop->ignore();
            } else {
                // The list never moves its own rows; the document does.
                drop->setDropAction(Qt::IgnoreAction);
                drop->accept();
                // The move refills the list, which the drag that is still
                // running must not see; it follows once the drag has ended.
                if (target && lw_FilesDragOver(target)) {
                    // The row number is kept and looked up again when the deferred call runs, so
                    // the move gets whatever row sits there at that time.
                    const int row = lw_Files->indexOfTopLevelItem(target);
                    QTimer::singleShot(0, this, [this, row] {
                        Seam::runGuarded(this, [this, row] { lw_FilesDragDrop(lw_Files->topLevelItem(row)); });
                    });
                }
            }
            // Every drag event whose source is the list is consumed here, so QTreeWidget's own
            // drop handling never runs for it.
            return true;
        }
    }
    // Releasing the mouse on the empty-list note opens the add dialog.
    if (lbl_Note && watched == lbl_Note && event->type() == QEvent::MouseButtonRelease) {
        Seam::runGuarded(this, [this] { btn_AddClick(); });
        return true;
    }
    return TMainWindowBase::eventFilter(watched, event);
}

void TCompilationWindow::StartEmptyCompilation()
{
    // The root and the shown folder are read again after the reset, so they point into the new
    // content.
    xml_Compilation.reset();
    RootElement = xml_Compilation.root();
    GlobalNode = RootElement;
    str_GlobalPath = QStringLiteral("\\");
    // The totals are zeroed here because `CountTotals` only adds to them.
    Totals.int_TotalSize = 0;
    Totals.int_TotalFolders = 0;
    Totals.int_TotalFiles = 0;
    ResetPathList();
    // `lw_Files` may not exist yet, so the list is filled only when it does.
    if (lw_Files)
        FillList(QStringLiteral("\\"));
}

void TCompilationWindow::NewCompilation1Click()
{
    // Asked whatever the Confirm setting says; only the close honours it.
    if (!ConfirmSaveCompilation())
        return;
    // Reached only when the save question allowed it or was not asked.
    StartNewCompilation();
}

void TCompilationWindow::StartNewCompilation()
{
    if (lw_ToDo)
        lw_ToDo->clear();
    int_UsedSize = 0;
    StartEmptyCompilation();
    UpdateSizeMeter();
}

ItemNode TCompilationWindow::GetNode(const QString &Name, ItemNode InNode) const
{
    // Both lookups just forward to the document's static helpers.
    return CompilationDocument::getNode(Name, InNode);
}

QString TCompilationWindow::NodePath(ItemNode Node) const
{
    return CompilationDocument::nodePath(Node);
}

void TCompilationWindow::FindGlobalNode(ItemNode Node, const QString &Dir)
{
    // A `Dir` that names no folder leaves `GlobalNode` as it was.
    if (const ItemNode folder = CompilationDocument::findFolder(Node, Dir))
        GlobalNode = folder;
}

void TCompilationWindow::CountTotals(ItemNode Node)
{
    // The subtree counts are added, not assigned: for the whole compilation the totals must be
    // zeroed first, as `StartEmptyCompilation` does.
    const SubtreeCounts counts = xml_Compilation.countSubtree(Node);
    Totals.int_TotalSize += counts.size;
    Totals.int_TotalFolders += counts.folders;
    Totals.int_TotalFiles += counts.files;
}

bool TCompilationWindow::HasCompilationItems() const
{
    // Every item sits below the root, so one child of the root means at least one item somewhere.
    return bool(RootElement.first_child());
}

void TCompilationWindow::ResetPathList()
{
    if (!cb_Path)
        return;
    cb_Path->clear();
    cb_Path->addItem(QStringLiteral("\\"));
    cb_Path->setCurrentIndex(0);
}

void TCompilationWindow::AddToDo(const QString &caption, const QString &operation, const QString &name)
{
    if (!lw_ToDo)
        return;
    // Made with `lw_ToDo` as parent, the entry is appended at the end and owned by the list, which
    // keeps the queue in the order of the edits.
    auto *entry = new QTreeWidgetItem(lw_ToDo);
    entry->setText(0, caption);
    entry->setText(1, operation);
    entry->setText(2, name);
}

void TCompilationWindow::AddFiles(TDropTarget *DropControl)
{
    Q_UNUSED(DropControl)
    OwnLoop running(*this);
    CompilationAdder::Options options;
    options.queueImported = TracksImportedItems();
    options.replaceEmptyFolderSilently = ReplacesEmptyFoldersSilently();
    options.tempFolder = AppFolders::tempFolder();
    // The dialog adds below `GlobalNode` and updates the three totals through references; without
    // `drop_List` it gets an empty path list.
    std::unique_ptr<Tfrm_Adding> adding(new Tfrm_Adding(
        this, xml_Compilation, GlobalNode, CompilationTotalsRef{Totals.int_TotalSize, Totals.int_TotalFolders, Totals.int_TotalFiles},
        drop_List ? drop_List->Files : QStringList(), options));
    // Deferred edits of imported items reported by the dialog go into `lw_ToDo`.
    adding->setQueue([this](const QString &caption, const QString &operation, const QString &name) {
        AddToDo(caption, operation, name);
    });
    adding->setLinkMade([this](const QString &link, const QString &original) {
        // Each link goes to `TempFiles` for deletion and into `LongPathLinks` with its source
        // path, so saved lists record the original path.
        TempFiles.add(link);
        LongPathLinks.insert(link, original);
    });
    Seam::execDialog(adding.get());
    // The dialog is destroyed before the current folder is redrawn with the new items.
    adding.reset();
    FillList(str_GlobalPath);
    UpdateSizeMeter();
}

void TCompilationWindow::drop_ListDrop()
{
    // Only the timer is started, so the modal adding dialog opens after the drop has returned;
    // drops within 100 ms restart the timer and lead to a single `AddFiles`.
    tmr_Add->start();
}

void TCompilationWindow::tmr_AddTimer()
{
    tmr_Add->stop();
    AddFiles(drop_List);
}

std::optional<qint64> TCompilationWindow::OverheadPerEntry() const
{
    // Without a file-system box, -1 is passed.
    return DataDiscSizes::overhead(cb_FS ? cb_FS->currentIndex() : -1);
}

std::optional<qint64> TCompilationWindow::DiscCapacity() const
{
    return DataDiscSizes::capacity(StandardDiscRow());
}

int TCompilationWindow::StandardDiscRow() const
{
    const int index = cb_Disc ? cb_Disc->currentIndex() : -1;
    // Example: with `m_firstDiscRow` 2 and box index 1, the standard row is 3; with no box or no
    // selection the result is -1.
    return index < 0 ? -1 : m_firstDiscRow + index;
}

void TCompilationWindow::ShowMediumDiscSize()
{
    if (Drives.sdk_NoDisc)
        return;
    const TMediumInfo &medium = sdk_Burner->MediumInformation();
    // The standard row is turned into a box index; for example, row 4 with `m_firstDiscRow` 2
    // gives index 2, and a row before the first item or past the box's end leaves the choice
    // unchanged.
    const int row = SessionOffer::DiscSizeRow(medium.MediumTypeCode, medium.MediumSize) - m_firstDiscRow;
    if (row >= 0 && row < cb_Disc->count())
        cb_Disc->setCurrentIndex(row);
    cb_Disc->update();
}

void TCompilationWindow::UpdateSizeMeter()
{
    // The note panel shows only while the list has no rows.
    if (pnl_Note && lw_Files)
        pnl_Note->setVisible(lw_Files->topLevelItemCount() == 0);
    SizeMeterInput input;
    input.totalSize = Totals.int_TotalSize;
    input.totalFiles = Totals.int_TotalFiles;
    input.totalFolders = Totals.int_TotalFolders;
    input.usedSize = int_UsedSize;
    input.overheadPerEntry = OverheadPerEntry();
    input.capacity = DiscCapacity();
    SizeMeterTexts texts;
    // The struct's own text is passed as the fallback when the language file lacks the key.
    texts.sizeOnDisc = GetLangString(QStringLiteral("v11.1"), QStringLiteral("SizeonDisc"), texts.sizeOnDisc);
    texts.freeSpace = GetLangString(QStringLiteral("Captions3"), QStringLiteral("Free"), texts.freeSpace);
    texts.mbRequired = GetLangString(QStringLiteral("Strings2"), QStringLiteral("MBRequired"), texts.mbRequired);
    texts.files = str_Files;
    texts.folders = str_Folders;
    texts.mb = str_MB;
    texts.gb = str_GB;
    const SizeMeterResult meter = computeSizeMeter(input, texts);
    if (prg_Data) {
        // The done part is drawn in `od_Color` when the compilation fits and in `OverfullColor`
        // when it does not.
        prg_Data->setColorDoneMax(ColorValue::toColor(meter.fits ? od_Color.Color : OverfullColor));
        prg_Data->setToolTip(meter.hint);
        prg_Data->setPosition(meter.percent);
    }
    if (lbl_Total)
        lbl_Total->setText(meter.sizeText);
    if (lbl_Free)
        lbl_Free->setText(meter.freeText);
}

QDialog *TCompilationWindow::CreateAddDialog()
{
    auto *dialog = new Tfrm_Add(this, AddDialogVariant());
    // Paths chosen in the dialog go into `drop_List->Files`, and its callback adds them through
    // `AddFiles`; the dialog's parent is this window.
    dialog->setAddTarget(&drop_List->Files, [this] { AddFiles(drop_List); });
    return dialog;
}
