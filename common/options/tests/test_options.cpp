// The Options dialog driven through its objectNames: pages by file system
// and compilation type, the main window's fields in and out, what OK writes
// to corvanth.ini, Default, the enabling rules, placeholders and browsing.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

#include "common/mainwindow/mainwindowbase.h"
#include "common/options/tfrm_options.h"
#include "common/options/tupdown.h"
#include "common/settings/inifile.h"
#include "platform/appfolders.h"
#include "platform/uiseam.h"
#include "platform/uiseamscript.h"

namespace {

const QString Section = QStringLiteral("Corvanth");

class Window : public TMainWindowBase
{
public:
    void StartUp() override {}
    void PrepareDiscLabel() override { preparedFrom << Settings.str_DiscTitle; }
    QStringList preparedFrom;
};

class OptionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QFile::remove(AppFolders::settingsFilePath());
        w.cb_FS->setCurrentIndex(1);
        w.CompilationType = QStringLiteral("DATA");
    }

    // Runs the dialog with `act` inside its modal run; returns its result.
    // `inner` queues the answers of prompts the dialog itself raises.
    int run(std::function<void(Tfrm_Options &)> act, std::function<void()> inner = {})
    {
        Seam::Script::answerDialog(QStringLiteral("frm_Options"), [act](QDialog &d) {
            act(static_cast<Tfrm_Options &>(d));
        });
        if (inner)
            inner();
        Tfrm_Options dialog(w);
        return Seam::execDialog(&dialog);
    }

    static QString stored(const char *key)
    {
        return IniFile(AppFolders::settingsFilePath()).readString(Section, QString::fromLatin1(key), QStringLiteral("<none>"));
    }

    Window w;
};

TEST_F(OptionsTest, PagesFollowFileSystemAndCompilationType)
{
    struct Row { int fs; const char *type; bool boot, iso, udf; };
    const Row rows[] = {
        {0, "DATA", false, false, true}, {1, "DATA", false, true, false}, {2, "DATA", false, true, true},
        {0, "BOOT", true, true, false},  {2, "BOOT", true, true, false},
    };
    for (const Row &row : rows) {
        w.cb_FS->setCurrentIndex(row.fs);
        w.CompilationType = QString::fromLatin1(row.type);
        Tfrm_Options d(w);
        EXPECT_TRUE(d.pageVisible(d.tab_Burn));
        EXPECT_EQ(d.pageVisible(d.tab_Boot), row.boot) << row.fs << row.type;
        EXPECT_EQ(d.pageVisible(d.tab_ISO), row.iso) << row.fs << row.type;
        EXPECT_EQ(d.pageVisible(d.tab_UDF), row.udf) << row.fs << row.type;
        EXPECT_TRUE(d.pageVisible(d.tab_Dates));
        EXPECT_TRUE(d.pageVisible(d.tab_Labels));
    }
}

