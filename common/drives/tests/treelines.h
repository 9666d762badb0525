#pragma once
// The disc views as text for tests: a tree as indented lines ("Session 01
// (3 MB)" one level below the root; every node with children must be
// expanded) and a report list as rows of cells joined by " | ".
#include <gtest/gtest.h>

#include <QStringList>
#include <QTreeWidget>

#include <functional>

inline QStringList TreeLines(const QTreeWidget *tree)
{
    QStringList out;
    std::function<void(const QTreeWidgetItem *, int)> walk = [&](const QTreeWidgetItem *item, int depth) {
        out << QString(depth * 2, QLatin1Char(' ')) + item->text(0);
        EXPECT_TRUE(item->childCount() == 0 || item->isExpanded()) << item->text(0).toStdString();
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), depth + 1);
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i), 0);
    return out;
}

inline QStringList ListRows(const QTreeWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < list->columnCount(); ++c)
            cells << list->topLevelItem(i)->text(c);
        out << cells.join(QStringLiteral(" | "));
    }
    return out;
}
