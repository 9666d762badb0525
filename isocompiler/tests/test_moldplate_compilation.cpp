// The ISO maker's compilation: what differs from the data disc program
// (imported items, empty folders, the size meter), its Options dialog and
// the image options handed to the engine.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include "common/options/tfrm_options.h"
#include "common/progresswheel/tprogresswheel.h"
#include "engine/layout/imageoptions.h"
#include "isocompiler/tests/moldplatefixture.h"
#include "platform/uiseamscript.h"

using namespace Qt::StringLiterals;

namespace {

// Looks only at top-level rows and returns the first whose column 0 matches, or nullptr when none
// does. A row inside a folder is never found.
QTreeWidgetItem *rowNamed(QTreeWidget *list, const QString &name)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0) == name)
            return list->topLevelItem(i);
    return nullptr;
}

} // namespace

TEST_F(MoldplateTest, ImportedItemsOfADataDiscListCountAndQueueNothing)
{
    Tfrm_Main &w = start();
    // The list puts a (100 bytes) inside the folder Old and b (20) and c (3) at the top. That
    // gives the totals checked below: 100+20+3 = 123 bytes, 3 files and 1 folder.
    const QString list = writeFile(
        source.path(), u"old.cvfl"_s,
        "<?xml version=\"1.0\"?><compilation name=\"Old\">"
        "<dir name=\"Old\" parameter=\"m\"><file name=\"a\" parameter=\"m\" size=\"100\" source=\"/a\"/></dir>"
        "<file name=\"b\" parameter=\"m\" size=\"20\" source=\"/b\"/><file name=\"c\" size=\"3\" source=\"/c\"/>"
        "</compilation>");
    ASSERT_TRUE(w.LoadCompilationList(list));
    EXPECT_EQ(w.Totals.int_TotalSize, 123);
    EXPECT_EQ(w.Totals.int_TotalFiles, 3);
    EXPECT_EQ(w.Totals.int_TotalFolders, 1);

    // Imported rows move like any other and their removal queues nothing.
    rowNamed(w.lw_Files, u"b"_s)->setSelected(true);
    // Drag-over only answers whether the drop is allowed. b stays at the top level, so removing
    // Old below takes only a's 100 bytes.
    EXPECT_TRUE(w.lw_FilesDragOver(rowNamed(w.lw_Files, u"Old"_s)));
    w.lw_Files->clearSelection();
    rowNamed(w.lw_Files, u"Old"_s)->setSelected(true);
    w.btn_RemoveClick();
    // 123 - 100 = 23, the bytes of b and c, which remain.
    EXPECT_EQ(w.Totals.int_TotalSize, 23);
    EXPECT_EQ(w.lw_ToDo->topLevelItemCount(), 0);
}

TEST_F(MoldplateTest, AnEmptyFolderIsReplacedWithoutAQuestion)
{
    writeFile(source.path(), u"Music/song.mp3"_s, "1234");
    writeFile(source.path(), u"Films"_s, "a file named like a folder");
    Tfrm_Main &w = start();
    // Each round scripts the next input dialog to type the name and accept. The two clicks leave
    // two empty folders named like the two sources.
    for (const QString &name : {u"Music"_s, u"Films"_s}) {
        Seam::Script::answerDialog(u"frm_Input"_s, [name](QDialog &d) {
            d.findChild<QLineEdit *>()->setText(name);
            d.accept();
        });
        w.btn_NewFolderClick();
    }
    // Lets the adding dialog run, so that AddFiles finishes before the checks.
    Seam::Script::runDialog(u"frm_Adding"_s);
    w.drop_List->Files = {source.path() + u"/Music"_s, source.path() + u"/Films"_s};
    w.AddFiles(w.drop_List);
    ASSERT_NE(rowNamed(w.lw_Files, u"Music"_s), nullptr);
    // Two rows, not four: each empty folder gave way to the item of the same name, even Films,
    // which is a file. No question dialog is scripted for either.
    EXPECT_EQ(w.lw_Files->topLevelItemCount(), 2);
    EXPECT_EQ(w.Totals.int_TotalFolders, 1);
    EXPECT_EQ(w.Totals.int_TotalFiles, 2);
    // song.mp3 has 4 bytes and the file Films has 26, the length of its text.
    EXPECT_EQ(w.Totals.int_TotalSize, 4 + 26);
}

