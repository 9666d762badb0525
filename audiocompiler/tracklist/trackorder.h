#pragma once
// How the track list's commands reorder its rows, as pure functions of the
// rows' selection and sort keys. Each returns the new order as the old
// indexes in their new places (`order[k]` is the row that goes to place
// k); every row appears exactly once. Any thread.
#include <QString>

#include <vector>

namespace TrackOrder {

using Order = std::vector<int>;

// Every selected row one place up, a block of them as a block. With the
// first row selected nothing moves (the list's top is its end).
Order MoveUp(const std::vector<bool> &selected);
// Every selected row one place down; with the last row selected nothing
// moves.
Order MoveDown(const std::vector<bool> &selected);
// The selected rows, in list order, before the row `target` (-1 or beyond
// the list: at the end). A target that is selected itself counts as the
// next row below it that is not.
Order DropBefore(const std::vector<bool> &selected, int target);

// The sort keys of a row: its file name, its length in seconds and its
// source path.
struct Keys
{
    QString name;
    long long seconds = 0;
    QString path;
};
// The rows sorted by a column of the list (0 file name, 2 length, 3 source
// path; names and paths without regard to case); equal keys keep their
// order. Any other column keeps the order as it is.
Order SortBy(const std::vector<Keys> &rows, int column, bool descending);

// What a click on a column header does to the sort state: the same column
// again turns the direction around, another one sorts ascending. Column 1
// (the number label) does not sort: false, and the state stays.
struct SortState
{
    int column = 0;
    bool descending = false;
};
bool ClickColumn(SortState &state, int column);

// The rows' selection after `order` was applied.
std::vector<bool> Reordered(const std::vector<bool> &selected, const Order &order);

} // namespace TrackOrder
