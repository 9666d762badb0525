// The editing commands of the compilation window: make folder, rename,
// remove, properties, paste, the Edit menus and moves by dragging. Every
// command acts on the elements its rows are bound to.
#include "datacompiler/compilationwindow/tcompilationwindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QClipboard>
#include <QDateTime>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

#include "common/lang/language.h"
#include "datacompiler/dialogs/prioritylevels.h"
#include "datacompiler/dialogs/tfrm_input.h"
#include "datacompiler/dialogs/tfrm_multiproperties.h"
#include "datacompiler/dialogs/tfrm_properties.h"
#include "common/itemdate/itemdate.h"
#include "datacompiler/folderview/folderrows.h"
#include "datacompiler/folderview/foldersort.h"
#include "datacompiler/sizemeter/sizetext.h"
#include "platform/systemactions.h"
#include "platform/uiseam.h"

namespace {

// True when compareAsciiNoCase finds no difference, so "Track" and "TRACK" match; rename uses it
// to spot a change of case alone.
bool sameAsciiNoCase(const QString &a, const QString &b)
{
    return compareAsciiNoCase(a, b) == 0;
}

// The nine characters ValidName refuses in a file or folder name.
const QString InvalidNameCharacters = QStringLiteral("\"*/:<>?\\|");

} // namespace

// Shows the input dialog filled with text and returns what was typed on OK, or an empty string on
// any other close; accepted is written only when it is not null. The dialog is deleted on return
// because the unique_ptr owns it.
QString TCompilationWindow::AskName(const QString &caption, const QString &prompt, const QString &text,
                                    bool *accepted)
{
    std::unique_ptr<Tfrm_Input> input(new Tfrm_Input(this));
    input->setWindowTitle(caption);
    input->Label1->setText(prompt);
    input->Edit1->setText(text);
    const bool ok = Seam::execDialog(input.get()) == QDialog::Accepted;
    if (accepted)
        *accepted = ok;
    return ok ? input->Edit1->text() : QString();
}

// Stops at the first refused character, shows the folder or file warning and returns false; an
// empty name passes, so callers reject blank names first.
bool TCompilationWindow::ValidName(const QString &name, bool folder)
{
    for (const QChar c : name) {
        if (InvalidNameCharacters.contains(c)) {
            Seam::showWarning(this, folder ? GetLangString("Messages2", "InvalidChar", "The folder name contains invalid characters.")
                                           : GetLangString("Messages2", "InvalidChar1", "The file name contains invalid characters."));
            return false;
        }
    }
    return true;
}

void TCompilationWindow::btn_NewFolderClick()
{
    const QString name = AskName(GetLangString("Captions", "NewFolder", "New folder"),
                                 GetLangString("Captions", "FolderName", "Type a name for the folder:"), QString(), nullptr);
    // A blank or all-space answer counts as a cancel; the name is stored as typed, not trimmed.
    if (name.trimmed().isEmpty())
        return;
    if (!ValidName(name, true))
        return;
    // A folder may not share its name with any row, file or folder: two
    // items of one name in a folder cannot both be written to the disc.
    // Names that differ only in case can, as the host's folders hold them.
    for (int i = 0; i < lw_Files->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = lw_Files->topLevelItem(i);
        if (row->text(0) == name) {
            Seam::showWarning(this, FolderRows::isFolderRow(row)
                                        ? GetLangString("Messages2", "FolderExists", "Folder with this name already exists.")
                                        : GetLangString("Messages2", "FileExists", "File with this name already exists."));
            return;
        }
    }
    // FillList rebuilds the rows from the document, not from Totals, so the folder count must be
    // raised here.
    Totals.int_TotalFolders += 1;
    NewItem item;
    item.name = name;
    item.date = ItemDateFormat().text(QDateTime::currentDateTime());
    xml_Compilation.appendFolder(GlobalNode, item);
    // The list is rebuilt before SelectRowByCaption so the new row exists to be found by name.
    FillList(str_GlobalPath);
    SelectRowByCaption(name, true);
    UpdateSizeMeter();
}

