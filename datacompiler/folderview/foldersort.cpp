/*
 * Orders the folder view from keys taken out of the rows, without touching the rows themselves.
 * Per-column keys are prepared once, and then an index vector is stably sorted by the chosen
 * column. Descending order swaps the comparison's arguments. A second stable pass then moves
 * folders ahead of files. The Modified column sorts only the rows that have a valid date, in
 * place.
 */
#include "datacompiler/folderview/foldersort.h"

#include "common/itemdate/itemdate.h"

#include <algorithm>
#include <numeric>

int compareAsciiNoCase(const QString &a, const QString &b)
{
    // Only A to Z are folded, by adding 32 (for example 'A' 0x41 becomes 'a' 0x61); every other
    // code unit stays as it is.
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = lower(a.at(i).unicode()), y = lower(b.at(i).unicode());
        if (x != y)
            return x < y ? -1 : 1;
    }
    // With an equal common prefix the shorter string comes first: "ab" against "abc" gives -1, and
    // equal lengths give 0.
    return a.size() < b.size() ? -1 : (a.size() > b.size());
}

std::vector<int> sortFolderRows(const std::vector<FolderSortKey> &keys, int column, bool descending)
{
    std::vector<int> order(keys.size());
    // The order starts as the identity 0..n-1, so the stable sorts keep the input order wherever
    // keys tie.
    std::iota(order.begin(), order.end(), 0);

    // Keys are prepared once; the comparisons then only look them up.
    std::vector<QString> upper;
    std::vector<QDateTime> dates;
    if (column == int(FolderSortColumn::Name)) {
        upper.reserve(keys.size());
        for (const FolderSortKey &key : keys)
            upper.push_back(key.caption.toUpper());
    } else if (column == int(FolderSortColumn::Modified)) {
        const ItemDateFormat format;
        dates.reserve(keys.size());
        for (const FolderSortKey &key : keys)
            dates.push_back(key.folder ? QDateTime() : format.parse(key.date));
    }

    auto compare = [&](int a, int b) -> int {
        switch (column) {
        case int(FolderSortColumn::Name): {
            const int c = upper[std::size_t(a)].compare(upper[std::size_t(b)]);
            return c < 0 ? -1 : (c > 0);
        }
        case int(FolderSortColumn::Size): {
            const qint64 x = keys[std::size_t(a)].bytes, y = keys[std::size_t(b)].bytes;
            return x < y ? -1 : (x > y);
        }
        case int(FolderSortColumn::Type):
            return compareAsciiNoCase(keys[std::size_t(a)].type, keys[std::size_t(b)].type);
        case int(FolderSortColumn::Modified): {
            const QDateTime &x = dates[std::size_t(a)], &y = dates[std::size_t(b)];
            if (!x.isValid() || !y.isValid())
                return 0;
            return x < y ? -1 : (y < x);
        }
        default:
            // An unknown column makes every pair equal, so only the folders-first pass changes the
            // order.
            return 0;
        }
    };
    if (column == int(FolderSortColumn::Modified)) {
        // Rows without a usable date compare equal to every row, which is no
        // ordering a sort can honour; they keep their places and the dated
        // files are ordered among the places the dated files hold.
        std::vector<int> slots;
        // For example, with valid dates at positions 0 and 2 and none at 1, the slots are {0, 2}.
        // The two dated rows are sorted and written back into positions 0 and 2, and row 1 stays
        // where it was.
        for (int i = 0; i < int(order.size()); ++i)
            if (dates[std::size_t(order[std::size_t(i)])].isValid())
                slots.push_back(i);
        std::vector<int> dated;
        for (int slot : slots)
            dated.push_back(order[std::size_t(slot)]);
        std::stable_sort(dated.begin(), dated.end(),
                         [&](int a, int b) { return descending ? compare(b, a) < 0 : compare(a, b) < 0; });
        for (std::size_t i = 0; i < slots.size(); ++i)
            order[std::size_t(slots[i])] = dated[i];
    } else {
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return descending ? compare(b, a) < 0 : compare(a, b) < 0; });
    }
    // The comparator is true only for a folder against a file, so this pass splits folders from
    // files and keeps each group's order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return keys[std::size_t(a)].folder && !keys[std::size_t(b)].folder;
    });
    return order;
}
