// The compilation window driven as a user would: the real dialogs answered
// through their objectNames, offscreen.
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "common/adddialog/tshelllist.h"
#include "common/lang/language.h"
#include "common/progresswheel/tprogresswheel.h"
#include "common/settings/inifile.h"
#include "datacompiler/adding/tfrm_adding.h"
#include "datacompiler/tests/testcompilationwindow.h"
#include "datacompiler/tests/testfiles.h"
#include "platform/appfolders.h"
#include "platform/uiseamscript.h"

namespace Script = Seam::Script;

namespace {

class CompilationWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        window = std::make_unique<TestCompilationWindow>();
    }
    void TearDown() override { window.reset(); }

    QString at(const QString &relative) const { return disk.filePath(relative); }

    // Adds paths through the adding dialog, as the Add dialog, a drop or the
    // command line would.
    // `questions` queues the answers to the prompts the run will show.
    void add(const QStringList &paths, const std::function<void()> &questions = {})
    {
        Script::runDialog(u"frm_Adding"_qs);
        if (questions)
            questions();
        window->drop_List->Files = paths;
        window->AddFiles(window->drop_List);
    }

    // The answer to one input dialog: the text typed, then OK.
    static void typeName(const QString &text)
    {
        Script::answerDialog(u"frm_Input"_qs, [text](QDialog &d) {
            d.findChild<QLineEdit *>(u"Edit1"_qs)->setText(text);
            QTest::mouseClick(d.findChild<QPushButton *>(u"btn_OK"_qs), Qt::LeftButton);
        });
    }

    void expectTotalsMatchDocument(const TestCompilationWindow &w)
    {
        const SubtreeCounts c = w.xml_Compilation.countSubtree(w.RootElement);
        EXPECT_EQ(w.Totals.int_TotalSize, c.size);
        EXPECT_EQ(w.Totals.int_TotalFolders, c.folders);
        EXPECT_EQ(w.Totals.int_TotalFiles, c.files);
    }

    QTemporaryDir disk;
    std::unique_ptr<TestCompilationWindow> window;
};

TEST_F(CompilationWindowTest, AddATreeShowsRowsTotalsAndMeter)
{
    makeFile(at(u"src/Photos/a.jpg"_qs), 1000);
    makeFile(at(u"src/Photos/2019/b.jpg"_qs), 2000);
    makeFile(at(u"src/readme.txt"_qs), 500);
    EXPECT_TRUE(window->pnl_Note->isVisibleTo(window.get()));
    add({at(u"src/Photos"_qs), at(u"src/readme.txt"_qs)});

    EXPECT_EQ(window->captions(), (QStringList{u"Photos"_qs, u"readme.txt"_qs}));
    const QTreeWidgetItem *photos = window->row(u"Photos"_qs);
    EXPECT_EQ(FolderRows::subItem(photos, 3), u"3000"_qs);
    EXPECT_EQ(FolderRows::subItem(photos, 4), u"\\Photos"_qs);
    EXPECT_EQ(FolderRows::subItem(photos, 6), u"2"_qs);
    EXPECT_EQ(FolderRows::subItem(photos, 7), u"2"_qs);
    EXPECT_EQ(window->Totals.int_TotalSize, 3500);
    EXPECT_EQ(window->Totals.int_TotalFolders, 2);
    EXPECT_EQ(window->Totals.int_TotalFiles, 3);
    EXPECT_FALSE(window->pnl_Note->isVisibleTo(window.get()));
    // 3,500 bytes + 5 entries x 3,247 (UDF) on a DVD.
    EXPECT_EQ(window->lbl_Total->text(), u"Size on disc: 0 MB (Files: 3, Folders: 2)"_qs);
    EXPECT_EQ(window->lbl_Free->text(), u"Free space: 4,488 MB"_qs);
    EXPECT_EQ(window->prg_Data->Position(), 0);

    // Into the folder and back up: ".." leads and the folder left is selected.
    window->select({u"Photos"_qs});
    window->lw_FilesDblClick();
    EXPECT_EQ(window->str_GlobalPath, u"\\Photos"_qs);
    EXPECT_EQ(window->captions(), (QStringList{u".."_qs, u"2019"_qs, u"a.jpg"_qs}));
    window->select({u".."_qs});
    window->lw_FilesDblClick();
    EXPECT_EQ(window->str_GlobalPath, u"\\"_qs);
    EXPECT_TRUE(window->row(u"Photos"_qs)->isSelected());
    EXPECT_EQ(window->cb_Path->count(), 2);
}