void TCompilationWindow::btn_RenameClick()
{
    const QList<QTreeWidgetItem *> selected = SelectedRows();
    // Only the first selected row is renamed, and nothing happens when the first row is the parent
    // row.
    if (selected.isEmpty() || FolderRows::isParentRow(selected.first()))
        return;
    QTreeWidgetItem *row = selected.first();
    const ItemNode element = FolderRows::rowNode(row);
    if (!element)
        return;
    // Column 5 holding "1" marks a file; anything else is handled as a folder.
    const bool file = FolderRows::subItem(row, 5) == QLatin1String("1");
    const QString oldName = row->text(0);
    const QString name =
        AskName(GetLangString("Captions", "Rename", "Rename"),
                file ? GetLangString("Captions", "FileName", "Type a name for the file:")
                     : GetLangString("Captions", "FolderName", "Type a name for the folder:"),
                oldName, nullptr);
    if (name.trimmed().isEmpty())
        return;
    if (!ValidName(name, !file))
        return;
    // Only an item of exactly that name is in the way (the unchanged name
    // meets its own row); one that differs only in case is another item.
    for (int i = 0; i < lw_Files->topLevelItemCount(); ++i) {
        if (lw_Files->topLevelItem(i)->text(0) == name) {
            Seam::showWarning(this, file ? GetLangString("Messages2", "FileExists", "File with this name already exists.")
                                         : GetLangString("Messages2", "FolderExists", "Folder with this name already exists."));
            return;
        }
    }
    // The rows are sorted without regard to case: a change of case alone
    // leaves the row where it is.
    const bool caseOnly = sameAsciiNoCase(name, oldName);
    // The to-do entry takes the element's path before rename, so it records the old path; "rf" or
    // "rd" says whether a file or a folder was renamed, and column 2 gets the new path below.
    const bool imported = TracksImportedItems() && CompilationDocument::isImported(element);
    QTreeWidgetItem *entry = nullptr;
    if (imported && lw_ToDo) {
        entry = new QTreeWidgetItem(lw_ToDo);
        entry->setText(0, CompilationDocument::nodePath(element));
        entry->setText(1, file ? QStringLiteral("rf") : QStringLiteral("rd"));
    }
    xml_Compilation.rename(element, name);
    row->setText(0, name);
    // Folders and imported items keep their path in column 4, so it must follow the new name;
    // other files keep theirs.
    if (!file || imported) {
        const QString path = CompilationDocument::nodePath(element);
        FolderRows::setSubItem(row, 4, path);
        if (entry)
            entry->setText(2, path);
    }
    if (caseOnly)
        return;
    SortRows();
    lw_Files->setFocus();
    // NoUpdate makes the row current again after sorting without changing which rows are selected.
    lw_Files->setCurrentItem(row, 0, QItemSelectionModel::NoUpdate);
    lw_Files->scrollToItem(row);
}

// Takes one row's share out of Totals. It reads the row's element, so call it before that element
// is removed. Folder and file counts always go down, but bytes go down only for folders and for
// files that are not tracked as imported.
void TCompilationWindow::SubtractRow(const QTreeWidgetItem *row)
{
    const ItemNode element = FolderRows::rowNode(row);
    const bool folder = FolderRows::isFolderRow(row);
    if (folder || !TracksImportedItems() || !CompilationDocument::isImported(element))
        Totals.int_TotalSize -= FolderRows::rowBytes(row);
    Totals.int_TotalFolders -= FolderRows::rowFolders(row);
    Totals.int_TotalFiles -= FolderRows::rowFiles(row);
}

