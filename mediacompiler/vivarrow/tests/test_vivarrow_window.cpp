// The media disc window by compilation type: title, disc sizes, engine
// project, name length, size meter and write speeds without a disc, the
// disc size taken from the medium in the drive, and the close.
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <csignal>

#include "common/adddialog/tshelllist.h"
#include "common/drives/tests/stopwithpromptopen.h"
#include "common/mainwindow/runprogram.h"
#include "common/progresswheel/tprogresswheel.h"
#include "mediacompiler/vivarrow/tests/vivarrowfixture.h"
#include "mediacompiler/vivarrow/tmediaroad.h"

using namespace corvanth::engine;
using namespace Qt::StringLiterals;

namespace {

QStringList items(const QComboBox *box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

} // namespace

TEST_F(VivarrowTest, EachTypeStartsItsOwnCompilation)
{
    const QStringList dvd{QStringLiteral("DVD 4.7GB"), QStringLiteral("DVD DL 8.5GB")};
    const QStringList bd{QStringLiteral("Blu-ray 25GB"), QStringLiteral("Blu-ray DL 50GB"),
                         QStringLiteral("Blu-ray XL 100GB"), QStringLiteral("Blu-ray XL 128GB")};
    const QStringList bdSpeeds{QStringLiteral("6x"), QStringLiteral("4x"), QStringLiteral("2x"), QStringLiteral("1x")};
    const struct
    {
        const char *parameter;
        const char *title;
        QStringList sizes;
        TProjectType project;
        int maxChars;
        const char *free; // the empty compilation on the first size
        QStringList speeds;
    } cases[] = {
        {"mp3", "MP3 Disc - Corvanth", QStringList{QStringLiteral("CD 700MB")} + dvd + bd, ptData, 64,
         "Free space: 703 MB",
         {QStringLiteral("52x"), QStringLiteral("32x"), QStringLiteral("24x"), QStringLiteral("16x"),
          QStringLiteral("8x"), QStringLiteral("4x")}},
        {"avchd", "BDMV/AVCHD - Corvanth", dvd + bd, ptUDFDVD, 127, "Free space: 4,488 MB", bdSpeeds},
        // Sized and titled as AVCHD, built as an MP3 disc.
        {"bd", "BDMV/AVCHD - Corvanth", dvd + bd, ptData, 127, "Free space: 4,488 MB", bdSpeeds},
        {"", "Video DVD - Corvanth", dvd, ptISOUDF, 127, "Free space: 4,488 MB",
         {QStringLiteral("16x"), QStringLiteral("12x"), QStringLiteral("8x"), QStringLiteral("6x"),
          QStringLiteral("4x"), QStringLiteral("2x")}},
    };
    ASSERT_TRUE(recorder().removeMedium().ok());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.parameter);
        Tfrm_Main &w = start(QString::fromLatin1(c.parameter));
        EXPECT_EQ(w.windowTitle(), QString::fromLatin1(c.title));
        EXPECT_EQ(items(w.cb_Disc), c.sizes);
        EXPECT_EQ(w.cb_Disc->currentIndex(), 0);
        EXPECT_FALSE(w.cb_FS->isVisible());
        EXPECT_EQ(w.sdk_Burner->ProjectType(), c.project);
        EXPECT_EQ(w.Totals.int_MaxChars, c.maxChars);
        EXPECT_EQ(w.lbl_Free->text(), QString::fromLatin1(c.free));
        EXPECT_EQ(items(w.cb_WriteSpeed), c.speeds);
        const TISOInfo &iso = w.sdk_Burner->ISOInfo();
        if (c.project == ptData) {
            EXPECT_EQ(iso.Level, ilLevel1);
            EXPECT_FALSE(iso.AllowLongISO9660Names);
            EXPECT_TRUE(w.sdk_Burner->Options().Switches.testFlag(osJolietFileSystem));
        }
        EXPECT_EQ(w.sdk_Burner->UDFOptions().IsAvchdDisc, c.project == ptUDFDVD);
        if (c.project == ptUDFDVD) {
            EXPECT_EQ(w.sdk_Burner->UDFOptions().Version, uv250);
        }
        // A media disc is always closed.
        EXPECT_TRUE(w.sdk_Burner->Options().Switches.testFlag(osFinalize));