TEST_F(CompilationWindowTest, CancelALongScanKeepsWhatWasFound)
{
    for (int i = 0; i < 400; ++i)
        makeFile(at(u"big/d%1/f.bin"_qs.arg(i)), 10);
    Script::runDialog(u"frm_Adding"_qs, [](QDialog &d) {
        // Cancel as soon as the dialog shows 50 files, like a user watching
        // the count; the window is kept live before every folder.
        static_cast<Tfrm_Adding &>(d).setPumpInterval(0);
        auto *poll = new QTimer(&d);
        QObject::connect(poll, &QTimer::timeout, &d, [&d, poll] {
            if (static_cast<Tfrm_Adding &>(d).addedFiles() >= 50) {
                QTest::mouseClick(d.findChild<QPushButton *>(u"btn_Cancel"_qs), Qt::LeftButton);
                poll->stop();
            }
        });
        poll->start(0);
    });
    window->drop_List->Files = {at(u"big"_qs)};
    window->AddFiles(window->drop_List);
    EXPECT_GE(window->Totals.int_TotalFiles, 50);
    EXPECT_LT(window->Totals.int_TotalFiles, 400);
    EXPECT_EQ(window->captions(), QStringList{u"big"_qs});
    expectTotalsMatchDocument(*window);

    // The next run starts uncancelled; answering Yes replaces the folder.
    add({at(u"big"_qs)}, [] { Script::expectMessage(u"already exists"_qs, QMessageBox::Yes); });
    EXPECT_EQ(window->Totals.int_TotalFiles, 400);
    EXPECT_EQ(window->Totals.int_TotalFolders, 401);
    expectTotalsMatchDocument(*window);
}

TEST_F(CompilationWindowTest, OverwriteQuestionAnswers)
{
    makeFile(at(u"a/One.txt"_qs), 10);
    makeFile(at(u"a/Two.txt"_qs), 10);
    makeFile(at(u"b/One.txt"_qs), 30);
    makeFile(at(u"b/Two.txt"_qs), 30);
    makeFile(at(u"b/three.txt"_qs), 30);
    add({at(u"a/One.txt"_qs), at(u"a/Two.txt"_qs)});

    // No keeps the old item and asks again at the next clash.
    add({at(u"b/One.txt"_qs), at(u"b/Two.txt"_qs), at(u"b/three.txt"_qs)}, [] {
        Script::expectMessage(u"\"One.txt\""_qs, QMessageBox::No);
        Script::expectMessage(u"\"Two.txt\""_qs, QMessageBox::Yes);
    });
    EXPECT_EQ(window->captions(), (QStringList{u"One.txt"_qs, u"three.txt"_qs, u"Two.txt"_qs}));
    EXPECT_EQ(window->Totals.int_TotalSize, 10 + 30 + 30);
    EXPECT_EQ(Script::messages().front().text.count(u"Overwrite?"_qs), 1);

    // No to All: one question, every later clash skipped, new names added.
    makeFile(at(u"c/four.txt"_qs), 1);
    add({at(u"b/One.txt"_qs), at(u"b/Two.txt"_qs), at(u"c/four.txt"_qs)},
        [] { Script::expectMessage(u"already exists"_qs, QMessageBox::NoToAll); });
    EXPECT_EQ(window->Totals.int_TotalFiles, 4);
    EXPECT_EQ(window->Totals.int_TotalSize, 71);

    // Yes to All: one question, every clash replaced.
    add({at(u"b/One.txt"_qs), at(u"b/three.txt"_qs), at(u"a/Two.txt"_qs)},
        [] { Script::expectMessage(u"already exists"_qs, QMessageBox::YesToAll); });
    EXPECT_EQ(window->Totals.int_TotalSize, 30 + 30 + 10 + 1);
    expectTotalsMatchDocument(*window);

    // A name that differs only in case is another item: added beside the
    // first without a question.
    makeFile(at(u"d/ONE.TXT"_qs), 5);
    add({at(u"d/ONE.TXT"_qs)});
    EXPECT_EQ(window->captions(), (QStringList{u"four.txt"_qs, u"One.txt"_qs, u"ONE.TXT"_qs, u"three.txt"_qs,
                                               u"Two.txt"_qs}));
    EXPECT_EQ(window->Totals.int_TotalSize, 30 + 30 + 10 + 1 + 5);
    expectTotalsMatchDocument(*window);
}

TEST_F(CompilationWindowTest, NewFolderAndRenameClashes)
{
    makeFile(at(u"src/Report.txt"_qs), 1);
    add({at(u"src/Report.txt"_qs)});

    // A folder may take no name a row has, file or folder; one that differs
    // only in case is another name.
    typeName(u"Report.txt"_qs);
    Script::expectMessage(u"File with this name already exists."_qs, QMessageBox::Ok);
    window->btn_NewFolderClick();
    typeName(u"  Docs  "_qs);
    window->btn_NewFolderClick();
    EXPECT_TRUE(window->row(u"  Docs  "_qs));
    EXPECT_TRUE(window->row(u"  Docs  "_qs)->isSelected());
    EXPECT_EQ(window->Totals.int_TotalFolders, 1);
    typeName(u"  Docs  "_qs);
    Script::expectMessage(u"Folder with this name already exists."_qs, QMessageBox::Ok);
    window->btn_NewFolderClick();
    typeName(u"  DOCS  "_qs);
    window->btn_NewFolderClick();
    EXPECT_TRUE(window->row(u"  DOCS  "_qs)->isSelected());
    EXPECT_FALSE(window->row(u"  Docs  "_qs)->isSelected());
    EXPECT_EQ(window->Totals.int_TotalFolders, 2);
    typeName(u"   "_qs); // blanks only: nothing happens
    window->btn_NewFolderClick();
    typeName(u"a:b"_qs);
    Script::expectMessage(u"The folder name contains invalid characters."_qs, QMessageBox::Ok);
    window->btn_NewFolderClick();

    // Rename: clash with another row, the unchanged name, a case-only change
    // (free, or taken by another row).
    window->select({u"Report.txt"_qs});
    typeName(u"  Docs  "_qs);
    Script::expectMessage(u"File with this name already exists."_qs, QMessageBox::Ok);
    window->btn_RenameClick();
    typeName(u"Report.txt"_qs);
    Script::expectMessage(u"File with this name already exists."_qs, QMessageBox::Ok);
    window->btn_RenameClick();
    typeName(u"REPORT.txt"_qs);
    window->btn_RenameClick();
    EXPECT_EQ(window->captions(), (QStringList{u"  Docs  "_qs, u"  DOCS  "_qs, u"REPORT.txt"_qs}));
    EXPECT_EQ(CompilationDocument::attribute(FolderRows::rowNode(window->row(u"REPORT.txt"_qs)), "name"),
              u"REPORT.txt"_qs);
    window->select({u"  DOCS  "_qs});
    typeName(u"  Docs  "_qs);
    Script::expectMessage(u"Folder with this name already exists."_qs, QMessageBox::Ok);
    window->btn_RenameClick();
    EXPECT_TRUE(window->row(u"  DOCS  "_qs));
    // Cancel leaves the name.
    window->select({u"REPORT.txt"_qs});
    Script::answerDialog(u"frm_Input"_qs, [](QDialog &d) { d.reject(); });
    window->btn_RenameClick();
    EXPECT_TRUE(window->row(u"REPORT.txt"_qs));
    EXPECT_EQ(window->Totals.int_TotalFiles, 1);
    EXPECT_EQ(window->Totals.int_TotalFolders, 2);
}

