#pragma once
// The sort arrow of a list's header: exactly one column shows it, pointing
// down for a descending order and up otherwise. The list is not sorted by
// this; the caller keeps the order. The header's sort indicator order is
// therefore only a picture: Qt::DescendingOrder shows the up arrow.
// User-interface thread.
class QTreeWidget;

void SetSortArrow(QTreeWidget *ListView, int Column, bool Descending);
