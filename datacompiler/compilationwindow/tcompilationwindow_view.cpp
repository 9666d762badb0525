// The folder view of the compilation window: filling, sorting, navigation
// and the selection summary.
#include "datacompiler/compilationwindow/tcompilationwindow.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <vector>

#include "common/lang/language.h"
#include "common/mainwindow/sortarrow.h"
#include "datacompiler/folderview/folderrows.h"
#include "datacompiler/folderview/foldersort.h"
#include "datacompiler/folderview/selectionsummary.h"
#include "platform/uiseam.h"

namespace {

// Folder view of the compilation: it fills lw_Files with the children of the compilation node at a
// backslash path, sorts them, moves between folders and sums up the selection in lbl_Current.
// FillList resolves str_GlobalPath and GlobalNode, builds the rows, sorts them, puts the parent
// row first and updates the cb_Path history. It then calls lw_FilesSelectItem. The sort state in
// int_SortColumn and bool_SortDescending persists between refills. parentPath cuts the path at its
// last backslash: "\docs\img" gives "\docs", while "\docs" or a path with no backslash gives the
// root "\".
QString parentPath(const QString &path)
{
    const int cut = path.lastIndexOf(QLatin1Char('\\'));
    return cut <= 0 ? QStringLiteral("\\") : path.left(cut);
}

// Keeps the list from repainting and shows the hourglass while it is refilled.
class BusyList
{
public:
    // Qt stacks override cursors, so each BusyList restores exactly the one it set. Because this
    // is scope-bound, any return path turns updates back on.
    explicit BusyList(QTreeWidget *list) : m_list(list)
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_list->setUpdatesEnabled(false);
    }
    ~BusyList()
    {
        m_list->setUpdatesEnabled(true);
        QApplication::restoreOverrideCursor();
    }

private:
    QTreeWidget *m_list;
};

} // namespace

// Both FillList and SortRows keep the parent row at index 0. Checking only the first row is
// therefore enough. This returns null at the root or on an empty list.
QTreeWidgetItem *TCompilationWindow::ParentRow() const
{
    QTreeWidgetItem *first = lw_Files->topLevelItem(0);
    return first && FolderRows::isParentRow(first) ? first : nullptr;
}

void TCompilationWindow::FillList(const QString &DirArgument)
{
    // Callers often pass str_GlobalPath itself, which is reset below.
    const QString Dir = DirArgument;
    // Lives to the end of the method, so the refill, the sort and the parent row are painted once.
    BusyList busy(lw_Files);
    {
        // Without the blocker, clearing would fire selection signals while rows are half gone. The
        // summary is rebuilt once, at the end.
        const QSignalBlocker block(lw_Files);
        lw_Files->clearSelection();
        lw_Files->clear();
    }
    // A path that names no folder shows the root.
    GlobalNode = RootElement;
    str_GlobalPath = QStringLiteral("\\");
    if (Dir != QLatin1String("\\")) {
        FindGlobalNode(RootElement, Dir);
        // If the search leaves GlobalNode at RootElement, the path is not found and the view stays
        // at "\".
        if (GlobalNode != RootElement)
            str_GlobalPath = Dir;
    }
    QList<QTreeWidgetItem *> rows;
    // Rows are built in document order; the order the user sees comes from SortRows.
    for (ItemNode child = GlobalNode.first_child(); child; child = child.next_sibling())
        rows.append(FolderRows::makeRow(xml_Compilation, child, m_types));
    lw_Files->addTopLevelItems(rows);
    SortRows();
    // Inserted after sorting so it is not sorted with the others. It is shown only below the root.
    if (str_GlobalPath != QLatin1String("\\"))
        lw_Files->insertTopLevelItem(0, FolderRows::makeParentRow(m_types));

    if (cb_Path) {
        // cb_Path doubles as a history of visited paths, each added once. The match is exact and
        // case-sensitive, so "\A" and "\a" are separate entries.
        int index = cb_Path->findText(str_GlobalPath, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index < 0) {
            cb_Path->addItem(str_GlobalPath);
            index = cb_Path->count() - 1;
        }
        cb_Path->setCurrentIndex(index);
    }
    if (lbl_Current)
        lbl_Current->clear();
    // Called directly because the signals were blocked. With the fresh list unselected, it clears
    // the summary and disables the commands.
    lw_FilesSelectItem();
}