TEST_F(CompilationWindowTest, CommandsActOnTheRowsOwnElement)
{
    // A loaded list may hold two items of one name; each row stays bound to
    // its own element.
    QFile list(at(u"dupes.cvfl"_qs));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("<compilation name=\"D\"><file name=\"same\" date=\"\" parameter=\"\" priority=\"0\" hidden=\"0\" "
               "size=\"1\" source=\"/a\"/><file name=\"SAME\" date=\"\" parameter=\"\" priority=\"0\" hidden=\"0\" "
               "size=\"2\" source=\"/b\"/></compilation>");
    list.close();
    ASSERT_TRUE(window->LoadCompilationList(at(u"dupes.cvfl"_qs)));
    window->select({u"SAME"_qs});
    window->btn_RemoveClick();
    EXPECT_EQ(window->captions(), QStringList{u"same"_qs});
    EXPECT_EQ(CompilationDocument::attribute(window->RootElement.first_child(), "source"), u"/a"_qs);
    EXPECT_EQ(window->Totals.int_TotalSize, 1);
}

TEST_F(CompilationWindowTest, PropertiesOfOneItem)
{
    makeFile(at(u"src/file.txt"_qs), 1572864);
    add({at(u"src/file.txt"_qs)});
    ItemNode element = window->RootElement.first_child();
    element.attribute("priority").set_value("75");
    window->select({u"file.txt"_qs});

    Script::answerDialog(u"frm_Properties"_qs, [](QDialog &d) {
        EXPECT_EQ(d.findChild<QComboBox *>(u"cb_Priority"_qs)->currentText(), u"High"_qs);
        EXPECT_EQ(d.findChild<QLineEdit *>(u"txt_Size"_qs)->text(), u"1.5 MB (1,572,864 bytes)"_qs);
        d.findChild<QCheckBox *>(u"chk_Hidden"_qs)->setChecked(true);
        QTest::keyClick(&d, Qt::Key_Escape); // Escape confirms here
    });
    window->Properties1Click();
    EXPECT_EQ(CompilationDocument::attribute(element, "priority"), u"75"_qs);
    EXPECT_EQ(CompilationDocument::attribute(element, "hidden"), u"1"_qs);

    Script::answerDialog(u"frm_Properties"_qs, [](QDialog &d) {
        d.findChild<QComboBox *>(u"cb_Priority"_qs)->setCurrentIndex(1);
        d.findChild<QCheckBox *>(u"chk_Hidden"_qs)->setChecked(false);
        d.reject(); // the close button
    });
    window->Properties1Click();
    EXPECT_EQ(CompilationDocument::attribute(element, "priority"), u"75"_qs);
    EXPECT_EQ(CompilationDocument::attribute(element, "hidden"), u"1"_qs);

    // An unknown priority opens unselected and OK keeps it.
    element.attribute("priority").set_value("33");
    Script::answerDialog(u"frm_Properties"_qs, [](QDialog &d) {
        EXPECT_EQ(d.findChild<QComboBox *>(u"cb_Priority"_qs)->currentIndex(), -1);
        d.findChild<QCheckBox *>(u"chk_Hidden"_qs)->setChecked(false);
        QTest::mouseClick(d.findChild<QPushButton *>(u"btn_OK"_qs), Qt::LeftButton);
    });
    window->Properties1Click();
    EXPECT_EQ(CompilationDocument::attribute(element, "priority"), u"33"_qs);
    EXPECT_EQ(CompilationDocument::attribute(element, "hidden"), u"0"_qs);
}

