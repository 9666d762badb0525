#include "audiocompiler/tracklist/trackorder.h"

#include <algorithm>
#include <numeric>

namespace TrackOrder {

namespace {

Order Identity(std::size_t n)
{
    Order order(n);
    std::iota(order.begin(), order.end(), 0);
    return order;
}

} // namespace

Order MoveUp(const std::vector<bool> &selected)
{
    Order order = Identity(selected.size());
    if (selected.empty() || selected.front())
        return order;
    for (std::size_t i = 1; i < selected.size(); ++i) {
        if (selected[i])
            std::swap(order[i - 1], order[i]);
    }
    return order;
}

Order MoveDown(const std::vector<bool> &selected)
{
    Order order = Identity(selected.size());
    if (selected.empty() || selected.back())
        return order;
    for (std::size_t i = selected.size() - 1; i-- > 0;) {
        if (selected[i])
            std::swap(order[i], order[i + 1]);
    }
    return order;
}

Order DropBefore(const std::vector<bool> &selected, int target)
{
    const int n = int(selected.size());
    if (target < 0 || target > n)
        target = n;
    while (target < n && selected[std::size_t(target)])
        ++target;
    Order moved, before, after;
    for (int i = 0; i < n; ++i) {
        if (selected[std::size_t(i)])
            moved.push_back(i);
        else if (i < target)
            before.push_back(i);
        else
            after.push_back(i);
    }
    before.insert(before.end(), moved.begin(), moved.end());
    before.insert(before.end(), after.begin(), after.end());
    return before;
}

Order SortBy(const std::vector<Keys> &rows, int column, bool descending)
{
    Order order = Identity(rows.size());
    if (column != 0 && column != 2 && column != 3)
        return order;
    auto compare = [&](int a, int b) {
        const Keys &x = rows[std::size_t(a)];
        const Keys &y = rows[std::size_t(b)];
        int c = 0;
        if (column == 2)
            c = x.seconds < y.seconds ? -1 : (x.seconds > y.seconds ? 1 : 0);
        else
            c = QString::compare(column == 0 ? x.name : x.path, column == 0 ? y.name : y.path, Qt::CaseInsensitive);
        return descending ? c > 0 : c < 0;
    };
    std::stable_sort(order.begin(), order.end(), compare);
    return order;
}

bool ClickColumn(SortState &state, int column)
{
    if (column == 1)
        return false;
    state.descending = column == state.column ? !state.descending : false;
    state.column = column;
    return true;
}

std::vector<bool> Reordered(const std::vector<bool> &selected, const Order &order)
{
    std::vector<bool> result(order.size(), false);
    for (std::size_t k = 0; k < order.size(); ++k)
        result[k] = selected[std::size_t(order[k])];
    return result;
}

} // namespace TrackOrder
