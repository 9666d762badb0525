// The data disc window's menus, buttons and keys reach the compilation
// editing: the wiring, not the commands themselves (tested with the
// compilation window in datacompiler/tests).
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include "datacompiler/folderview/folderrows.h"
#include "datacompiler/ledgerine/tests/ledgerinefixture.h"
#include "platform/uiseamscript.h"

using namespace Qt::StringLiterals;

namespace {

// Queues an answer for the next frm_Input dialog that types `text` into Edit1 and clicks OK; it
// has to be called before the command that opens the dialog.
void typeName(const QString &text)
{
    Seam::Script::answerDialog(u"frm_Input"_s, [text](QDialog &d) {
        d.findChild<QLineEdit *>(u"Edit1"_s)->setText(text);
        QTest::mouseClick(d.findChild<QPushButton *>(u"btn_OK"_s), Qt::LeftButton);
    });
}

TEST_F(LedgerineWindowTest, MenusAndButtonsEditTheCompilation)
{
    Tfrm_Main &w = start();
    typeName(u"Photos"_s);
    w.NewFolder1->trigger();
    ASSERT_EQ(w.lw_Files->topLevelItemCount(), 1);
    EXPECT_EQ(w.Totals.int_TotalFolders, 1);
    EXPECT_FALSE(w.pnl_Note->isVisible());
    // One new empty folder at the root gives 0 MB, no files and one folder in the totals text.
    EXPECT_EQ(w.lbl_Total->text(), u"Size on disc: 0 MB (Files: 0, Folders: 1)"_s);

    w.lw_Files->topLevelItem(0)->setSelected(true);
    EXPECT_TRUE(w.btn_Remove->isEnabled());
    EXPECT_TRUE(w.btn_Properties->isEnabled());
    typeName(u"Pictures"_s);
    w.Rename1->trigger();
    EXPECT_EQ(w.lw_Files->topLevelItem(0)->text(0), u"Pictures"_s);

    // Enter opens the folder; Backspace goes back up.
    w.lw_Files->setFocus();
    // Return opens the selected folder; the path uses backslashes and starts at "\".
    QTest::keyClick(w.lw_Files, Qt::Key_Return);
    EXPECT_EQ(w.str_GlobalPath, u"\\Pictures"_s);
    QTest::keyClick(w.lw_Files, Qt::Key_Backspace);
    EXPECT_EQ(w.str_GlobalPath, u"\\"_s);

    // Remove acts on the selected row, so the folder is selected again at the root before the
    // click.
    w.lw_Files->topLevelItem(0)->setSelected(true);
    QTest::mouseClick(w.btn_Remove, Qt::LeftButton);
    EXPECT_EQ(w.lw_Files->topLevelItemCount(), 0);
    EXPECT_EQ(w.Totals.int_TotalFolders, 0);
}

TEST_F(LedgerineWindowTest, DroppedPathsAreAddedAfterTheDrop)
{
    Tfrm_Main &w = start();
    QTemporaryDir disk;
    QFile file(disk.filePath(u"dropped.txt"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("12345");
    file.close();
    // Lets the adding dialog run when the dropped path is added.
    Seam::Script::runDialog(u"frm_Adding"_s);
    w.drop_List->Files = {file.fileName()};
    Q_EMIT w.drop_List->Drop();
    // Right after the drop signal the list is still empty, because the adding happens only after
    // the drop handler has returned.
    EXPECT_EQ(w.lw_Files->topLevelItemCount(), 0) << "the adding waits until the drop has returned";
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.lw_Files->topLevelItemCount() == 1; }, 20000));
    // The dropped file holds the five bytes "12345".
    EXPECT_EQ(w.Totals.int_TotalSize, 5);
}

TEST_F(LedgerineWindowTest, NewCompilationAsksWhenAnyItemExists)
{
    Tfrm_Main &w = start();
    typeName(u"Docs"_s);
    w.NewFolder1->trigger();
    // Shows the empty Docs folder, so the question can only come from the compilation's items and
    // not from the rows on view.
    w.FillList(u"\\Docs"_s);
    Seam::Script::expectMessage(u"save your compilation"_s, QMessageBox::Yes);
    // An empty file name stands for a save dialog that was cancelled.
    Seam::Script::answerFileDialog(u"dlg_SaveFileList"_s, {});
    w.New1->trigger();
    // Yes followed by a cancelled save keeps the compilation.
    EXPECT_TRUE(w.HasCompilationItems()) << "a save that did not happen stops New";
    Seam::Script::expectMessage(u"save your compilation"_s, QMessageBox::No);
    // No discards the compilation and returns to the root.
    w.New1->trigger();
    EXPECT_FALSE(w.HasCompilationItems());
    EXPECT_EQ(w.str_GlobalPath, u"\\"_s);
}

} // namespace