TEST_F(CompilationWindowTest, PropertiesOfSeveralItems)
{
    makeFile(at(u"src/a"_qs), 1048576);
    makeFile(at(u"src/dir/b"_qs), 1048576);
    add({at(u"src/a"_qs), at(u"src/dir"_qs)});
    for (ItemNode n = window->RootElement.first_child(); n; n = n.next_sibling()) {
        n.attribute("priority").set_value("100");
        n.attribute("hidden").set_value("1");
    }
    window->select({u"a"_qs, u"dir"_qs});

    // Closed without OK: nothing changes.
    Script::answerDialog(u"frm_MultiProperties"_qs, [](QDialog &d) {
        EXPECT_EQ(d.findChild<QLineEdit *>(u"txt_Name"_qs)->text(), u"Selected: 2"_qs);
        EXPECT_EQ(d.findChild<QLineEdit *>(u"txt_Files"_qs)->text(), u"2"_qs);
        EXPECT_EQ(d.findChild<QLineEdit *>(u"txt_Folders"_qs)->text(), u"1"_qs);
        EXPECT_EQ(d.findChild<QLineEdit *>(u"txt_Size"_qs)->text(), u"2 MB"_qs);
        d.reject();
    });
    window->Properties1Click();
    for (ItemNode n = window->RootElement.first_child(); n; n = n.next_sibling()) {
        EXPECT_EQ(CompilationDocument::attribute(n, "priority"), u"100"_qs);
        EXPECT_EQ(CompilationDocument::attribute(n, "hidden"), u"1"_qs);
    }
    EXPECT_EQ(window->int_SelPriority, -1);

    // OK with the opening choice: Very Low and not hidden for every item.
    Script::answerDialog(u"frm_MultiProperties"_qs, [](QDialog &d) {
        EXPECT_EQ(d.findChild<QComboBox *>(u"cb_Priority"_qs)->currentIndex(), 0);
        EXPECT_FALSE(d.findChild<QCheckBox *>(u"chk_Hidden"_qs)->isChecked());
        QTest::mouseClick(d.findChild<QPushButton *>(u"btn_OK"_qs), Qt::LeftButton);
    });
    window->Properties1Click();
    for (ItemNode n = window->RootElement.first_child(); n; n = n.next_sibling()) {
        EXPECT_EQ(CompilationDocument::attribute(n, "priority"), u"0"_qs);
        EXPECT_EQ(CompilationDocument::attribute(n, "hidden"), u"0"_qs);
    }
}

const QByteArray ImportedList =
    "<compilation name=\"Old disc\">"
    "<dir name=\"Old\" date=\"\" parameter=\"m\" priority=\"0\" hidden=\"0\" size=\"0\">"
    "<file name=\"x\" date=\"\" parameter=\"m\" priority=\"0\" hidden=\"0\" size=\"1048576\" source=\"\\Old\\x\"/>"
    "</dir>"
    "<file name=\"old.txt\" date=\"\" parameter=\"m\" priority=\"0\" hidden=\"0\" size=\"5\" source=\"\\old.txt\"/>"
    "<dir name=\"New\" date=\"\" parameter=\"\" priority=\"0\" hidden=\"0\" size=\"0\">"
    "<file name=\"n\" date=\"\" parameter=\"\" priority=\"0\" hidden=\"0\" size=\"7\" source=\"/n\"/></dir>"
    "<file name=\"new.txt\" date=\"\" parameter=\"\" priority=\"0\" hidden=\"0\" size=\"3\" source=\"/new.txt\"/>"
    "</compilation>";

TEST_F(CompilationWindowTest, ImportedItemsQueueTheirEditsAndStayPut)
{
    QFile list(at(u"imported.cvfl"_qs));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write(ImportedList);
    list.close();
    ASSERT_TRUE(window->LoadCompilationList(at(u"imported.cvfl"_qs)));
    EXPECT_EQ(window->txt_DiscName->text(), u"Old disc"_qs);
    EXPECT_EQ(window->Totals.int_TotalSize, 10);
    EXPECT_EQ(window->Totals.int_TotalFolders, 2);
    EXPECT_EQ(window->Totals.int_TotalFiles, 4);

    // A drag is refused when any selected row is imported, not only the first.
    window->select({u"new.txt"_qs, u"old.txt"_qs});
    EXPECT_FALSE(window->lw_FilesDragOver(window->row(u"New"_qs)));
    window->select({u"new.txt"_qs});
    EXPECT_TRUE(window->lw_FilesDragOver(window->row(u"New"_qs)));
    EXPECT_FALSE(window->lw_FilesDragOver(window->row(u"old.txt"_qs)));
    window->lw_FilesDragDrop(window->row(u"New"_qs));
    EXPECT_EQ(window->captions(), (QStringList{u"New"_qs, u"Old"_qs, u"old.txt"_qs}));
    EXPECT_EQ(FolderRows::subItem(window->row(u"New"_qs), 3), u"10"_qs);

    // Renaming an imported file twice queues two renames, the second from
    // the first's result.
    window->select({u"old.txt"_qs});
    typeName(u"older.txt"_qs);
    window->btn_RenameClick();
    typeName(u"oldest.txt"_qs);
    window->btn_RenameClick();
    // Removing an imported folder queues one entry for it, nothing for its
    // contents; a new item queues nothing.
    window->select({u"Old"_qs, u"New"_qs});
    window->btn_RemoveClick();
    EXPECT_EQ(window->toDo(), (QStringList{u"\\old.txt|rf|\\older.txt"_qs, u"\\older.txt|rf|\\oldest.txt"_qs,
                                           u"\\Old|dd|Old"_qs}));
    EXPECT_EQ(window->Totals.int_TotalSize, 0);
    EXPECT_EQ(window->Totals.int_TotalFolders, 0);
    EXPECT_EQ(window->Totals.int_TotalFiles, 1);
}

