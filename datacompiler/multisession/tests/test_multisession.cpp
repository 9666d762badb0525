// Continuing the data on a disc through the data disc program's window: the
// offer of a new compilation, the session choice, the command line's "-M",
// the burn of the next session with edits on the disc's items, a session
// the engine refuses and the end of a continuation by an erase. Discs are
// virtual recorders; what a burn wrote is read back with xorriso and 7z.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "common/drives/tests/drivedialogscript.h"
#include "datacompiler/burnroad/tburnroad.h"
#include "datacompiler/ledgerine/tests/ledgerinedisctest.h"
#include "datacompiler/document/compilationdocument.h"
#include "datacompiler/ledgerine/commandline.h"
#include "datacompiler/ledgerine/tfrm_main.h"
#include "datacompiler/multisession/tfrm_multisession.h"
#include "engine/component/tfoxburnersdk.h"
#include "engine/devices/mediumstate.h"
#include "engine/devices/virtualdrivestore.h"
#include "engine/devices/virtualrecorder.h"
#include "platform/appfolders.h"
#include "platform/uiseamscript.h"
#include "tests/support/testfiles.h"

using namespace corvanth::engine;
using Seam::Script::answerDialog;
using Seam::Script::expectMessage;
using Seam::Script::runDialog;

namespace {

const QString UpdateQuestion = QStringLiteral("The inserted disc contains data, which can be updated.");
const QString Refused = QStringLiteral("The file system of the disc is not compatible with current compilation.");

class Multisession : public LedgerineDiscTest
{
protected:
    void SetUp() override
    {
        LedgerineDiscTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(added.isValid());
        writeSettings("[Corvanth]\nSleep=0\nEject=0\nSaveLog=0\nConfirm=0\nAutoISO=0\nISOFileSystem=1\n"
                      "FileLength=2\n");
        LetDriveDialogsRun();
    }

    void insert(int typeCode) { ASSERT_TRUE(recorder().insertMedium(MediumState::blank(typeCode)).ok()); }

    int sessionsOnDisc() const
    {
        auto medium = recorder().storedMedium();
        return medium ? int(medium->sessions.size()) : -1;
    }

    qint64 lastSessionStart() const
    {
        auto medium = recorder().storedMedium();
        return medium && !medium->sessions.empty() ? medium->sessions.back().startLba : 0;
    }

    // An open session on a DVD-R holding no file system the engine reads.
    void insertUnreadableSession(char fill)
    {
        MediumState medium = MediumState::blank(mtcDVD_R);
        medium.addSession(64, false, false);
        QTemporaryDir data;
        QFile raw(data.filePath(QStringLiteral("raw.bin")));
        ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
        raw.write(QByteArray(64 * 2048, fill));
        raw.close();
        ASSERT_TRUE(recorder().insertMedium(medium, raw.fileName().toStdString()).ok());
    }

    // A file whose bytes tell it apart from the others.
    static void makeFile(const QTemporaryDir &dir, const QString &relative, int size, char fill)
    {
        TestFiles::makeFile(dir.filePath(relative), size, fill);
    }