        EXPECT_TRUE(w.close());
        EXPECT_TRUE(closedAndFreed());
        // The file-system choice is the data disc program's alone.
        EXPECT_FALSE(settingsBytes().contains("FS=")) << settingsBytes().toStdString();
    }
}

TEST_F(VivarrowTest, DiscSizeFollowsTheMediumInTheDrive)
{
    const struct
    {
        const char *parameter;
        int code;
        qint64 bytes; // 0: the type's own size
        int index;
    } cases[] = {
        {"mp3", mtcBluray_R, 100103356416LL, 5}, {"mp3", mtcDVD_RDL_Plus, 0, 2}, {"mp3", mtcCD_R, 0, 0},
        {"mp3", mtcDD_CD_R, 0, 0},               {"avchd", mtcBluray_R, 0, 2},   {"avchd", mtcDVD_PLUS_R, 0, 0},
        {"avchd", mtcDVD_RDL_Plus, 0, 1},        {"dvd", mtcDVD_RDL_Plus, 0, 1}, {"dvd", mtcBluray_R, 0, 0},
        {"dvd", mtcCD_R, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.parameter) + " code " + std::to_string(c.code));
        insert(MediumState::blank(c.code, c.bytes ? c.bytes / 2048 : -1));
        Tfrm_Main &w = start(QString::fromLatin1(c.parameter));
        EXPECT_EQ(w.cb_Disc->currentIndex(), c.index);
        EXPECT_TRUE(w.close());
        EXPECT_TRUE(closedAndFreed());
    }
}

TEST_F(VivarrowTest, SizeMeterCountsTheCompilation)
{
    makeFile(QStringLiteral("Album/01 Opening.mp3"), 3 * 1048576);
    makeFile(QStringLiteral("Album/02 Closing.mp3"), 1048576);
    Tfrm_Main &w = start(QStringLiteral("mp3"));
    add({source.filePath(QStringLiteral("Album"))});
    EXPECT_EQ(w.Totals.int_TotalFiles, 2);
    EXPECT_EQ(w.Totals.int_TotalFolders, 1);
    // 4 MiB and three entries of 4,330 bytes.
    EXPECT_EQ(w.lbl_Total->text(), QStringLiteral("Size on disc: 4 MB (Files: 2, Folders: 1)"));
    EXPECT_EQ(w.lbl_Free->text(), QStringLiteral("Free space: 699 MB"));
    EXPECT_FALSE(w.pnl_Note->isVisible());
    // A size that does not hold it turns the meter red.
    w.Totals.int_TotalSize = 800LL * 1048576;
    w.UpdateSizeMeter();
    EXPECT_TRUE(w.lbl_Free->text().endsWith(QStringLiteral("MB required"))) << w.lbl_Free->text().toStdString();
    EXPECT_EQ(w.prg_Data->toolTip(), QStringLiteral("100%"));
}

TEST_F(VivarrowTest, ClosingDeletesOnlyItsOwnTemporaryFiles)
{
    Tfrm_Main &w = start(QStringLiteral("mp3"));
    const QString temp = AppFolders::tempFolder();
    const QString own = TestFiles::makeFile(temp + QStringLiteral("clip.mpg"), 10);
    const QString foreign = TestFiles::makeFile(temp + QStringLiteral("other.mpg"), 10);
    w.TempFiles.add(own);
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(closedAndFreed());
    EXPECT_FALSE(QFile::exists(own));
    // Another program's file, though it matches "*.mpg", stays.
    EXPECT_TRUE(QFile::exists(foreign));
}