TEST_F(CompilationWindowTest, ProgramsWithoutImportCountEverything)
{
    window.reset();
    window = std::make_unique<TestCompilationWindow>(false);
    QFile list(at(u"imported.cvfl"_qs));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write(ImportedList);
    list.close();
    ASSERT_TRUE(window->LoadCompilationList(at(u"imported.cvfl"_qs)));
    EXPECT_EQ(window->Totals.int_TotalSize, 1048576 + 5 + 7 + 3);
    window->select({u"old.txt"_qs, u"Old"_qs});
    EXPECT_TRUE(window->lw_FilesDragOver(window->row(u"New"_qs)));
    window->btn_RemoveClick();
    EXPECT_EQ(window->Totals.int_TotalSize, 10);
    EXPECT_TRUE(window->toDo().isEmpty());
}

TEST_F(CompilationWindowTest, DragOntoParentRowMovesUp)
{
    makeFile(at(u"src/A/B/f"_qs), 4);
    add({at(u"src/A"_qs)});
    window->FillList(u"\\A\\B"_qs);
    window->select({u"f"_qs});
    ASSERT_TRUE(window->lw_FilesDragOver(window->row(u".."_qs)));
    window->lw_FilesDragDrop(window->row(u".."_qs));
    EXPECT_EQ(window->captions(), QStringList{u".."_qs});
    window->FillList(u"\\A"_qs);
    EXPECT_EQ(window->captions(), (QStringList{u".."_qs, u"B"_qs, u"f"_qs}));
    EXPECT_EQ(window->Totals.int_TotalFiles, 1);
    // A folder cannot move into itself.
    window->select({u"B"_qs});
    window->lw_FilesDragDrop(window->row(u"B"_qs));
    EXPECT_EQ(window->captions(), (QStringList{u".."_qs, u"B"_qs, u"f"_qs}));
}

TEST_F(CompilationWindowTest, FoldersFirstAndColumnClicks)
{
    makeFile(at(u"src/big.bin"_qs), 300);
    makeFile(at(u"src/small.bin"_qs), 100);
    makeFile(at(u"src/Zfolder/x"_qs), 1000);
    makeFile(at(u"src/Afolder/x"_qs), 1);
    add({at(u"src/small.bin"_qs), at(u"src/Zfolder"_qs), at(u"src/big.bin"_qs), at(u"src/Afolder"_qs)});
    EXPECT_EQ(window->captions(), (QStringList{u"Afolder"_qs, u"Zfolder"_qs, u"big.bin"_qs, u"small.bin"_qs}));
    window->lw_FilesColumnClick(1);
    window->lw_FilesColumnClick(1);
    EXPECT_TRUE(window->bool_SortDescending);
    EXPECT_EQ(window->captions(), (QStringList{u"Zfolder"_qs, u"Afolder"_qs, u"big.bin"_qs, u"small.bin"_qs}));
    window->FillList(u"\\Zfolder"_qs);
    EXPECT_EQ(window->captions().first(), u".."_qs);
    window->lw_FilesColumnClick(0);
    EXPECT_EQ(window->captions().first(), u".."_qs);
}

TEST_F(CompilationWindowTest, SelectionSummaryAndButtons)
{
    makeFile(at(u"src/a"_qs), 786432);
    makeFile(at(u"src/b"_qs), 786432);
    makeFile(at(u"src/D/c"_qs), 1);
    add({at(u"src/a"_qs), at(u"src/b"_qs), at(u"src/D"_qs)});
    window->select({u"a"_qs, u"b"_qs});
    EXPECT_EQ(window->lbl_Current->text(), u"Selected: 1.5 MB (Files: 2)"_qs);
    EXPECT_TRUE(window->btn_Remove->isEnabled());
    window->FillList(u"\\D"_qs);
    window->select({u".."_qs});
    EXPECT_FALSE(window->btn_Remove->isEnabled());
    EXPECT_FALSE(window->btn_Properties->isEnabled());
    window->select({u".."_qs, u"c"_qs});
    EXPECT_FALSE(window->row(u".."_qs)->isSelected());
    EXPECT_TRUE(window->btn_Remove->isEnabled());
    window->btn_ParentClick();
    EXPECT_EQ(window->str_GlobalPath, u"\\"_qs);
    window->btn_ParentClick(); // in the root nothing happens
    EXPECT_EQ(window->str_GlobalPath, u"\\"_qs);
}

TEST_F(CompilationWindowTest, StalePathListEntryFallsBackToTheRoot)
{
    makeFile(at(u"src/Gone/x"_qs), 1);
    add({at(u"src/Gone"_qs)});
    window->FillList(u"\\Gone"_qs);
    window->FillList(u"\\"_qs);
    window->select({u"Gone"_qs});
    window->btn_RemoveClick();
    const int index = window->cb_Path->findText(u"\\Gone"_qs);
    ASSERT_GE(index, 0);
    window->cb_PathSelect(index);
    EXPECT_EQ(window->cb_Path->findText(u"\\Gone"_qs), -1);
    EXPECT_EQ(window->str_GlobalPath, u"\\"_qs);
}