void TCompilationWindow::btn_RemoveClick()
{
    const QList<QTreeWidgetItem *> selected = SelectedRows();
    if (selected.isEmpty() || FolderRows::isParentRow(selected.first()))
        return;
    // Every selected row is removed; rows with no element are skipped.
    for (const QTreeWidgetItem *row : selected) {
        const ItemNode element = FolderRows::rowNode(row);
        if (!element)
            continue;
        // An imported item gets a to-do entry ("dd" for a folder, "df" for a file) with its path
        // and name before it leaves the document.
        if (TracksImportedItems() && CompilationDocument::isImported(element))
            AddToDo(CompilationDocument::nodePath(element),
                    FolderRows::isFolderRow(row) ? QStringLiteral("dd") : QStringLiteral("df"), row->text(0));
        SubtractRow(row);
        xml_Compilation.remove(element);
    }
    // The list is rebuilt once, after all removals.
    FillList(str_GlobalPath);
    UpdateSizeMeter();
}

void TCompilationWindow::Properties1Click()
{
    const QList<QTreeWidgetItem *> selected = SelectedRows();
    if (selected.isEmpty() || FolderRows::isParentRow(selected.first()))
        return;
    // A single row opens the full properties dialog; two or more open the summary dialog, which
    // can change only hidden and priority.
    if (selected.size() == 1) {
        const QTreeWidgetItem *row = selected.first();
        const ItemNode element = FolderRows::rowNode(row);
        std::unique_ptr<Tfrm_Properties> dialog(new Tfrm_Properties(this));
        dialog->Element = element;
        dialog->txt_Name->setText(row->text(0));
        dialog->cb_Priority->setCurrentIndex(
            PriorityLevels::rowOf(CompilationDocument::attribute(element, "priority")));
        dialog->chk_Hidden->setChecked(CompilationDocument::attribute(element, "hidden") == QLatin1String("1"));
        dialog->txt_Source->setText(FolderRows::subItem(row, 4));
        dialog->txt_Type->setText(FolderRows::subItem(row, 1));
        SizeText::Units units;
        units.bytes = str_Bytes;
        units.kb = str_KB;
        units.mb = str_MB;
        units.gb = str_GB;
        dialog->txt_Size->setText(SizeText::propertiesSize(FolderRows::rowBytes(row), units));
        dialog->txt_Modified->setText(FolderRows::subItem(row, 2));
        dialog->IsFolder = FolderRows::isFolderRow(row);
        // The result is not checked here; the dialog is given the element itself through Element.
        Seam::execDialog(dialog.get());
        return;
    }
    // Reset before the dialog opens; after OK the loop below reads these two members as the dialog
    // left them.
    b_SelHidden = false;
    int_SelPriority = -1;
    qint64 files = 0, folders = 0, bytes = 0;
    for (const QTreeWidgetItem *row : selected) {
        files += FolderRows::rowFiles(row);
        folders += FolderRows::rowFolders(row);
        bytes += FolderRows::rowBytes(row);
    }
    std::unique_ptr<Tfrm_MultiProperties> dialog(new Tfrm_MultiProperties(this, b_SelHidden, int_SelPriority));
    dialog->txt_Name->setText(GetLangString("Strings", "Selected", "Selected:") + QLatin1Char(' ') +
                              QString::number(selected.size()));
    dialog->txt_Files->setText(QString::number(files));
    dialog->txt_Folders->setText(QString::number(folders));
    // Bytes are shown in megabytes: 3,145,728 bytes gives 3 MB.
    dialog->txt_Size->setText(SizeText::grouped(double(bytes) / 1048576.0) + QLatin1Char(' ') +
                              GetLangString("Strings2", "MB", "MB"));
    // Closing the dialog without OK changes nothing.
    if (Seam::execDialog(dialog.get()) != QDialog::Accepted)
        return;
    for (const QTreeWidgetItem *row : selected) {
        ItemNode element = FolderRows::rowNode(row);
        if (!element)
            continue;
        // Every selected element gets hidden set to "1" or "0", while priority is written only
        // when storedValue returns a non-empty value.
        element.attribute("hidden").set_value(b_SelHidden ? "1" : "0");
        const QString priority = PriorityLevels::storedValue(int_SelPriority);
        if (!priority.isEmpty())
            element.attribute("priority").set_value(priority.toUtf8().constData());
    }
}