TEST_F(MoldplateTest, SizeMeterExamples)
{
    Tfrm_Main &w = start();
    // The totals are set by hand rather than from files. UpdateSizeMeter reads only these fields
    // and the two combo boxes chosen next.
    w.Totals.int_TotalSize = 500000000;
    w.Totals.int_TotalFiles = 1000;
    w.Totals.int_TotalFolders = 10;
    w.cb_Disc->setCurrentIndex(1);
    w.cb_FS->setCurrentIndex(0);
    w.UpdateSizeMeter();
    EXPECT_EQ(w.lbl_Total->text(), u"Size on disc: 480 MB (Files: 1,000, Folders: 10)"_s);
    EXPECT_EQ(w.lbl_Free->text(), u"Free space: 4,008 MB"_s);
    EXPECT_EQ(w.prg_Data->toolTip(), u"10%"_s);

    // ISO+UDF on a CD: 500,000,000 + 1,010 x 4,330 bytes still fit, 240 MB
    // more do not.
    w.cb_Disc->setCurrentIndex(0);
    // The 1,010 items (1,000 files and 10 folders) at 4,330 bytes each add 4,373,300 bytes to the
    // 500,000,000.
    w.cb_FS->setCurrentIndex(2);
    w.UpdateSizeMeter();
    EXPECT_EQ(w.prg_Data->toolTip(), u"68%"_s);
    // The total becomes 744,373,300 bytes. The tooltip then shows 100% and the free label turns
    // into the amount still required.
    w.Totals.int_TotalSize += 240000000;
    w.UpdateSizeMeter();
    EXPECT_EQ(w.prg_Data->toolTip(), u"100%"_s);
    EXPECT_EQ(w.lbl_Free->text(), u"Free space: 7 MB required"_s);
}

TEST_F(MoldplateTest, OptionsDialogHasNoBurnPageAndOpensOnTheImagesPage)
{
    struct Case
    {
        const char *type;
        int fileSystem;
        QStringList tabs; // visible, in order
        QString current;
    };
    // type is the first command-line word and fileSystem is written as the FS setting. tabs lists
    // only the visible pages, in widget order.
    const Case cases[] = {
        {"DATA", 0, {u"tab_UDF"_s, u"tab_Dates"_s, u"tab_Labels"_s}, u"tab_UDF"_s},
        {"DATA", 2, {u"tab_ISO"_s, u"tab_UDF"_s, u"tab_Dates"_s, u"tab_Labels"_s}, u"tab_ISO"_s},
        {"BOOT", 0, {u"tab_Boot"_s, u"tab_ISO"_s, u"tab_Dates"_s, u"tab_Labels"_s}, u"tab_Boot"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type + std::to_string(c.fileSystem));
        // The settings are written before start(), because the window reads FS at start-up.
        writeSettings("[Corvanth]\nFS=" + QByteArray::number(c.fileSystem) + "\n");
        Tfrm_Main &w = start({QString::fromLatin1(c.type)});
        Seam::Script::answerDialog(u"frm_Options"_s, [&](QDialog &d) {
            auto &o = static_cast<Tfrm_Options &>(d);
            QStringList tabs;
            for (int i = 0; i < o.pc_Main->count(); ++i)
                if (o.pc_Main->isTabVisible(i))
                    tabs << o.pc_Main->widget(i)->objectName();
            EXPECT_EQ(tabs, c.tabs);
            EXPECT_EQ(o.pc_Main->currentWidget()->objectName(), c.current);
            // These widgets must not exist at all; being hidden would fail the check.
            for (const char *gone : {"tab_Burn", "txt_Copies", "Edit1", "chk_Eject", "chk_Verify", "chk_Lowest",
                                     "chk_Multilabel"})
                EXPECT_EQ(o.findChild<QWidget *>(QString::fromLatin1(gone)), nullptr) << gone;
            // Rejecting leaves the settings file as it was for the next round.
            d.reject();
        });
        w.Options1Click();
        // Deleting the window lets the next start() build a fresh one with the next round's
        // settings.
        delete window.data();
    }
}