void TCompilationWindow::SortRows()
{
    // The parent row is taken out so it is not sorted. It is put back at 0 afterwards.
    QTreeWidgetItem *parentRow = ParentRow();
    if (parentRow)
        lw_Files->takeTopLevelItem(0);
    const QSignalBlocker block(lw_Files);
    // The selection and current row are recorded before takeChildren, because detached rows lose
    // their place in the view's selection. Both are reapplied at the end.
    const QList<QTreeWidgetItem *> selected = SelectedRows();
    QTreeWidgetItem *current = lw_Files->currentItem();
    QList<QTreeWidgetItem *> rows = lw_Files->invisibleRootItem()->takeChildren();
    std::vector<FolderSortKey> keys;
    keys.reserve(std::size_t(rows.size()));
    for (const QTreeWidgetItem *row : rows) {
        keys.push_back(FolderSortKey{FolderRows::isFolderRow(row), row->text(0), FolderRows::rowBytes(row),
                                     FolderRows::subItem(row, 1), FolderRows::subItem(row, 2)});
    }
    QList<QTreeWidgetItem *> sorted;
    sorted.reserve(rows.size());
    // sortFolderRows returns positions into keys, which match rows. For example, {2,0,1} puts the
    // third row first, then the first, then the second.
    for (int index : sortFolderRows(keys, int_SortColumn, bool_SortDescending))
        sorted.append(rows.at(index));
    lw_Files->addTopLevelItems(sorted);
    if (parentRow)
        lw_Files->insertTopLevelItem(0, parentRow);
    for (QTreeWidgetItem *row : selected)
        row->setSelected(true);
    // NoUpdate moves the current row without changing the restored selection.
    if (current)
        lw_Files->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
}

void TCompilationWindow::lw_FilesColumnClick(int Column)
{
    if (Column < 0 || Column >= FolderRows::VisibleColumns)
        return;
    // Clicking the sorted column again flips the direction; another column starts ascending. For
    // example: Name ascending, click Name, Name descending, click Size, Size ascending.
    if (Column == int_SortColumn) {
        bool_SortDescending = !bool_SortDescending;
    } else {
        bool_SortDescending = false;
    }
    SetSortArrow(lw_Files, Column, bool_SortDescending);
    int_SortColumn = Column;
    SortRows();
}

// Rows come in list order, so the first is the topmost selected row. That is the parent row
// whenever it is selected, which lw_FilesDblClick and lw_FilesSelectItem rely on.
QList<QTreeWidgetItem *> TCompilationWindow::SelectedRows() const
{
    QList<QTreeWidgetItem *> rows;
    for (int i = 0; i < lw_Files->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = lw_Files->topLevelItem(i);
        if (row->isSelected())
            rows.append(row);
    }
    return rows;
}

void TCompilationWindow::SelectRowByCaption(const QString &caption, bool focus)
{
    // The row of exactly that caption, else the first that differs only in
    // case: a folder may hold both "a" and "A".
    QTreeWidgetItem *row = nullptr;
    for (int i = 0; i < lw_Files->topLevelItemCount(); ++i) {
        QTreeWidgetItem *candidate = lw_Files->topLevelItem(i);
        if (candidate->text(0) == caption) {
            row = candidate;
            break;
        }
        // Only the first case-insensitive match is kept, and the loop goes on looking for an exact
        // one. Searching "a" over rows "A","a" first remembers "A", then takes "a".
        if (!row && QString::compare(candidate->text(0), caption, Qt::CaseInsensitive) == 0)
            row = candidate;
    }
    if (!row)
        return;
    lw_Files->clearSelection();
    row->setSelected(true);
    lw_Files->setCurrentItem(row, 0, QItemSelectionModel::NoUpdate);
    lw_Files->scrollToItem(row);
    if (focus)
        lw_Files->setFocus();
}

// Acts on the topmost selected row only.
void TCompilationWindow::lw_FilesDblClick()
{
    const QList<QTreeWidgetItem *> selected = SelectedRows();
    if (selected.isEmpty())
        return;
    QTreeWidgetItem *row = selected.first();
    if (FolderRows::isParentRow(row)) {
        // Going up reselects the folder just left: from "\docs\img" the list shows "\docs" with
        // "img" selected. Focus is read before the refill and given back only if the list had it.
        const QString current = str_GlobalPath;
        const QString name = current.mid(current.lastIndexOf(QLatin1Char('\\')) + 1);
        const bool hadFocus = lw_Files->hasFocus();
        FillList(parentPath(current));
        SelectRowByCaption(name, hadFocus);
        return;
    }
    if (FolderRows::isFolderRow(row)) {
        // A folder row's column 4 holds its path in the compilation. A file row's column 4 holds
        // the source opened by the shell; an empty source does nothing.
        FillList(FolderRows::subItem(row, 4));
        return;
    }
    const QString source = FolderRows::subItem(row, 4);
    if (!source.isEmpty())
        Seam::shellOpen(source);
}