void TCompilationWindow::Paste1Click()
{
    // With the disc-name box focused, Paste puts clipboard text into that box and does not add
    // files.
    if (txt_DiscName && txt_DiscName->hasFocus()) {
        txt_DiscName->paste();
        return;
    }
    // Cleared first so files from an earlier drop or paste are not added again.
    drop_List->Files.clear();
    GetClipboardFiles(drop_List->Files);
    AddFiles(drop_List);
}

void TCompilationWindow::Edit1Click()
{
    // The Edit menu takes its state from the toolbar buttons: Rename follows Remove's state, while
    // Paste and Add Files stay enabled at all times.
    const bool removable = btn_Remove && btn_Remove->isEnabled();
    if (Rename1)
        Rename1->setEnabled(removable);
    if (Remove1)
        Remove1->setEnabled(removable);
    if (Properties1)
        Properties1->setEnabled(btn_Properties && btn_Properties->isEnabled());
    if (SelectAll1)
        SelectAll1->setEnabled(lw_Files->topLevelItemCount() > 0);
    if (Paste1)
        Paste1->setEnabled(true);
    if (AddFiles2)
        AddFiles2->setEnabled(true);
}

void TCompilationWindow::mnu_PopupPopup()
{
    const bool removable = btn_Remove && btn_Remove->isEnabled();
    // The context menu enables Paste only when the clipboard holds file names; Properties here
    // follows Remove's state, not the Properties button.
    if (Paste2)
        Paste2->setEnabled(!ClipboardFileNames().isEmpty());
    if (SelectAll2)
        SelectAll2->setEnabled(lw_Files->topLevelItemCount() > 0);
    if (Remove2)
        Remove2->setEnabled(removable);
    if (Rename2)
        Rename2->setEnabled(removable);
    if (Properties2)
        Properties2->setEnabled(removable);
}

// Allows a drop only on a folder row, with a selection that does not start with the parent row.
bool TCompilationWindow::lw_FilesDragOver(QTreeWidgetItem *target) const
{
    const QList<QTreeWidgetItem *> selected = SelectedRows();
    if (!target || selected.isEmpty() || FolderRows::isParentRow(selected.first()))
        return false;
    if (!FolderRows::isFolderRow(target))
        return false;
    // Items of an earlier session stay where the disc has them; one such row
    // anywhere in the selection refuses the move.
    if (TracksImportedItems()) {
        for (const QTreeWidgetItem *row : selected)
            if (FolderRows::subItem(row, 8) == QLatin1String("m"))
                return false;
    }
    return true;
}

void TCompilationWindow::lw_FilesDragDrop(QTreeWidgetItem *target)
{
    if (!lw_FilesDragOver(target))
        return;
    // Dropping on the parent row moves items one level up, into the parent of the folder on show.
    const ItemNode folder = FolderRows::isParentRow(target) ? GlobalNode.parent() : FolderRows::rowNode(target);
    if (!folder)
        return;
    for (const QTreeWidgetItem *row : SelectedRows()) {
        if (row == target || FolderRows::isParentRow(row))
            continue;
        const ItemNode element = FolderRows::rowNode(row);
        // A folder cannot move into itself or below itself.
        bool inside = false;
        // Walks from the destination up to the root; meeting the dragged element means the
        // destination is that element or lies below it.
        for (ItemNode up = folder; up; up = up.parent())
            if (up == element)
                inside = true;
        // Items with no element, and items whose name the destination already holds, are skipped
        // without a message.
        if (!element || inside || CompilationDocument::getNode(row->text(0), folder))
            continue;
        xml_Compilation.move(element, folder);
    }
    // Totals stay as they are, since the items only change folders inside the compilation.
    FillList(str_GlobalPath);
}