TEST_F(VivarrowTest, AddDialogKeepsFolderAndFileTypePerCompilationType)
{
    Tfrm_Main &w = start(QStringLiteral("mp3"));
    Seam::Script::answerDialog(QStringLiteral("frm_Add"), [&](QDialog &d) {
        auto &add = static_cast<Tfrm_Add &>(d);
        EXPECT_TRUE(add.cb_Filter->isVisibleTo(&add));
        EXPECT_EQ(add.cb_Filter->count(), 10);
        add.cb_Filter->setCurrentIndex(2);
        add.lw_Data->setFolder(source.path());
        add.reject();
    });
    w.btn_AddClick();
    const QByteArray ini = settingsBytes();
    EXPECT_TRUE(ini.contains("[Corvanth - MP3]\nPath=" + source.path().toUtf8() + "\nFilter=2\n"))
        << ini.toStdString();
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(closedAndFreed());

    // Another type starts from its own section, without a file-type list.
    Tfrm_Main &bd = start(QStringLiteral("avchd"));
    Seam::Script::answerDialog(QStringLiteral("frm_Add"), [&](QDialog &d) {
        auto &add = static_cast<Tfrm_Add &>(d);
        EXPECT_FALSE(add.cb_Filter->isVisibleTo(&add));
        EXPECT_NE(add.lw_Data->folder(), source.path());
        add.reject();
    });
    bd.btn_AddClick();
    EXPECT_TRUE(settingsBytes().contains("[Corvanth - BDMV]\nPath="));
}

TEST_F(VivarrowTest, FileListWithImportedItemsCountsEverySize)
{
    // A list the data disc program saved while continuing a disc: the items
    // of the earlier session are marked, and this program burns them all.
    const QString list = source.filePath(QStringLiteral("continued.cvfl"));
    {
        QFile file(list);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<compilation name=\"MyISO\"><dir name=\"Old\" parameter=\"m\" size=\"0\">"
                   "<file name=\"a.mp3\" parameter=\"m\" size=\"3000\" source=\"\\Old\\a.mp3\"/></dir>"
                   "<file name=\"b.mp3\" parameter=\"\" size=\"500\" source=\"/x/b.mp3\"/></compilation>");
    }
    Tfrm_Main &w = start(QStringLiteral("mp3"));
    ASSERT_TRUE(w.LoadCompilationList(list));
    EXPECT_EQ(w.Totals.int_TotalSize, 3500);
    EXPECT_EQ(w.Totals.int_TotalFiles, 2);
    EXPECT_EQ(w.Totals.int_TotalFolders, 1);
}

// The MP3 compilation's Add dialog lists folders beside the MP3 files and
// adds a chosen folder with what it holds.
TEST_F(VivarrowTest, FilteredAddDialogListsAndAddsFolders)
{
    TestFiles::makeFile(source.filePath(QStringLiteral("Album/01 intro.mp3")), 3000);
    TestFiles::makeFile(source.filePath(QStringLiteral("top.mp3")), 1000);
    TestFiles::makeFile(source.filePath(QStringLiteral("notes.txt")), 10);
    Tfrm_Main &w = start(QStringLiteral("mp3"));
    Seam::Script::answerDialog(QStringLiteral("frm_Add"), [&](QDialog &d) {
        auto &add = static_cast<Tfrm_Add &>(d);
        add.lw_Data->setFolder(source.path());
        const QStringList shown{QStringLiteral(".."), QStringLiteral("Album"), QStringLiteral("top.mp3")};
        EXPECT_TRUE(QTest::qWaitFor([&] { return add.lw_Data->isLoaded() && add.lw_Data->entryNames() == shown; },
                                    10000))
            << add.lw_Data->entryNames().join(QLatin1Char(',')).toStdString();
        add.lw_Data->selectNames({QStringLiteral("Album")});
        Seam::Script::runDialog(QStringLiteral("frm_Adding"));
        QTest::mouseClick(add.btn_Add, Qt::LeftButton);
        add.reject();
    });
    w.btn_AddClick();
    EXPECT_EQ(w.Totals.int_TotalFolders, 1);
    EXPECT_EQ(w.Totals.int_TotalFiles, 1);
    EXPECT_EQ(w.Totals.int_TotalSize, 3000);
}