TEST_F(CompilationWindowTest, FileListSaveAndLoad)
{
    makeFile(at(u"src/A/f & <g>.txt"_qs), 12);
    add({at(u"src/A"_qs)});
    window->txt_DiscName->setText(u"Backup \u00e9t\u00e9"_qs);
    const QString first = at(u"first.cvfl"_qs);
    Script::answerFileDialog(u"dlg_SaveFileList"_qs, {first});
    ASSERT_TRUE(window->SaveCompilationList());

    // Loading while a subfolder is shown returns to the root; saving the
    // loaded list gives the same bytes.
    window->FillList(u"\\A"_qs);
    ASSERT_TRUE(window->LoadCompilationList(first));
    EXPECT_EQ(window->str_GlobalPath, u"\\"_qs);
    EXPECT_EQ(window->txt_DiscName->text(), u"Backup \u00e9t\u00e9"_qs);
    EXPECT_EQ(window->Totals.int_TotalSize, 12);
    const QString second = at(u"second.cvfl"_qs);
    Script::answerFileDialog(u"dlg_SaveFileList"_qs, {at(u"second"_qs)}); // the extension is added
    ASSERT_TRUE(window->SaveCompilationList());
    QFile a(first), b(second);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());

    // A save that fails names the file as well as the reason.
    makeFile(at(u"plain"_qs), 1);
    const QString unwritable = at(u"plain/list.cvfl"_qs);
    Script::answerFileDialog(u"dlg_SaveFileList"_qs, {unwritable});
    Script::expectMessage(unwritable, QMessageBox::Ok);
    EXPECT_FALSE(window->SaveCompilationList());
    ASSERT_FALSE(Script::messages().empty());
    EXPECT_EQ(Script::messages().back().icon, QMessageBox::Critical);
    EXPECT_TRUE(Script::messages().back().text.contains(u"Not a directory"_qs))
        << Script::messages().back().text.toStdString();

    // A broken list is reported and leaves the compilation as it was.
    QFile broken(at(u"broken.cvfl"_qs));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("<compilation name=\"x\"><dir name=");
    broken.close();
    Script::expectMessage(u"could not be loaded"_qs, QMessageBox::Ok);
    EXPECT_FALSE(window->LoadCompilationList(at(u"broken.cvfl"_qs)));
    EXPECT_EQ(window->captions(), QStringList{u"A"_qs});
    EXPECT_EQ(window->Totals.int_TotalSize, 12);
    // The report speaks the user's language.
    QFile german(at(u"German.lng"_qs));
    ASSERT_TRUE(german.open(QIODevice::WriteOnly));
    german.write("[Messages2]\nListNotLoaded=Die Dateiliste konnte nicht geladen werden:\n");
    german.close();
    Lang::setCurrentLanguage(german.fileName(), 0);
    Script::expectMessage(u"Die Dateiliste konnte nicht geladen werden:"_qs, QMessageBox::Ok);
    EXPECT_FALSE(window->LoadCompilationList(at(u"broken.cvfl"_qs)));
    Lang::setCurrentLanguage({}, 0);
    ASSERT_FALSE(Script::messages().empty());
    EXPECT_TRUE(Script::messages().back().text.contains(at(u"broken.cvfl"_qs)));
    // A missing list changes nothing and says nothing.
    EXPECT_FALSE(window->LoadCompilationList(at(u"missing.cvfl"_qs)));
    EXPECT_EQ(window->captions(), QStringList{u"A"_qs});
    EXPECT_EQ(window->Totals.int_TotalSize, 12);
}

TEST_F(CompilationWindowTest, SavedListKeepsTheOriginalOfALongPath)
{
    QString folder = at(u"l"_qs);
    while (folder.size() < 270)
        folder += u"/long-folder-name"_qs;
    makeFile(folder + u"/deep.txt"_qs, 3);
    add({folder + u"/deep.txt"_qs});
    const ItemNode file = window->RootElement.first_child();
    const QString link = CompilationDocument::attribute(file, "source");
    EXPECT_TRUE(link.startsWith(AppFolders::tempFolder()));
    EXPECT_TRUE(window->TempFiles.files().contains(link));
    Script::answerFileDialog(u"dlg_SaveFileList"_qs, {at(u"long.cvfl"_qs)});
    ASSERT_TRUE(window->SaveCompilationList());
    QFile saved(at(u"long.cvfl"_qs));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains((u"source=\""_qs + folder + u"/deep.txt\""_qs).toUtf8()));
    window->TempFiles.deleteAll();
}

TEST_F(CompilationWindowTest, LinkThatCannotBeMadeIsCountedAndReported)
{
    // A plain file where the temporary folder should be: no link can be made.
    const QString temp = QDir::cleanPath(AppFolders::tempFolder());
    QDir(temp).removeRecursively();
    QDir().mkpath(QFileInfo(temp).path());
    QFile blocker(temp);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString folder = at(u"w"_qs);
    while (folder.size() < 270)
        folder += u"/another-long-folder"_qs;
    makeFile(folder + u"/f.txt"_qs, 1);
    add({folder + u"/f.txt"_qs},
        [] { Script::expectMessage(u"1 files may not be added (path exceeds 260 characters)."_qs, QMessageBox::Ok); });
    EXPECT_EQ(CompilationDocument::attribute(window->RootElement.first_child(), "source"), folder + u"/f.txt"_qs);
    EXPECT_EQ(window->Totals.int_TotalFiles, 1);
    QFile::remove(temp);
}

