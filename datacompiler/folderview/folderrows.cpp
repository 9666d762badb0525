/*
 * Builds and reads the folder view's rows. Each row keeps its data as text in its columns, and the
 * element it is bound to as an integer under a private data role in column 0. makeRow and
 * makeParentRow write the rows. subItem, isFolderRow, rowBytes, rowFolders, rowFiles and rowNode
 * parse that text back, so whatever a builder writes into a sub-item has to match what its reader
 * expects. setUpColumns has to run on the list first, so that the data columns are hidden.
 */
#include "datacompiler/folderview/folderrows.h"

#include <QTreeWidget>

#include "datacompiler/document/compilationdocument.h"
#include "common/mainwindow/filetypes.h"
#include "datacompiler/sizemeter/sizetext.h"

namespace {

// Data role in column 0 that holds the element's internal object pointer as a quintptr; zero marks
// the ".." row.
constexpr int NodeRole = Qt::UserRole + 1;

} // namespace

namespace FolderRows {

void setUpColumns(QTreeWidget *list)
{
    list->setColumnCount(ColumnCount);
    // With VisibleColumns 4 and ColumnCount 10, columns 4 to 9 are hidden, which are sub-items 3
    // to 8.
    for (int column = VisibleColumns; column < ColumnCount; ++column)
        list->setColumnHidden(column, true);
}

QTreeWidgetItem *makeRow(const CompilationDocument &document, ItemNode node, FileTypes &types)
{
    auto *row = new QTreeWidgetItem;
    const QString name = CompilationDocument::attribute(node, "name");
    row->setText(0, name);
    // The pointer is stored as an integer so that a QVariant can carry it; rowNode casts it back.
    row->setData(0, NodeRole, QVariant::fromValue(quintptr(node.internal_object())));
    setSubItem(row, 2, CompilationDocument::attribute(node, "date"));
    setSubItem(row, 8, CompilationDocument::attribute(node, "parameter"));
    if (CompilationDocument::isFolder(node)) {
        const SubtreeCounts counts = document.countSubtree(node);
        row->setIcon(0, types.folderIcon());
        setSubItem(row, 0, SizeText::grouped(double(counts.size)));
        setSubItem(row, 1, types.folderTypeName());
        setSubItem(row, 3, QString::number(counts.size));
        setSubItem(row, 4, CompilationDocument::nodePath(node));
        setSubItem(row, 5, QStringLiteral("0"));
        // For example, a folder whose countSubtree reports 2 folders gets "3" here.
        setSubItem(row, 6, QString::number(counts.folders + 1));
        setSubItem(row, 7, QString::number(counts.files));
    } else {
        const qint64 size = CompilationDocument::sizeOf(node);
        row->setIcon(0, types.fileIcon(name));
        setSubItem(row, 0, SizeText::grouped(double(size)));
        setSubItem(row, 1, types.typeName(name));
        setSubItem(row, 3, QString::number(size));
        setSubItem(row, 4, CompilationDocument::attribute(node, "source"));
        // Sub-item 5 is "1" for a file and "0" for a folder; isFolderRow tests only this value.
        setSubItem(row, 5, QStringLiteral("1"));
        setSubItem(row, 6, QStringLiteral("0"));
        setSubItem(row, 7, QStringLiteral("1"));
    }
    return row;
}

QTreeWidgetItem *makeParentRow(FileTypes &types)
{
    auto *row = new QTreeWidgetItem;
    row->setText(0, ParentCaption);
    row->setIcon(0, types.folderIcon());
    // A zero pointer together with the ".." caption is what isParentRow checks, so a real element
    // that has that caption is not taken for the parent row.
    row->setData(0, NodeRole, QVariant::fromValue(quintptr(0)));
    // "0" bytes makes rowBytes give 0, and "0" in sub-item 5 makes isFolderRow true for this row.
    setSubItem(row, 3, QStringLiteral("0"));
    setSubItem(row, 5, QStringLiteral("0"));
    return row;
}

QString subItem(const QTreeWidgetItem *row, int index)
{
    // Sub-item n lives in column n + 1, so sub-item 0 is column 1.
    return row->text(index + 1);
}

void setSubItem(QTreeWidgetItem *row, int index, const QString &text)
{
    row->setText(index + 1, text);
}

bool isFolderRow(const QTreeWidgetItem *row)
{
    return subItem(row, 5) == QLatin1String("0");
}

bool isParentRow(const QTreeWidgetItem *row)
{
    return row->text(0) == ParentCaption && row->data(0, NodeRole).value<quintptr>() == 0;
}

qint64 rowBytes(const QTreeWidgetItem *row)
{
    // toLongLong gives 0 for empty or non-numeric text, so a row without this sub-item counts as 0
    // bytes.
    return subItem(row, 3).toLongLong();
}

qint64 rowFolders(const QTreeWidgetItem *row)
{
    return subItem(row, 6).toLongLong();
}

qint64 rowFiles(const QTreeWidgetItem *row)
{
    return subItem(row, 7).toLongLong();
}

ItemNode rowNode(const QTreeWidgetItem *row)
{
    // The ".." row stores 0, and a row without the role reads as 0, so both give a null node.
    return ItemNode(reinterpret_cast<ItemRecord *>(row->data(0, NodeRole).value<quintptr>()));
}

} // namespace FolderRows