TEST_F(MoldplateTest, OptionsOkWritesTheImageKeysAndNoBurnKeys)
{
    // The label key and Finalize are set beforehand so the test can show that OK keeps them.
    writeSettings("[Corvanth]\nLedgerineLabel=data disc\nFinalize=1\n");
    Tfrm_Main &w = start();
    Seam::Script::answerDialog(u"frm_Options"_s, [](QDialog &d) {
        auto &o = static_cast<Tfrm_Options &>(d);
        o.txt_DiscName->setText(u"image_%dd%"_s);
        o.chk_AutoUDF->setChecked(false);
        // The test expects index 4 to reach the engine as uv250.
        o.cb_UDFVersion->setCurrentIndex(4);
        o.btn_OKClick();
    });
    w.Options1Click();
    const QByteArray ini = settingsBytes();
    EXPECT_TRUE(ini.contains("ISODiscLabel=image_%dd%\n")) << ini.constData();
    EXPECT_TRUE(ini.contains("LedgerineLabel=data disc\n"));
    EXPECT_TRUE(ini.contains("UDFVersion=4\n"));
    for (const char *key : {"MultiLabel=", "Verify=", "OPC=", "BurnProof=", "Eject=", "Cache=", "LowSpeed="})
        EXPECT_FALSE(ini.contains(key)) << key;
    EXPECT_TRUE(ini.contains("Finalize=1\n")) << "left as it was";
    // The options reach the engine after the dialog.
    EXPECT_EQ(w.sdk_Burner->UDFOptions().Version, uv250);
    // In the name field %dd% is replaced by today's day in two digits. The settings file keeps the
    // pattern unexpanded, as checked above.
    EXPECT_EQ(w.txt_DiscName->text(), u"image_"_s + QDate::currentDate().toString(u"dd"_s));
}

TEST_F(MoldplateTest, ImageOptionsToTheEngine)
{
    struct Case
    {
        const char *name;
        QByteArray settings;
        const char *type;
        int fileSystem;
        TISOLevel level;
        bool joliet, rockRidge, bootable;
        int maxChars;
    };
    // maxChars is the name length the window derives for each case, 31 for plain ISO defaults and
    // 127 when UDF is chosen.
    const Case cases[] = {
        {"defaults, ISO", "", "DATA", 1, ilLevel2, false, false, false, 31},
        {"defaults, UDF", "", "DATA", 0, ilLevel2, false, false, false, 127},
        {"ISO with Joliet", "AutoISO=0\nISOFileSystem=1\n", "DATA", 1, ilLevel3, true, false, false, 64},
        // Rock Ridge keeps the names; the engine spells the level's own.
        {"ISO with Rock Ridge, level 1", "AutoISO=0\nISOFileSystem=2\nFileLength=0\n", "DATA", 1, ilLevel1, false,
         true, false, 127},
        // Romeo keeps names up to what its directory records hold.
        {"Romeo", "AutoISO=0\nISOFileSystem=0\nFileLength=3\n", "DATA", 1, ilLevelRomeo, false, false, false,
         corvanth::engine::kRomeoNameLength},
        {"boot, file system UDF", "", "BOOT", 0, ilLevel2, false, false, true, 127},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeSettings("[Corvanth]\n" + c.settings);
        Tfrm_Main &w = start({QString::fromLatin1(c.type)});
        // Setting the index after start() overrides any file system read at start-up.
        w.cb_FS->setCurrentIndex(c.fileSystem);
        // The switches start as the engine's form leaves them (Joliet on).
        ASSERT_TRUE(w.ApplyOptions());
        TFoxBurnerSDK &sdk = *w.sdk_Burner;
        EXPECT_EQ(sdk.ISOInfo().Level, c.level);
        EXPECT_EQ(sdk.Options().Switches.testFlag(osJolietFileSystem), c.joliet);
        EXPECT_EQ(sdk.Options().Switches.testFlag(osRockRidgeFileSystem), c.rockRidge);
        EXPECT_EQ(sdk.Options().Switches.testFlag(osBootable), c.bootable);
        // Underrun protection and UDF 2.01 are expected in every case, whatever the settings.
        EXPECT_TRUE(sdk.Options().Switches.testFlag(osUnderrunProtection));
        EXPECT_EQ(sdk.UDFOptions().Version, uv201);
        EXPECT_EQ(w.Totals.int_MaxChars, c.maxChars);
        // Deleting the window lets the next round start a new one with its own settings.
        delete window.data();
    }
}