TEST_F(CompilationWindowTest, NameWithABackslashIsRefusedWhenAddedAndNamed)
{
    // Legal on Linux, but a folder separator on the disc: such an item could
    // never be burned, so it is left out and named at once.
    makeFile(at(u"top\\level.txt"_qs), 1);
    makeFile(at(u"src/in\\side.txt"_qs), 2);
    makeFile(at(u"src/Sub\\dir/x.txt"_qs), 3);
    makeFile(at(u"src/ok.txt"_qs), 4);
    add({at(u"top\\level.txt"_qs), at(u"src"_qs)}, [] {
        Script::expectMessage(u"The file name contains invalid characters."_qs, QMessageBox::Ok);
    });
    ASSERT_FALSE(Script::messages().empty());
    const QString shown = Script::messages().back().text;
    for (const QString &path : {at(u"top\\level.txt"_qs), at(u"src/in\\side.txt"_qs), at(u"src/Sub\\dir"_qs)})
        EXPECT_TRUE(shown.contains(path)) << shown.toStdString();
    EXPECT_EQ(window->captions(), QStringList{u"src"_qs});
    window->FillList(u"\\src"_qs);
    EXPECT_EQ(window->captions(), (QStringList{u".."_qs, u"ok.txt"_qs}));
    expectTotalsMatchDocument(*window);
    EXPECT_EQ(window->Totals.int_TotalFiles, 1);
}

TEST_F(CompilationWindowTest, SaveQuestionLooksAtTheWholeCompilation)
{
    makeFile(at(u"src/A/f"_qs), 1);
    add({at(u"src/A"_qs)});
    typeName(u"Empty"_qs);
    window->btn_NewFolderClick();
    window->FillList(u"\\Empty"_qs);
    // The folder shown is empty but the compilation is not: asked.
    Script::expectMessage(u"save your compilation"_qs, QMessageBox::Cancel);
    EXPECT_FALSE(window->ConfirmSaveCompilation());
    Script::expectMessage(u"save your compilation"_qs, QMessageBox::Yes);
    Script::answerFileDialog(u"dlg_SaveFileList"_qs, {}); // the save dialog cancelled
    EXPECT_FALSE(window->ConfirmSaveCompilation());
    Script::expectMessage(u"save your compilation"_qs, QMessageBox::No);
    EXPECT_TRUE(window->ConfirmSaveCompilation());
    window->StartEmptyCompilation();
    EXPECT_TRUE(window->ConfirmSaveCompilation()); // nothing to save, no question
}

TEST_F(CompilationWindowTest, CommandLinePathKinds)
{
    makeFile(at(u"src/one"_qs), 1);
    makeFile(at(u"src/.two"_qs), 2);
    makeFile(at(u"src/sub/three"_qs), 3);

    // "folder/*": the folder's entries land in the root one by one.
    Script::runDialog(u"frm_Adding"_qs);
    window->AddCommandLinePath(at(u"src/*"_qs), u"Named"_qs);
    QStringList names = window->captions();
    names.sort();
    EXPECT_EQ(names, (QStringList{u".two"_qs, u"one"_qs, u"sub"_qs}));
    EXPECT_EQ(window->txt_DiscName->text(), u"Named"_qs);

    // A folder is added as one folder.
    window->StartEmptyCompilation();
    Script::runDialog(u"frm_Adding"_qs);
    window->AddCommandLinePath(at(u"src"_qs), QString());
    EXPECT_EQ(window->captions(), QStringList{u"src"_qs});

    // A "*" path whose folder does not exist adds nothing.
    window->StartEmptyCompilation();
    window->AddCommandLinePath(at(u"nowhere/*"_qs), QString());
    EXPECT_TRUE(window->captions().isEmpty());

    // A .cvfl list in any case is loaded; the name parameter wins over its name.
    QFile list(at(u"List.CvFl"_qs));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write(ImportedList);
    list.close();
    window->AddCommandLinePath(at(u"List.CvFl"_qs), u"Given"_qs);
    EXPECT_EQ(window->captions().size(), 4);
    EXPECT_EQ(window->txt_DiscName->text(), u"Given"_qs);

    // templist.tmp is read from the settings folder, whatever folder the
    // parameter names, and deleted; the same name in capitals is a file.
    window->StartEmptyCompilation();
    AppFolders::ensureSettingsFolder();
    const QString temp = AppFolders::settingsFolder() + u"templist.tmp"_qs;
    QFile paths(temp);
    ASSERT_TRUE(paths.open(QIODevice::WriteOnly));
    paths.write("\xef\xbb\xbf" + QFile::encodeName(at(u"src/one"_qs)) + "\r\n" +
                QFile::encodeName(at(u"src/sub"_qs)) + "\r\n" + QFile::encodeName(at(u"src/missing"_qs)) + "\r\n");
    paths.close();
    Script::runDialog(u"frm_Adding"_qs);
    window->AddCommandLinePath(u"/anywhere/templist.tmp"_qs, QString());
    EXPECT_EQ(window->captions(), (QStringList{u"sub"_qs, u"one"_qs}));
    EXPECT_FALSE(QFile::exists(temp));
    Script::runDialog(u"frm_Adding"_qs);
    window->AddCommandLinePath(at(u"src/TEMPLIST.TMP"_qs), QString());
    EXPECT_EQ(window->captions().size(), 2); // handed on as a file that does not exist
}