    // Starts the window without a path and waits for the new compilation.
    Tfrm_Main &startNew()
    {
        Tfrm_Main &w = start({});
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window || !w.tmr_Start->isActive(); }, 30000));
        return w;
    }

    // One session burned unattended from the command line: the files of
    // `from`, with file-system type `type`, labelled `label`.
    void burnSession(const QTemporaryDir &from, const QString &type, const QString &label)
    {
        // A window closed by "-X" says nothing of the burn's outcome: the
        // tests build on the session being there.
        const int before = std::max(sessionsOnDisc(), 0);
        runDialog(QStringLiteral("frm_Adding"));
        runDialog(QStringLiteral("frm_Prepare"));
        start({type, from.path() + QStringLiteral("/*"), QStringLiteral("E"), QStringLiteral("-B"), label,
               QStringLiteral("-X")});
        ASSERT_TRUE(QTest::qWaitFor([&] { return closedAndFreed(); }, 60000));
        ASSERT_EQ(sessionsOnDisc(), before + 1);
    }

    // Burns the window's compilation with the Burn button and waits for
    // the end of the job; the continued session is selected again.
    QString burnWithButton(Tfrm_Main &w)
    {
        runDialog(QStringLiteral("frm_Import"));
        runDialog(QStringLiteral("frm_Prepare"));
        QTest::mouseClick(w.btn_Burn, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w.BurnRoad->JobRunning(); }, 60000));
        return w.mem_MainLog->toPlainText();
    }

    static QStringList captions(const Tfrm_Main &w)
    {
        QStringList out;
        for (int i = 0; i < w.lw_Files->topLevelItemCount(); ++i)
            out << w.lw_Files->topLevelItem(i)->text(0);
        out.sort();
        return out;
    }

    static void select(Tfrm_Main &w, const QString &caption)
    {
        w.lw_Files->clearSelection();
        for (int i = 0; i < w.lw_Files->topLevelItemCount(); ++i) {
            QTreeWidgetItem *row = w.lw_Files->topLevelItem(i);
            if (row->text(0) == caption) {
                w.lw_Files->setCurrentItem(row);
                row->setSelected(true);
            }
        }
    }

    static void addFiles(Tfrm_Main &w, const QStringList &paths)
    {
        runDialog(QStringLiteral("frm_Adding"));
        w.drop_List->Files = paths;
        w.AddFiles(w.drop_List);
    }

    // Every file of the disc's last session, by path, with its bytes, as an
    // independent tool extracts them: xorriso for ISO 9660, 7z for UDF.
    QMap<QString, QByteArray> extracted(bool udf) const
    {
        QTemporaryDir out;
        const QString medium = QString::fromStdString(recorder().dataPath());
        if (udf)
            RunTool(QStringLiteral("7z"), {QStringLiteral("x"), QStringLiteral("-y"),
                                           QStringLiteral("-o") + out.path(), medium});
        else
            // A plain file has no table of contents: the last session's
            // start is named.
            RunTool(QStringLiteral("xorriso"),
                    {QStringLiteral("-osirrox"), QStringLiteral("on"), QStringLiteral("-load"),
                     QStringLiteral("sbsector"), QString::number(lastSessionStart()), QStringLiteral("-indev"),
                     QStringLiteral("stdio:") + medium, QStringLiteral("-extract"), QStringLiteral("/"), out.path()});
        QMap<QString, QByteArray> files;
        QDirIterator it(out.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            if (f.open(QIODevice::ReadOnly))
                files.insert(QDir(out.path()).relativeFilePath(path), f.readAll());
        }
        return files;
    }

    QTemporaryDir added;
};

} // namespace

