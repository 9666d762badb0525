#include "common/mainwindow/sortarrow.h"

#include <QHeaderView>
#include <QTreeWidget>

void SetSortArrow(QTreeWidget *ListView, int Column, bool Descending)
{
    QHeaderView *header = ListView->header();
    // The header keeps one indicator, so setting it clears every other column.
    // Qt draws an ascending indicator as a down arrow; the list's convention
    // is the other way round, so the order is given inverted.
    header->setSortIndicatorShown(true);
    header->setSortIndicator(Column, Descending ? Qt::AscendingOrder : Qt::DescendingOrder);
}