// A stop asked for by the system while one of the window's dialogs or
// questions is open closes it unanswered, whatever its buttons say, and
// then the window: the mode dialog of a new video DVD (no Cancel), the
// options, the about and add dialogs, a file's properties, the question
// before an erase, and the insert-disc dialog and the erase offer of a
// burn.
TEST_F(VivarrowTest, AStopClosesEveryDialogAndThenTheWindow)
{
    struct Case
    {
        const char *what;
        QString compilationType;
        // The dialog is run for real until it is closed; a message box
        // (`dialog` empty) when `box` is set (a part of its text).
        QString dialog, box;
        std::function<void(Tfrm_Main &)> setUp;
        std::function<void(Tfrm_Main &)> open;
    };
    // A rewritable disc that holds a session.
    const auto usedRewritable = [this](Tfrm_Main &) {
        MediumState used = MediumState::blank(int(MediumCode::CD_RW));
        used.addSession(100, true, false);
        insert(used);
    };
    const Case cases[] = {
        {"the mode dialog of a new video DVD", u"dvd"_s, u"frm_DVD"_s, {}, {},
         [](Tfrm_Main &w) { w.NewCompilation1Click(); }},
        {"the options", u"mp3"_s, u"frm_Options"_s, {}, {}, [](Tfrm_Main &w) { w.Options1Click(); }},
        {"the about dialog", u"mp3"_s, u"frm_About"_s, {}, {}, [](Tfrm_Main &w) { w.About1Click(); }},
        {"the add dialog", u"mp3"_s, u"frm_Add"_s, {}, {}, [](Tfrm_Main &w) { w.btn_AddClick(); }},
        {"a file's properties", u"mp3"_s, u"frm_Properties"_s, {},
         [this](Tfrm_Main &) { add({makeFile(u"file.txt"_s, 4096)}); },
         [](Tfrm_Main &w) {
             w.lw_Files->clearSelection();
             for (int i = 0; i < w.lw_Files->topLevelItemCount(); ++i)
                 if (w.lw_Files->topLevelItem(i)->text(0) == u"file.txt"_s)
                     w.lw_Files->topLevelItem(i)->setSelected(true);
             w.Properties1Click();
         }},
        {"the question before an erase", u"mp3"_s, {}, u"will be erased."_s, usedRewritable,
         [](Tfrm_Main &w) { w.btn_EraseClick(); }},
        {"the erase offer of a burn", u"mp3"_s, {}, u"is not empty."_s,
         [&](Tfrm_Main &w) {
             usedRewritable(w);
             add({makeFile(u"song.mp3"_s, 4096)});
         },
         [](Tfrm_Main &w) { QTest::mouseClick(w.btn_Burn, Qt::LeftButton); }},
        {"the insert-disc dialog of a burn", u"mp3"_s, u"frm_Insert"_s, {},
         [this](Tfrm_Main &) { add({makeFile(u"song.mp3"_s, 4096)}); },
         [](Tfrm_Main &w) { QTest::mouseClick(w.btn_Burn, Qt::LeftButton); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Seam::Script::reset();
        LetDriveDialogsRun();
        ASSERT_TRUE(recorder().removeMedium().ok());
        Tfrm_Main &w = start(c.compilationType);
        if (c.setUp)
            c.setUp(w);
        if (!c.box.isEmpty())
            Seam::Script::leaveMessageOpen(c.box);
        else
            Seam::Script::runDialog(c.dialog);
        // The stop comes once the prompt is on screen, in its modal run.
        const StopWithPromptOpen::Outcome stop = StopWithPromptOpen::Run(
            StopWithPromptOpen::Shown(c.dialog), [&w] { w.BurnRoad->Stop(); }, [&] { c.open(w); });
        StopWithPromptOpen::ExpectAllClosed(stop, window);
    }
}

// The program as its main runs it, of its default type (a video DVD) with
// the mode dialog of its start-up open: SIGTERM closes the dialog, which
// offers no Cancel, and ends the run as stopped.
TEST_F(VivarrowTest, AStopSignalEndsTheProgramUnderItsStartUpModeDialog)
{
    bool raised = false;
    Seam::Script::runDialog(u"frm_DVD"_s, [&](QDialog &) {
        raised = true;
        ::raise(SIGTERM);
    });
    const StopWithPromptOpen::Rescue rescue;
    const int status = runToItsEnd([] {
        auto *w = new Tfrm_Main;
        w->CompilationType = MediaTypes::CompilationTypeOf(QString());
        return RunProgramWindow(w, w->MediaRoad());
    });
    EXPECT_TRUE(raised);
    EXPECT_TRUE(rescue.notNeeded()) << "the stop left the mode dialog open";
    EXPECT_EQ(status, 1);
}