TEST_F(Multisession, ContinuedSessionWithEditsBurnsOldAndNewFiles)
{
    insert(mtcDVD_R);
    makeFile(source, QStringLiteral("keep.txt"), 3000, 'k');
    makeFile(source, QStringLiteral("old.txt"), 4000, 'o');
    makeFile(source, QStringLiteral("gone.txt"), 5000, 'g');
    makeFile(source, QStringLiteral("Docs/inner.txt"), 6000, 'i');
    ASSERT_NO_FATAL_FAILURE(burnSession(source, QStringLiteral("iso"), QStringLiteral("FIRST")));
    ASSERT_EQ(sessionsOnDisc(), 1);

    // One open session: the question, then the import. The disc holds no
    // UDF, so the engine opens it as ISO.
    expectMessage(UpdateQuestion, QMessageBox::Yes);
    runDialog(QStringLiteral("frm_Import"));
    Tfrm_Main &w = startNew();
    EXPECT_EQ(captions(w), (QStringList{QStringLiteral("Docs"), QStringLiteral("gone.txt"),
                                        QStringLiteral("keep.txt"), QStringLiteral("old.txt")}));
    EXPECT_TRUE(w.Session.SuccessImport && w.Session.Multisession);
    EXPECT_FALSE(w.Session.MultiDVD || w.Session.NewSession);
    EXPECT_TRUE(w.BurnRoad->SuccessImport);
    EXPECT_EQ(w.BurnRoad->SessionToImport, 0);
    EXPECT_EQ(w.BurnRoad->str_MultiLabel, QStringLiteral("FIRST"));
    EXPECT_EQ(w.cb_FS->currentIndex(), 1);
    EXPECT_FALSE(w.cb_FS->isEnabled());
    // The disc's items count as items, not as bytes to write; the space of
    // the earlier session counts as used.
    EXPECT_EQ(w.Totals.int_TotalFiles, 4);
    EXPECT_EQ(w.Totals.int_TotalFolders, 1);
    EXPECT_EQ(w.Totals.int_TotalSize, 0);
    EXPECT_GT(w.int_UsedSize, 0);
    const ItemNode inner = CompilationDocument::getNode(
        QStringLiteral("inner.txt"), CompilationDocument::getNode(QStringLiteral("Docs"), w.RootElement));
    EXPECT_EQ(CompilationDocument::attribute(inner, "parameter"), QStringLiteral("m"));
    EXPECT_EQ(CompilationDocument::attribute(inner, "size"), QStringLiteral("6000"));
    EXPECT_EQ(CompilationDocument::attribute(inner, "source"), QStringLiteral("\\Docs\\inner.txt"));

    // Edits on the disc's items are queued for the burn.
    select(w, QStringLiteral("gone.txt"));
    w.btn_RemoveClick();
    select(w, QStringLiteral("old.txt"));
    answerDialog(QStringLiteral("frm_Input"), [](QDialog &d) {
        d.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("renamed.txt"));
        QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("btn_OK")), Qt::LeftButton);
    });
    w.btn_RenameClick();
    ASSERT_EQ(w.lw_ToDo->topLevelItemCount(), 2);
    EXPECT_EQ(w.lw_ToDo->topLevelItem(0)->text(1), QStringLiteral("df"));
    EXPECT_EQ(w.lw_ToDo->topLevelItem(1)->text(1), QStringLiteral("rf"));
    makeFile(added, QStringLiteral("new.bin"), 7000, 'n');
    makeFile(added, QStringLiteral("Docs/added.txt"), 800, 'a');
    addFiles(w, {added.filePath(QStringLiteral("new.bin"))});
    // A new file inside a folder of the disc.
    w.FillList(QStringLiteral("\\Docs"));
    addFiles(w, {added.filePath(QStringLiteral("Docs/added.txt"))});
    w.FillList(QStringLiteral("\\"));
    EXPECT_EQ(w.Totals.int_TotalSize, 7800);
    EXPECT_EQ(w.Totals.int_TotalFiles, 5);

    const QString log = burnWithButton(w);
    EXPECT_TRUE(log.contains(QStringLiteral("Loading session"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Burn process completed successfully"))) << log.toStdString();
    EXPECT_EQ(sessionsOnDisc(), 2);

    const QMap<QString, QByteArray> files = extracted(false);
    EXPECT_EQ(files.keys(), (QStringList{QStringLiteral("Docs/added.txt"), QStringLiteral("Docs/inner.txt"),
                                         QStringLiteral("keep.txt"), QStringLiteral("new.bin"),
                                         QStringLiteral("renamed.txt")}));
    EXPECT_EQ(files.value(QStringLiteral("keep.txt")), QByteArray(3000, 'k'));
    EXPECT_EQ(files.value(QStringLiteral("renamed.txt")), QByteArray(4000, 'o'));
    EXPECT_EQ(files.value(QStringLiteral("Docs/inner.txt")), QByteArray(6000, 'i'));
    EXPECT_EQ(files.value(QStringLiteral("new.bin")), QByteArray(7000, 'n'));
    EXPECT_EQ(files.value(QStringLiteral("Docs/added.txt")), QByteArray(800, 'a'));
}

TEST_F(Multisession, EditsInsideARenamedFolderOfTheDiscFollowTheRename)
{
    insert(mtcDVD_R);
    makeFile(source, QStringLiteral("Papers/first.txt"), 1000, 'f');
    makeFile(source, QStringLiteral("Papers/second.txt"), 2000, 's');
    makeFile(source, QStringLiteral("Papers/third.txt"), 3000, 't');
    ASSERT_NO_FATAL_FAILURE(burnSession(source, QStringLiteral("iso"), QStringLiteral("FIRST")));
    expectMessage(UpdateQuestion, QMessageBox::Yes);
    runDialog(QStringLiteral("frm_Import"));
    Tfrm_Main &w = startNew();
    ASSERT_TRUE(w.BurnRoad->SuccessImport);

    auto typeName = [](const QString &name) {
        answerDialog(QStringLiteral("frm_Input"), [name](QDialog &d) {
            d.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(name);
            QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("btn_OK")), Qt::LeftButton);
        });
    };
    select(w, QStringLiteral("Papers"));
    typeName(QStringLiteral("Docs"));
    w.btn_RenameClick();
    // Inside the renamed folder: one file removed, one renamed, one
    // replaced by an added file of the same name.
    w.FillList(QStringLiteral("\\Docs"));
    select(w, QStringLiteral("second.txt"));
    w.btn_RemoveClick();
    select(w, QStringLiteral("first.txt"));
    typeName(QStringLiteral("one.txt"));
    w.btn_RenameClick();
    makeFile(added, QStringLiteral("third.txt"), 700, 'n');
    runDialog(QStringLiteral("frm_Adding"));
    expectMessage(QStringLiteral("already exists"), QMessageBox::Yes);
    w.drop_List->Files = {added.filePath(QStringLiteral("third.txt"))};
    w.AddFiles(w.drop_List);
    QStringList queued;
    for (int i = 0; i < w.lw_ToDo->topLevelItemCount(); ++i)
        queued << w.lw_ToDo->topLevelItem(i)->text(0) + QLatin1Char('|') + w.lw_ToDo->topLevelItem(i)->text(1);
    EXPECT_EQ(queued, (QStringList{QStringLiteral("\\Papers|rd"), QStringLiteral("\\Docs\\second.txt|df"),
                                   QStringLiteral("\\Docs\\first.txt|rf"), QStringLiteral("\\Docs\\third.txt|df")}));

    const QString log = burnWithButton(w);
    EXPECT_TRUE(log.contains(QStringLiteral("Burn process completed successfully"))) << log.toStdString();
    const QMap<QString, QByteArray> files = extracted(false);
    EXPECT_EQ(files.keys(), (QStringList{QStringLiteral("Docs/one.txt"), QStringLiteral("Docs/third.txt")}));
    EXPECT_EQ(files.value(QStringLiteral("Docs/one.txt")), QByteArray(1000, 'f'));
    EXPECT_EQ(files.value(QStringLiteral("Docs/third.txt")), QByteArray(700, 'n'));
}

