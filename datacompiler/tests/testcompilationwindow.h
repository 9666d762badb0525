/*
 * Gives tests a TCompilationWindow whose controls and menu actions exist and carry fixed object
 * names, plus helpers that read and drive the file list and the to-do list. The constructor builds
 * everything and then calls BindCompilationControls. The two constructor flags come back only
 * through the overridden TracksImportedItems and ReplacesEmptyFoldersSilently hooks. Tests address
 * rows by their caption in column 0.
 */
#pragma once
// A small window built on TCompilationWindow for the tests: it creates the
// controls a program's layout would create, with their objectNames, and
// binds them. A data disc window by default; `importing` false acts as the
// programs that never import a session.
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "datacompiler/compilationwindow/tcompilationwindow.h"
#include "datacompiler/folderview/folderrows.h"

class TestCompilationWindow : public TCompilationWindow
{
public:
    // The two flags are only stored here and read by the hooks below. The defaults give importing
    // true and silent replacement of empty folders false.
    explicit TestCompilationWindow(bool importing = true, bool replaceEmptySilently = false)
        : m_importing(importing), m_replaceEmpty(replaceEmptySilently)
    {
        auto *client = new QWidget(this);
        auto *layout = new QVBoxLayout(client);
        txt_DiscName = named(new QLineEdit(client), "txt_DiscName");
        cb_Path = named(new QComboBox(client), "cb_Path");
        lbl_Current = named(new QLabel(client), "lbl_Current");
        lbl_Total = named(new QLabel(client), "lbl_Total");
        lbl_Free = named(new QLabel(client), "lbl_Free");
        // pnl_Note is a child of lw_Files, not of client, so it and its label sit over the file
        // list instead of taking a place in the layout.
        pnl_Note = named(new QWidget(lw_Files), "pnl_Note");
        lbl_Note = named(new QLabel(pnl_Note), "lbl_Note");
        btn_NewFolder = named(new QToolButton(client), "btn_NewFolder");
        btn_Properties = named(new QToolButton(client), "btn_Properties");
        layout->addWidget(txt_DiscName);
        layout->addWidget(cb_Path);
        layout->addWidget(lw_Files);
        layout->addWidget(lbl_Current);
        layout->addWidget(lbl_Total);
        layout->addWidget(lbl_Free);
        layout->addWidget(cb_Disc);
        layout->addWidget(cb_FS);
        setCentralWidget(client);
        Edit1 = menuBar()->addMenu(QStringLiteral("Edit"));
        // Each action's text and object name are both its name, so a test can find it either way.
        auto action = [this](QMenu *menu, const char *name) {
            QAction *a = menu->addAction(QString::fromLatin1(name));
            a->setObjectName(QString::fromLatin1(name));
            return a;
        };
        AddFiles2 = action(Edit1, "AddFiles2");
        Paste1 = action(Edit1, "Paste1");
        SelectAll1 = action(Edit1, "SelectAll1");
        NewFolder1 = action(Edit1, "NewFolder1");
        Rename1 = action(Edit1, "Rename1");
        Properties1 = action(Edit1, "Properties1");
        Remove1 = action(Edit1, "Remove1");
        mnu_Popup = new QMenu(this);
        Paste2 = action(mnu_Popup, "Paste2");
        SelectAll2 = action(mnu_Popup, "SelectAll2");
        Rename2 = action(mnu_Popup, "Rename2");
        Properties2 = action(mnu_Popup, "Properties2");
        Remove2 = action(mnu_Popup, "Remove2");
        cb_Disc->addItems({QStringLiteral("CD 700MB"), QStringLiteral("DVD 4.7GB"), QStringLiteral("DVD DL 8.5GB"),
                           QStringLiteral("Blu-ray 25GB"), QStringLiteral("Blu-ray DL 50GB"),
                           QStringLiteral("Blu-ray XL 100GB"), QStringLiteral("Blu-ray XL 128GB")});
        // Index 1 is the "DVD 4.7GB" entry of the seven above, and cb_FS starts at index 0. Both
        // are set before the binding below.
        cb_Disc->setCurrentIndex(1);
        cb_FS->setCurrentIndex(0);
        // Runs last, so every control, menu and action created above already exists, and both
        // combo boxes hold their selection when they are bound.
        BindCompilationControls();
    }

    void StartUp() override {}

    // The row of the list with this caption, or null.
    QTreeWidgetItem *row(const QString &caption) const
    {
        // Only top-level items are searched and the first match wins, so a caption shown twice
        // always gives the upper row.
        for (int i = 0; i < lw_Files->topLevelItemCount(); ++i)
            if (lw_Files->topLevelItem(i)->text(0) == caption)
                return lw_Files->topLevelItem(i);
        return nullptr;
    }
    QStringList captions() const
    {
        QStringList out;
        for (int i = 0; i < lw_Files->topLevelItemCount(); ++i)
            out << lw_Files->topLevelItem(i)->text(0);
        return out;
    }
    void select(const QStringList &names)
    {
        lw_Files->clearSelection();
        // Names without a row are skipped. Because of the clearSelection before this loop, the
        // selection ends up as exactly the named rows that exist.
        for (const QString &name : names)
            if (QTreeWidgetItem *r = row(name))
                r->setSelected(true);
    }
    QStringList toDo() const
    {
        QStringList out;
        for (int i = 0; i < lw_ToDo->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *e = lw_ToDo->topLevelItem(i);
            // Columns 0 to 2 are joined with '|', so a test compares one string per to-do entry.
            out << e->text(0) + QLatin1Char('|') + e->text(1) + QLatin1Char('|') + e->text(2);
        }
        return out;
    }

protected:
    bool TracksImportedItems() const override { return m_importing; }
    bool ReplacesEmptyFoldersSilently() const override { return m_replaceEmpty; }

private:
    template <typename W>
    static W *named(W *widget, const char *name)
    {
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    }
    bool m_importing;
    bool m_replaceEmpty;
};