TEST_F(OptionsTest, ShowsTheFieldsAndOkStoresEveryControl)
{
    w.Settings.Buffer = 300;
    w.Settings.int_Copies = 4;
    w.Settings.bool_LowSpeed = true;
    w.Settings.BurnProof = false;
    w.Settings.Finalize = true;
    w.Settings.int_Date = 1;
    w.Settings.ISOFileSystem = 0;
    w.Settings.FileLength = 1;
    w.Settings.AutoISO = false;
    w.Settings.Publisher = QStringLiteral("Pub");
    w.Settings.str_DiscTitle = QStringLiteral("T_%disc%");

    const int result = run([](Tfrm_Options &d) {
        // What the window gave.
        EXPECT_EQ(d.Edit1->text(), QStringLiteral("300"));
        EXPECT_EQ(d.txt_Copies->text(), QStringLiteral("4"));
        EXPECT_TRUE(d.chk_Lowest->isChecked());
        EXPECT_FALSE(d.chk_BurnProof->isChecked());
        EXPECT_TRUE(d.chk_Finalize->isChecked());
        EXPECT_TRUE(d.chk_Compilation->isChecked());
        EXPECT_EQ(d.cb_FileSystem->currentIndex(), 0);
        EXPECT_EQ(d.cb_Length->currentIndex(), 1);
        EXPECT_TRUE(d.cb_Length->isEnabled());
        EXPECT_EQ(d.txt_Publisher->text(), QStringLiteral("Pub"));
        EXPECT_EQ(d.txt_DiscName->text(), QStringLiteral("T_%disc%"));

        // Every control to a value of its own.
        d.Edit1->setText(QStringLiteral("64"));
        d.txt_Copies->setText(QStringLiteral("7"));
        d.chk_Lowest->setChecked(false);
        d.chk_BurnProof->setChecked(true);
        d.chk_Eject->setChecked(false);
        d.chk_Finalize->setChecked(false);
        d.chk_OPC->setChecked(false);
        d.chk_Verify->setChecked(true);
        d.txt_BootImage->setText(QStringLiteral("/x/boot.ima"));
        d.chk_AutoBoot->setChecked(false);
        d.cb_Emulation->setCurrentIndex(4);
        d.cb_Platform->setCurrentIndex(1);
        d.txt_Sector->setText(QStringLiteral("8"));
        d.txt_Segment->setText(QStringLiteral("1000"));
        d.txt_BootMessage->setText(QStringLiteral("Hello"));
        d.chk_AutoISO->setChecked(true);
        d.cb_FileSystem->setCurrentIndex(1);
        d.cb_Length->setCurrentIndex(0);
        d.chk_Depth->setChecked(false);
        d.chk_Ext->setChecked(false);
        d.chk_AutoUDF->setChecked(false);
        d.cb_UDFVersion->setCurrentIndex(5);
        d.cb_UDFPartition->setCurrentIndex(2);
        d.chk_Original->setChecked(true);
        const char *texts[] = {"txt_Abstr", "txt_App", "txt_Bibl", "txt_Copyr", "txt_DataPrep",
                               "txt_Publisher", "txt_VolumeSet", "txt_SystemID"};
        for (const char *name : texts)
            d.findChild<QLineEdit *>(QString::fromLatin1(name))->setText(QString::fromLatin1(name + 4));
        d.txt_DiscName->setText(QStringLiteral("Disc %yyyy%"));
        d.chk_Multilabel->setChecked(true);
        QTest::mouseClick(d.btn_OK, Qt::LeftButton);
    });
    EXPECT_EQ(result, QDialog::Accepted);

    // The main window's fields.
    EXPECT_EQ(w.Settings.Buffer, 64);
    EXPECT_EQ(w.Settings.int_Copies, 7);
    EXPECT_FALSE(w.Settings.bool_LowSpeed);
    EXPECT_TRUE(w.Settings.BurnProof);
    EXPECT_FALSE(w.Settings.Eject);
    EXPECT_FALSE(w.Settings.Finalize);
    EXPECT_FALSE(w.Settings.OPC);
    EXPECT_TRUE(w.Settings.Verify);
    EXPECT_TRUE(w.Settings.MultiLabel);
    EXPECT_EQ(w.Settings.BootImage, QStringLiteral("/x/boot.ima"));
    EXPECT_FALSE(w.Settings.AutoBoot);
    EXPECT_EQ(w.Settings.Emulation, 4);
    EXPECT_EQ(w.Settings.Bootplatform, 1);
    EXPECT_EQ(w.Settings.Sectors, QStringLiteral("8"));
    EXPECT_EQ(w.Settings.Segment, QStringLiteral("1000"));
    EXPECT_EQ(w.Settings.Bootmessage, QStringLiteral("Hello"));
    EXPECT_TRUE(w.Settings.AutoISO);
    EXPECT_EQ(w.Settings.ISOFileSystem, 1);
    EXPECT_EQ(w.Settings.FileLength, 0);
    EXPECT_FALSE(w.Settings.Depth);
    EXPECT_FALSE(w.Settings.Ext);
    EXPECT_FALSE(w.Settings.AutoUDF);
    EXPECT_EQ(w.Settings.UDFVersion, 5);
    EXPECT_EQ(w.Settings.UDFPartition, 2);
    EXPECT_EQ(w.Settings.int_Date, 0);
    EXPECT_EQ(w.Settings.Abstr, QStringLiteral("Abstr"));
    EXPECT_EQ(w.Settings.App, QStringLiteral("App"));
    EXPECT_EQ(w.Settings.Bibl, QStringLiteral("Bibl"));
    EXPECT_EQ(w.Settings.Copyr, QStringLiteral("Copyr"));
    EXPECT_EQ(w.Settings.DataPrep, QStringLiteral("DataPrep"));
    EXPECT_EQ(w.Settings.Publisher, QStringLiteral("Publisher"));
    EXPECT_EQ(w.Settings.VolumeSet, QStringLiteral("VolumeSet"));
    EXPECT_EQ(w.Settings.SystemID, QStringLiteral("SystemID"));
    EXPECT_EQ(w.Settings.str_DiscTitle, QStringLiteral("Disc %yyyy%"));
    EXPECT_EQ(w.preparedFrom, QStringList{QStringLiteral("Disc %yyyy%")});

    // The settings file.
    const std::pair<const char *, const char *> keys[] = {
        {"Cache", "64"}, {"LowSpeed", "0"}, {"BurnProof", "1"}, {"Eject", "0"}, {"Finalize", "0"}, {"OPC", "0"},
        {"Verify", "1"}, {"MultiLabel", "1"}, {"BootImage", "/x/boot.ima"}, {"AutoBoot", "0"}, {"Emulation", "4"},
        {"Bootplatform", "1"}, {"Sectors", "8"}, {"Segment", "1000"}, {"Bootmessage", "Hello"}, {"AutoISO", "1"},
        {"ISOFileSystem", "1"}, {"FileLength", "0"}, {"Depth", "0"}, {"Ext", "0"}, {"AutoUDF", "0"},
        {"UDFVersion", "5"}, {"UDFPartition", "2"}, {"Dates", "0"}, {"Abstr", "Abstr"}, {"App", "App"},
        {"Bibl", "Bibl"}, {"Copyr", "Copyr"}, {"DataPrep", "DataPrep"}, {"Publisher", "Publisher"},
        {"VolumeSet", "VolumeSet"}, {"SystemID", "SystemID"}, {"LedgerineLabel", "Disc %yyyy%"},
    };
    for (const auto &[key, value] : keys)
        EXPECT_EQ(stored(key), QString::fromUtf8(value)) << key;
    // Neither the copies nor, with original dates, the custom dates.
    const IniFile ini(AppFolders::settingsFilePath());
    for (const char *key : {"Copies", "int_Copies", "Created", "Modified", "Accessed"})
        EXPECT_FALSE(ini.valueExists(Section, QString::fromLatin1(key))) << key;
}