TEST_F(Multisession, CommandLineImportsTheLastSessionAndBurnsAtOnce)
{
    insert(mtcDVD_R);
    makeFile(source, QStringLiteral("first.txt"), 2000, 'f');
    ASSERT_NO_FATAL_FAILURE(burnSession(source, QStringLiteral("iso"), QStringLiteral("FIRST")));

    // Lower case is taken as "-BM": import, then add, then burn and exit.
    makeFile(added, QStringLiteral("second.txt"), 2500, 's');
    runDialog(QStringLiteral("frm_Import"));
    runDialog(QStringLiteral("frm_Adding"));
    runDialog(QStringLiteral("frm_Import"));
    runDialog(QStringLiteral("frm_Prepare"));
    start({QStringLiteral("iso"), added.path() + QStringLiteral("/*"), QStringLiteral("E"), QStringLiteral("-bm"),
           QString(), QStringLiteral("-X")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return closedAndFreed(); }, 60000));

    EXPECT_EQ(sessionsOnDisc(), 2);
    const QMap<QString, QByteArray> files = extracted(false);
    EXPECT_EQ(files.keys(), (QStringList{QStringLiteral("first.txt"), QStringLiteral("second.txt")}));
    EXPECT_EQ(files.value(QStringLiteral("first.txt")), QByteArray(2000, 'f'));
}

