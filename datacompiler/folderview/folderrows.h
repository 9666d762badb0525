#pragma once
// Rows of the folder view `lw_Files` and the data other commands read from
// them. A row has a caption (column 0) and nine sub-items: sub-item n is
// column n + 1; columns 1 to 3 are shown, the rest are hidden.
//
//   sub-item  file row            folder row                     ".." row
//   0         size, separators    subtree size, separators       empty
//   1         type name           folder type name               empty
//   2         `date`              `date`                         empty
//   3         `size` (bytes)      subtree bytes                  "0"
//   4         `source`            the folder's node path         empty
//   5         "1"                 "0"                            "0"
//   6         "0"                 folders in the subtree + 1     -
//   7         "1"                 files in the subtree           -
//   8         `parameter`         `parameter`                    -
//
// Sub-item 5 is the kind test: "0" is a folder (or ".."), anything else a
// file. Each row but ".." is bound to its element; commands act on that
// element, never on a lookup by name.
#include <QString>

#include "common/itemtree/itemtree.h"

class CompilationDocument;
class FileTypes;
class QTreeWidget;
class QTreeWidgetItem;

namespace FolderRows {

constexpr int SubItemCount = 9;
constexpr int ColumnCount = SubItemCount + 1;
constexpr int VisibleColumns = 4;
inline const QString ParentCaption = QStringLiteral("..");

// Gives `list` its columns (four shown, the data columns hidden).
void setUpColumns(QTreeWidget *list);

QTreeWidgetItem *makeRow(const CompilationDocument &document, ItemNode node, FileTypes &types);
QTreeWidgetItem *makeParentRow(FileTypes &types);

QString subItem(const QTreeWidgetItem *row, int index);
void setSubItem(QTreeWidgetItem *row, int index, const QString &text);
bool isFolderRow(const QTreeWidgetItem *row);  // folders and ".."
bool isParentRow(const QTreeWidgetItem *row);
qint64 rowBytes(const QTreeWidgetItem *row);
qint64 rowFolders(const QTreeWidgetItem *row);
qint64 rowFiles(const QTreeWidgetItem *row);

// The element a row stands for; null for ".." and for foreign rows.
ItemNode rowNode(const QTreeWidgetItem *row);

} // namespace FolderRows