TEST_F(OptionsTest, CustomDatesTakeDateAndTimeFromTheirPickers)
{
    const QDateTime created(QDate(2021, 3, 4), QTime(5, 6, 7));
    run([&](Tfrm_Options &d) {
        EXPECT_FALSE(d.dt_Created->isEnabled());
        d.chk_Custom->setChecked(true);
        EXPECT_TRUE(d.dt_Created->isEnabled() && d.dt_Accessed2->isEnabled());
        d.dt_Created->setDate(created.date());
        d.dt_Created2->setTime(created.time());
        d.dt_Modified->setDate(QDate(2022, 1, 2));
        d.dt_Modified2->setTime(QTime(23, 0, 1));
        d.dt_Accessed->setDate(QDate(2023, 12, 31));
        d.dt_Accessed2->setTime(QTime(0, 0, 0));
        QTest::mouseClick(d.btn_OK, Qt::LeftButton);
    });
    EXPECT_EQ(w.Settings.int_Date, 2);
    EXPECT_EQ(w.Settings.date_CustomCreated, created);
    EXPECT_EQ(w.Settings.date_CustomModified, QDateTime(QDate(2022, 1, 2), QTime(23, 0, 1)));
    const IniFile ini(AppFolders::settingsFilePath());
    EXPECT_EQ(ini.readInteger(Section, QStringLiteral("Dates"), -1), 2);
    EXPECT_EQ(ini.readDateTime(Section, QStringLiteral("Created"), {}), created);
    EXPECT_EQ(ini.readDateTime(Section, QStringLiteral("Accessed"), {}), QDateTime(QDate(2023, 12, 31), QTime(0, 0)));

    // Original dates afterwards: Dates 0, the stored custom dates stay.
    w.Settings.int_Date = 2;
    w.Settings.date_CustomCreated = created;
    run([](Tfrm_Options &d) {
        EXPECT_TRUE(d.chk_Custom->isChecked());
        EXPECT_EQ(d.dt_Created2->time(), QTime(5, 6, 7));
        d.chk_Original->setChecked(true);
        EXPECT_FALSE(d.dt_Created->isEnabled());
        QTest::mouseClick(d.btn_OK, Qt::LeftButton);
    });
    EXPECT_EQ(ini.readInteger(Section, QStringLiteral("Dates"), -1), 0);
    EXPECT_EQ(ini.readDateTime(Section, QStringLiteral("Created"), {}), created);
}