TEST_F(Multisession, CommandLineContinuesAnOverwritableDiscWithoutErasingIt)
{
    insert(mtcDVD_PLUS_RW);
    makeFile(source, QStringLiteral("kept.txt"), 5000, 'k');
    ASSERT_NO_FATAL_FAILURE(burnSession(source, QStringLiteral("udf"), QStringLiteral("RW")));

    // "-M" alone: the continuation is known as one of an overwritable disc
    // and counts the space the disc keeps.
    makeFile(added, QStringLiteral("added.txt"), 600, 'a');
    runDialog(QStringLiteral("frm_Import"));
    runDialog(QStringLiteral("frm_Adding"));
    Tfrm_Main &w = start({QStringLiteral("udf"), added.path() + QStringLiteral("/*"), QStringLiteral("E"),
                          QStringLiteral("-M")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.tmr_Start->isActive() && w.Totals.int_TotalFiles == 2; }, 30000));
    EXPECT_TRUE(w.Session.MultiDVD && w.BurnRoad->MultiDVD);
    EXPECT_GT(w.int_UsedSize, 0);
    delete window.data();

    // "-BM": no erase offer (an unexpected prompt fails the test), and the
    // disc keeps its file beside the new one.
    runDialog(QStringLiteral("frm_Import"));
    runDialog(QStringLiteral("frm_Adding"));
    runDialog(QStringLiteral("frm_Import"));
    runDialog(QStringLiteral("frm_Prepare"));
    start({QStringLiteral("udf"), added.path() + QStringLiteral("/*"), QStringLiteral("E"), QStringLiteral("-BM"),
           QString(), QStringLiteral("-X")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return closedAndFreed(); }, 60000));
    const QMap<QString, QByteArray> files = extracted(true);
    EXPECT_EQ(files.keys(), (QStringList{QStringLiteral("added.txt"), QStringLiteral("kept.txt")}));
    EXPECT_EQ(files.value(QStringLiteral("kept.txt")), QByteArray(5000, 'k'));
}

TEST_F(Multisession, CommandLineImportRefusedGoesOnSilentlyWithANewSession)
{
    insertUnreadableSession('\x5a');
    makeFile(added, QStringLiteral("only.txt"), 100, 'o');
    // No warning on this road: an unexpected prompt would fail the test.
    runDialog(QStringLiteral("frm_Import"));
    runDialog(QStringLiteral("frm_Adding"));
    Tfrm_Main &w = start({QStringLiteral("iso"), added.path() + QStringLiteral("/*"), QStringLiteral("E"),
                          QStringLiteral("-M")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.tmr_Start->isActive() && w.Totals.int_TotalFiles == 1; }, 30000));
    EXPECT_EQ(captions(w), QStringList{QStringLiteral("only.txt")});
    EXPECT_FALSE(w.Session.SuccessImport || w.Session.Multisession || w.BurnRoad->SuccessImport);
    EXPECT_TRUE(w.cb_FS->isEnabled());
    EXPECT_EQ(w.sdk_Burner->SessionToContinue(), -1);
    EXPECT_TRUE(Seam::Script::messages().empty());
}

TEST_F(Multisession, SessionChoiceImportsTheChosenSessionOrStartsANewOne)
{
    insert(mtcDVD_R);
    makeFile(source, QStringLiteral("one.txt"), 1000, '1');
    ASSERT_NO_FATAL_FAILURE(burnSession(source, QStringLiteral("iso"), QStringLiteral("ONE")));
    makeFile(added, QStringLiteral("two.txt"), 1000, '2');
    ASSERT_NO_FATAL_FAILURE(burnSession(added, QStringLiteral("iso"), QStringLiteral("TWO")));
    ASSERT_EQ(sessionsOnDisc(), 2);

    // The earlier session chosen: its files only, and the burn will select
    // that session again.
    QStringList entries;
    int selected = -1;
    answerDialog(QStringLiteral("frm_Multisession"), [&](QDialog &d) {
        auto *list = d.findChild<QListWidget *>(QStringLiteral("lb_Sessions"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->count() == 2; }, 30000));
        for (int i = 0; i < list->count(); ++i)
            entries << list->item(i)->text();
        selected = list->currentRow();
        list->setCurrentRow(0);
        QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("btn_OK")), Qt::LeftButton);
    });
    runDialog(QStringLiteral("frm_Import"));
    Tfrm_Main &w = startNew();
    EXPECT_EQ(entries, (QStringList{QStringLiteral("Load data from session #1"),
                                    QStringLiteral("Continue multisession disc")}));
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(captions(w), QStringList{QStringLiteral("one.txt")});
    EXPECT_EQ(w.BurnRoad->SessionToImport, 1);
    EXPECT_EQ(w.BurnRoad->str_MultiLabel, QStringLiteral("ONE"));

    // Closed without a choice (the close box, Esc): a new session, even
    // right after a continuation was chosen.
    expectMessage(QStringLiteral("save your compilation"), QMessageBox::No);
    answerDialog(QStringLiteral("frm_Multisession"), [](QDialog &d) {
        auto *list = d.findChild<QListWidget *>(QStringLiteral("lb_Sessions"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->count() == 2; }, 30000));
        d.reject();
    });
    w.NewCompilation1Click();
    EXPECT_TRUE(captions(w).isEmpty());
    EXPECT_TRUE(w.Session.NewSession);
    EXPECT_FALSE(w.Session.SuccessImport || w.Session.Multisession || w.BurnRoad->SuccessImport);
    EXPECT_TRUE(w.cb_FS->isEnabled());
    const TMediumInfo &medium = w.sdk_Burner->MediumInformation();
    EXPECT_EQ(w.int_UsedSize, medium.MediumSize - medium.MediumFreeSize);
    EXPECT_GT(w.int_UsedSize, 0);
    EXPECT_EQ(w.sdk_Burner->SessionToContinue(), -1);
}

