#pragma once
// For the tests of the programs built on the compilation window: the
// user's steps a case takes before it gets to what it tests.
#include <QStringList>
#include <QTreeWidget>

#include "datacompiler/compilationwindow/tcompilationwindow.h"
#include "platform/uiseamscript.h"

namespace CompilationSteps {

// Adds the files to the folder shown, through the adding dialog, as a drop
// of them does.
inline void Add(TCompilationWindow &w, const QStringList &paths)
{
    Seam::Script::runDialog(QStringLiteral("frm_Adding"));
    w.drop_List->Files = paths;
    w.AddFiles(nullptr);
}

// Selects the rows of the folder view with these captions, and no other.
inline void Select(TCompilationWindow &w, const QStringList &captions)
{
    w.lw_Files->clearSelection();
    for (int i = 0; i < w.lw_Files->topLevelItemCount(); ++i)
        if (captions.contains(w.lw_Files->topLevelItem(i)->text(0)))
            w.lw_Files->topLevelItem(i)->setSelected(true);
}

} // namespace CompilationSteps