// Returns whether the key was handled: Enter acts as a double click and Backspace goes up. Every
// other key gives false.
bool TCompilationWindow::lw_FilesKeyDown(int Key)
{
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
        lw_FilesDblClick();
        return true;
    }
    if (Key == Qt::Key_Backspace) {
        btn_ParentClick();
        return true;
    }
    return false;
}

QString TCompilationWindow::MrsGetFileType(const QString &strFilename, bool Folder)
{
    return Folder ? m_types.folderTypeName() : m_types.typeName(strFilename);
}

void TCompilationWindow::btn_ParentClick()
{
    // Does nothing at the root.
    if (str_GlobalPath != QLatin1String("\\"))
        FillList(parentPath(str_GlobalPath));
}

void TCompilationWindow::cb_PathSelect(int Index)
{
    if (!cb_Path || Index < 0 || Index >= cb_Path->count())
        return;
    const QString chosen = cb_Path->itemText(Index);
    if (chosen == str_GlobalPath)
        return;
    // A history entry may name a folder that no longer exists, so each one is checked before
    // opening.
    if (chosen == QLatin1String("\\") || CompilationDocument::findFolder(RootElement, chosen)) {
        FillList(chosen);
        return;
    }
    // The folder was removed or renamed since it was visited.
    cb_Path->removeItem(Index);
    // After the removal, FillList of the root selects or re-adds the "\" entry itself.
    cb_Path->setCurrentIndex(0);
    FillList(QStringLiteral("\\"));
}

void TCompilationWindow::lw_FilesSelectItem()
{
    // The guard stops re-entry. Deselecting the parent row below and Edit1Click can raise
    // selection changes that would call back in. Every return must reset m_inSelectItem.
    if (m_inSelectItem || !lw_Files)
        return;
    m_inSelectItem = true;
    if (lbl_Current)
        lbl_Current->clear();
    QList<QTreeWidgetItem *> selected = SelectedRows();
    auto enableCommands = [this](bool on) {
        if (btn_Remove)
            btn_Remove->setEnabled(on);
        if (btn_Properties)
            btn_Properties->setEnabled(on);
        // The Edit menu's items carry the Delete, F2 and F4 shortcuts, which
        // work with the menu closed: they follow the selection, not the
        // state of the menu's last opening.
        Edit1Click();
    };
    if (selected.isEmpty() || (selected.size() == 1 && FolderRows::isParentRow(selected.first()))) {
        enableCommands(false);
        m_inSelectItem = false;
        return;
    }
    // With other rows selected, the parent row is deselected so Remove and Properties never act on
    // it.
    if (FolderRows::isParentRow(selected.first())) {
        selected.first()->setSelected(false);
        selected.removeFirst();
    }
    qint64 bytes = 0, files = 0, folders = 0;
    for (const QTreeWidgetItem *row : selected) {
        bytes += FolderRows::rowBytes(row);
        // Only a "1" in column 5 counts as a file; any other value counts as a folder. Two files
        // of 3 and 5 bytes plus a folder give files 2, folders 1 and 8 bytes plus the folder's
        // rowBytes.
        if (FolderRows::subItem(row, 5) == QLatin1String("1"))
            ++files;
        else
            ++folders;
    }
    if (lbl_Current) {
        SelectionSummaryTexts texts;
        texts.selected = str_Selected;
        texts.files = str_Files;
        texts.folders = str_Folders;
        texts.kb = str_KB;
        texts.mb = str_MB;
        lbl_Current->setText(selectionSummary(bytes, files, folders, texts));
    }
    enableCommands(true);
    m_inSelectItem = false;
}

void TCompilationWindow::SelectAll1Click()
{
    // Ctrl+A selects the disc name text while that edit has focus; otherwise it selects the list.
    if (txt_DiscName && txt_DiscName->hasFocus()) {
        txt_DiscName->selectAll();
        return;
    }
    lw_Files->selectAll();
}