TEST_F(Multisession, RefusedSessionIsReportedAndLeavesNoContinuation)
{
    insertUnreadableSession('\x5a');

    expectMessage(UpdateQuestion, QMessageBox::Yes);
    runDialog(QStringLiteral("frm_Import"));
    expectMessage(Refused, QMessageBox::Ok);
    Tfrm_Main &w = startNew();
    EXPECT_TRUE(captions(w).isEmpty());
    EXPECT_FALSE(w.Session.SuccessImport || w.Session.Multisession || w.Session.NewSession);
    EXPECT_FALSE(w.BurnRoad->SuccessImport);
    EXPECT_TRUE(w.cb_FS->isEnabled());
    EXPECT_EQ(w.sdk_Burner->SessionToContinue(), -1);
    EXPECT_EQ(w.int_UsedSize, 0);
    const auto warnings = Seam::Script::messages();
    ASSERT_FALSE(warnings.empty());
    EXPECT_EQ(warnings.back().icon, QMessageBox::Warning);
}

TEST_F(Multisession, SessionRefusedAtBurnTimeStopsTheJob)
{
    insert(mtcDVD_R);
    makeFile(source, QStringLiteral("first.txt"), 2000, 'f');
    ASSERT_NO_FATAL_FAILURE(burnSession(source, QStringLiteral("iso"), QStringLiteral("FIRST")));
    expectMessage(UpdateQuestion, QMessageBox::Yes);
    runDialog(QStringLiteral("frm_Import"));
    Tfrm_Main &w = startNew();
    ASSERT_TRUE(w.BurnRoad->SuccessImport);
    makeFile(added, QStringLiteral("second.txt"), 100, 's');
    addFiles(w, {added.filePath(QStringLiteral("second.txt"))});

    // Another disc whose session cannot be opened: nothing may be written
    // as if the earlier files were still there.
    insertUnreadableSession('\0');

    runDialog(QStringLiteral("frm_Import"));
    QTest::mouseClick(w.btn_Burn, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.BurnRoad->JobRunning(); }, 60000));
    const QString log = w.mem_MainLog->toPlainText();
    EXPECT_TRUE(log.contains(Refused)) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("completed successfully"))) << log.toStdString();
    EXPECT_EQ(sessionsOnDisc(), 1);
}