TEST_F(CompilationWindowTest, EmptyFolderReplacedWithoutQuestionWhereTheProgramSaysSo)
{
    window.reset();
    window = std::make_unique<TestCompilationWindow>(false, true);
    typeName(u"Music"_qs);
    window->btn_NewFolderClick();
    makeFile(at(u"src/Music/song"_qs), 4);
    add({at(u"src/Music"_qs)});
    EXPECT_EQ(window->captions(), QStringList{u"Music"_qs});
    EXPECT_EQ(window->Totals.int_TotalFolders, 1);
    EXPECT_EQ(window->Totals.int_TotalFiles, 1);
}

TEST_F(CompilationWindowTest, AddDialogHandsItsSelectionToTheAddingDialog)
{
    makeFile(at(u"pick/one.txt"_qs), 3);
    makeFile(at(u"pick/two.txt"_qs), 4);
    AppFolders::ensureSettingsFolder();
    IniFile(AppFolders::settingsFilePath()).writeString(u"Corvanth - Data"_qs, u"Path"_qs, at(u"pick"_qs));
    Script::answerDialog(u"frm_Add"_qs, [](QDialog &d) {
        auto *list = d.findChild<TShellList *>(u"lw_Data"_qs);
        ASSERT_TRUE(QTest::qWaitFor([list] { return list->entryNames().size() == 3; }, 5000));
        list->selectNames({u".."_qs, u"one.txt"_qs, u"two.txt"_qs});
        Script::runDialog(u"frm_Adding"_qs);
        QTest::mouseClick(d.findChild<QPushButton *>(u"btn_Add"_qs), Qt::LeftButton);
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    window->btn_AddClick();
    EXPECT_EQ(window->captions(), (QStringList{u"one.txt"_qs, u"two.txt"_qs}));
    EXPECT_EQ(window->Totals.int_TotalSize, 7);
    EXPECT_EQ(window->frm_Add, nullptr);
}

TEST_F(CompilationWindowTest, PasteAddsTheClipboardFileList)
{
    makeFile(at(u"copied/x.bin"_qs), 9);
    auto *data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(at(u"copied/x.bin"_qs))});
    QGuiApplication::clipboard()->setMimeData(data);
    window->mnu_PopupPopup();
    EXPECT_TRUE(window->Paste2->isEnabled());
    Script::runDialog(u"frm_Adding"_qs);
    window->Paste1Click();
    EXPECT_EQ(window->captions(), QStringList{u"x.bin"_qs});

    // Without a file list the adding dialog runs with nothing to add.
    QGuiApplication::clipboard()->setText(u"just text"_qs);
    window->mnu_PopupPopup();
    EXPECT_FALSE(window->Paste2->isEnabled());
    Script::runDialog(u"frm_Adding"_qs);
    window->Paste1Click();
    EXPECT_EQ(window->Totals.int_TotalFiles, 1);
}

TEST_F(CompilationWindowTest, EditMenuFollowsTheSelection)
{
    makeFile(at(u"src/a"_qs), 1);
    add({at(u"src/a"_qs)});
    window->lw_Files->clearSelection();
    window->Edit1Click();
    EXPECT_FALSE(window->Rename1->isEnabled());
    EXPECT_FALSE(window->Remove1->isEnabled());
    EXPECT_TRUE(window->SelectAll1->isEnabled());
    window->select({u"a"_qs});
    window->Edit1Click();
    EXPECT_TRUE(window->Rename1->isEnabled());
    EXPECT_TRUE(window->Properties1->isEnabled());
    window->mnu_PopupPopup();
    EXPECT_TRUE(window->Remove2->isEnabled());
}

TEST_F(CompilationWindowTest, ShortcutsFollowTheSelectionAfterTheEditMenuWasOpened)
{
    makeFile(at(u"src/a"_qs), 1);
    makeFile(at(u"src/b"_qs), 1);
    add({at(u"src/a"_qs), at(u"src/b"_qs)});
    window->Remove1->setShortcut(QKeySequence(Qt::Key_Delete));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // The menu opened with nothing selected.
    window->lw_Files->clearSelection();
    window->Edit1Click();
    ASSERT_FALSE(window->Remove1->isEnabled());

    window->select({u"a"_qs});
    EXPECT_TRUE(window->Rename1->isEnabled());
    EXPECT_TRUE(window->Properties1->isEnabled());
    window->lw_Files->setFocus();
    QTest::keyClick(window->lw_Files, Qt::Key_Delete);
    EXPECT_EQ(window->captions(), QStringList{u"b"_qs});
    // Nothing selected again: the shortcut's command is off.
    EXPECT_FALSE(window->Remove1->isEnabled());
}

} // namespace