TEST_F(OptionsTest, DefaultSetsTheControlsOnlyAndCancelKeepsEverything)
{
    w.Settings.Buffer = 9;
    w.Settings.Ext = true;
    w.Settings.App = QStringLiteral("Mine");
    w.Settings.int_Copies = 5;
    const int result = run([](Tfrm_Options &d) {
        d.chk_AutoUDF->setChecked(false);
        QTest::mouseClick(d.btn_Default, Qt::LeftButton);
        EXPECT_EQ(d.Edit1->text(), QStringLiteral("128"));
        EXPECT_EQ(d.txt_Copies->text(), QStringLiteral("1"));
        EXPECT_FALSE(d.chk_Ext->isChecked());
        EXPECT_EQ(d.cb_Emulation->currentIndex(), 2);
        EXPECT_EQ(d.cb_FileSystem->currentIndex(), 1);
        EXPECT_EQ(d.cb_Length->currentIndex(), 2);
        EXPECT_EQ(d.cb_UDFVersion->currentIndex(), 3);
        EXPECT_EQ(d.txt_App->text(), QStringLiteral("Corvanth"));
        EXPECT_EQ(d.txt_BootMessage->text(), QStringLiteral("Corvanth Boot Loader"));
        EXPECT_EQ(d.txt_DiscName->text(), QStringLiteral("%time%_%dd%%mm%%yyyy%"));
        EXPECT_TRUE(d.chk_AutoUDF->isChecked());
        EXPECT_FALSE(d.cb_UDFVersion->isEnabled());
        EXPECT_FALSE(d.cb_Emulation->isEnabled());
        EXPECT_TRUE(d.btn_Browse->isEnabled());
        QTest::mouseClick(d.btn_Cancel, Qt::LeftButton);
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(w.Settings.Buffer, 9);
    EXPECT_TRUE(w.Settings.Ext);
    EXPECT_EQ(w.Settings.App, QStringLiteral("Mine"));
    EXPECT_EQ(w.Settings.int_Copies, 5);
    EXPECT_FALSE(QFile::exists(AppFolders::settingsFilePath()));
}

TEST_F(OptionsTest, EmptyNumberBoxKeepsTheDialogOpenAndChangesNothing)
{
    for (const char *box : {"Edit1", "txt_Copies"}) {
        w.Settings.Buffer = 50;
        w.Settings.Verify = false;
        run(
            [box](Tfrm_Options &d) {
                d.chk_Verify->setChecked(true);
                d.findChild<QLineEdit *>(QString::fromLatin1(box))->clear();
                QTest::mouseClick(d.btn_OK, Qt::LeftButton);
                EXPECT_TRUE(d.isVisible()) << box;
                d.reject();
            },
            [] { Seam::Script::expectMessage(QStringLiteral("whole number"), QMessageBox::Ok); });
        EXPECT_EQ(w.Settings.Buffer, 50) << box;
        EXPECT_FALSE(w.Settings.Verify) << box;
        EXPECT_FALSE(QFile::exists(AppFolders::settingsFilePath())) << box;
        ASSERT_FALSE(Seam::Script::messages().empty());
        EXPECT_EQ(Seam::Script::messages().back().icon, QMessageBox::Critical);
    }
}

TEST_F(OptionsTest, PlaceholderGoesToTheCaretReplacingTheSelection)
{
    run([](Tfrm_Options &d) {
        d.txt_DiscName->setText(QStringLiteral("AB-XY-CD"));
        d.txt_DiscName->setSelection(3, 2);
        QTest::mouseClick(d.lbl_Year, Qt::LeftButton);
        EXPECT_EQ(d.txt_DiscName->text(), QStringLiteral("AB-%yyyy%-CD"));
        EXPECT_EQ(d.txt_DiscName->cursorPosition(), 9);
        QTest::mouseClick(d.lbl_Time, Qt::LeftButton);
        EXPECT_EQ(d.txt_DiscName->text(), QStringLiteral("AB-%yyyy%%time%-CD"));
        d.txt_DiscName->setCursorPosition(0);
        QTest::mouseClick(d.lbl_DiscNumber, Qt::LeftButton);
        QTest::mouseClick(d.lbl_Day, Qt::LeftButton);
        QTest::mouseClick(d.lbl_Month, Qt::LeftButton);
        EXPECT_EQ(d.txt_DiscName->text(), QStringLiteral("%disc%%dd%%mm%AB-%yyyy%%time%-CD"));

        // Inserted text may pass the 64-character limit; typing may not.
        d.txt_DiscName->setText(QString(62, QLatin1Char('n')));
        d.txt_DiscName->setCursorPosition(62);
        QTest::mouseClick(d.lbl_Year, Qt::LeftButton);
        EXPECT_EQ(d.txt_DiscName->text().size(), 68);
        QTest::keyClick(d.txt_DiscName, Qt::Key_Z);
        EXPECT_EQ(d.txt_DiscName->text().size(), 68);
        d.reject();
    });
}

TEST_F(OptionsTest, PlaceholderLabelsSitInOneRow)
{
    run([](Tfrm_Options &d) {
        const int gap = 2 * d.lbl_Time->x();
        EXPECT_GT(gap, 0);
        QLabel *previous = d.lbl_Time;
        for (QLabel *label : {d.lbl_Day, d.lbl_Month, d.lbl_Year, d.lbl_DiscNumber}) {
            EXPECT_EQ(label->x(), previous->x() + previous->width() + gap);
            EXPECT_EQ(label->y(), d.lbl_Time->y());
            previous = label;
        }
        d.reject();
    });
}

TEST_F(OptionsTest, BrowseTakesOnlyAnExistingFile)
{
    QTemporaryDir dir;
    const QString image = dir.filePath(QStringLiteral("floppy.img"));
    QFile file(image);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    w.Settings.BootImage = QStringLiteral("/old.ima");
    w.CompilationType = QStringLiteral("BOOT");
    run(
        [&](Tfrm_Options &d) {
            QTest::mouseClick(d.btn_Browse, Qt::LeftButton);
            EXPECT_EQ(d.txt_BootImage->text(), QStringLiteral("/old.ima"));
            QTest::mouseClick(d.btn_Browse, Qt::LeftButton);
            EXPECT_EQ(d.txt_BootImage->text(), image);
            d.reject();
        },
        [&] {
            Seam::Script::answerFileDialog(QStringLiteral("dlg_BootImage"), {dir.filePath(QStringLiteral("gone.img"))});
            Seam::Script::answerFileDialog(QStringLiteral("dlg_BootImage"), {image});
        });
}

TEST_F(OptionsTest, UpDownKeepsItsRange)
{
    run([](Tfrm_Options &d) {
        d.ud_Copies->setPosition(99);
        QTest::mouseClick(d.ud_Copies->upButton(), Qt::LeftButton);
        EXPECT_EQ(d.txt_Copies->text(), QStringLiteral("99"));
        d.ud_Cache->setPosition(0);
        QTest::mouseClick(d.ud_Cache->downButton(), Qt::LeftButton);
        EXPECT_EQ(d.Edit1->text(), QStringLiteral("0"));
        QTest::mouseClick(d.ud_Cache->upButton(), Qt::LeftButton);
        EXPECT_EQ(d.Edit1->text(), QStringLiteral("1"));
        d.reject();
    });
}

} // namespace