TEST_F(Multisession, OverwritableDiscContinuesAndTheEraseEndsTheContinuation)
{
    insert(mtcDVD_PLUS_RW);
    makeFile(source, QStringLiteral("Photos/a.jpg"), 300000, 'p');
    makeFile(source, QStringLiteral("notes.txt"), 1234, 't');
    ASSERT_NO_FATAL_FAILURE(burnSession(source, QStringLiteral("data"), QStringLiteral("RW")));

    // The disc holds UDF (with ISO), the first file system tried.
    expectMessage(UpdateQuestion, QMessageBox::Yes);
    runDialog(QStringLiteral("frm_Import"));
    Tfrm_Main &w = startNew();
    EXPECT_EQ(captions(w), (QStringList{QStringLiteral("Photos"), QStringLiteral("notes.txt")}));
    EXPECT_TRUE(w.Session.MultiDVD && w.BurnRoad->MultiDVD);
    EXPECT_EQ(w.cb_FS->currentIndex(), 0);
    EXPECT_EQ(w.BurnRoad->SessionToImport, 0);
    // The disc reports itself all free; the continuation keeps its data.
    EXPECT_EQ(w.int_UsedSize, recorder().storedMedium()->usedSectors() * 2048);
    EXPECT_GT(w.int_UsedSize, 300000);
    makeFile(added, QStringLiteral("later.txt"), 4321, 'l');
    addFiles(w, {added.filePath(QStringLiteral("later.txt"))});

    // The disc is rewritten from its start: the earlier files must survive
    // being moved out of the way.
    const QString log = burnWithButton(w);
    EXPECT_TRUE(log.contains(QStringLiteral("Burn process completed successfully"))) << log.toStdString();
    const QMap<QString, QByteArray> files = extracted(true);
    EXPECT_EQ(files.keys(), (QStringList{QStringLiteral("Photos/a.jpg"), QStringLiteral("later.txt"),
                                         QStringLiteral("notes.txt")}));
    EXPECT_EQ(files.value(QStringLiteral("Photos/a.jpg")), QByteArray(300000, 'p'));
    EXPECT_EQ(files.value(QStringLiteral("notes.txt")), QByteArray(1234, 't'));
    EXPECT_EQ(files.value(QStringLiteral("later.txt")), QByteArray(4321, 'l'));
    QTest::mouseClick(w.btn_Advance, Qt::LeftButton);

    // Cancel in the erase question changes nothing.
    expectMessage(QStringLiteral("will be erased."), QMessageBox::Cancel);
    QTest::mouseClick(w.btn_Erase, Qt::LeftButton);
    EXPECT_TRUE(w.Session.Multisession && w.BurnRoad->SuccessImport);
    EXPECT_EQ(captions(w).size(), 3);

    // After the erase the compilation of the disc's items is replaced.
    expectMessage(QStringLiteral("will be erased."), QMessageBox::Ok);
    runDialog(QStringLiteral("frm_Erase"));
    expectMessage(QStringLiteral("Disc erased successfully."), QMessageBox::Ok);
    expectMessage(QStringLiteral("save your compilation"), QMessageBox::No);
    QTest::mouseClick(w.btn_Erase, Qt::LeftButton);
    EXPECT_TRUE(captions(w).isEmpty());
    EXPECT_FALSE(w.Session.Multisession || w.Session.MultiDVD || w.Session.SuccessImport);
    EXPECT_FALSE(w.BurnRoad->SuccessImport || w.BurnRoad->MultiDVD);
    EXPECT_TRUE(w.cb_FS->isEnabled());
    EXPECT_EQ(w.lw_ToDo->topLevelItemCount(), 0);
}

TEST_F(Multisession, EraseOfADiscMarkedForANewSessionKeepsTheCompilation)
{
    insert(mtcCD_RW);
    makeFile(source, QStringLiteral("old.txt"), 1000, 'o');
    ASSERT_NO_FATAL_FAILURE(burnSession(source, QStringLiteral("iso"), QStringLiteral("CDRW")));

    expectMessage(UpdateQuestion, QMessageBox::No);
    Tfrm_Main &w = startNew();
    EXPECT_TRUE(w.Session.NewSession);
    EXPECT_GT(w.int_UsedSize, 0);
    EXPECT_EQ(w.cb_Disc->currentIndex(), 0); // CD 700 from the medium
    makeFile(added, QStringLiteral("mine.txt"), 500, 'm');
    addFiles(w, {added.filePath(QStringLiteral("mine.txt"))});

    expectMessage(QStringLiteral("will be erased."), QMessageBox::Ok);
    runDialog(QStringLiteral("frm_Erase"));
    expectMessage(QStringLiteral("Disc erased successfully."), QMessageBox::Ok);
    QTest::mouseClick(w.btn_Erase, Qt::LeftButton);
    EXPECT_FALSE(w.Session.NewSession);
    EXPECT_EQ(w.int_UsedSize, 0);
    EXPECT_EQ(captions(w), QStringList{QStringLiteral("mine.txt")});
}
