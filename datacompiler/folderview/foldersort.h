#pragma once
// The folder view's order: a stable sort by the chosen column, then a second
// stable pass that puts folders before files, so folders and files each keep
// the first pass's order. Pure: works on keys taken from the rows.
#include <QDateTime>
#include <QString>

#include <vector>

struct FolderSortKey
{
    bool folder = false;
    QString caption;  // column 0
    qint64 bytes = 0; // column 1: sub-item 3
    QString type;     // column 2: sub-item 1
    QString date;     // column 3: sub-item 2, locale text
};

enum class FolderSortColumn { Name = 0, Size = 1, Type = 2, Modified = 3 };

// Returns the indexes of `keys` in their new order. Descending reverses the
// first pass only; folders come first whatever the direction. Dates compare
// only between two files whose dates convert under the default locale; all
// other pairs compare equal in that pass.
std::vector<int> sortFolderRows(const std::vector<FolderSortKey> &keys, int column, bool descending);

// -1, 0 or 1 as `a` sorts before, with or after `b` when only the letters A
// to Z are taken as equal to their lower case; every other character is
// compared by its code, as the rows' names and types are on every system.
int compareAsciiNoCase(const QString &a, const QString &b);
