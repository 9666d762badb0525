// Every control of the Options dialog through corvanth.ini: set in the dialog
// of one data disc window, OK, read back by a new window's own settings
// routine and shown by its dialog again.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <gtest/gtest.h>

#include <functional>
#include <variant>

#include "common/options/tfrm_options.h"
#include "engine/component/tfoxburnersdk.h"
#include "datacompiler/ledgerine/tfrm_main.h"
#include "platform/appfolders.h"
#include "platform/uiseam.h"
#include "platform/uiseamscript.h"

namespace {

using Value = std::variant<bool, int, QString, QDate, QTime>;

// Finds the control by object name and sets it according to its widget kind. QAbstractButton is
// tried first, so check boxes and radio buttons both take a bool. The Value alternative must match
// the control's kind, or std::get throws std::bad_variant_access. ASSERT_TRUE leaves only this
// function, and the test goes on.
void setControl(QDialog &d, const char *name, const Value &v)
{
    QObject *c = d.findChild<QObject *>(QString::fromLatin1(name));
    ASSERT_TRUE(c) << name;
    if (auto *b = qobject_cast<QAbstractButton *>(c))
        b->setChecked(std::get<bool>(v));
    else if (auto *cb = qobject_cast<QComboBox *>(c))
        cb->setCurrentIndex(std::get<int>(v));
    else if (auto *t = qobject_cast<QTimeEdit *>(c))
        t->setTime(std::get<QTime>(v));
    else if (auto *de = qobject_cast<QDateEdit *>(c))
        de->setDate(std::get<QDate>(v));
    else if (auto *e = qobject_cast<QLineEdit *>(c))
        e->setText(std::get<QString>(v));
    else
        ADD_FAILURE() << name << " is no control this test can set";
}

// Mirrors setControl. A missing or unsupported control records a failure and returns an empty
// QString, which matches none of the table's values, so the caller's comparison fails too.
Value readControl(QDialog &d, const char *name)
{
    QObject *c = d.findChild<QObject *>(QString::fromLatin1(name));
    if (!c) {
        ADD_FAILURE() << name << " not found";
        return QString();
    }
    if (auto *b = qobject_cast<QAbstractButton *>(c))
        return b->isChecked();
    if (auto *cb = qobject_cast<QComboBox *>(c))
        return cb->currentIndex();
    if (auto *t = qobject_cast<QTimeEdit *>(c))
        return t->time();
    if (auto *de = qobject_cast<QDateEdit *>(c))
        return de->date();
    if (auto *e = qobject_cast<QLineEdit *>(c))
        return e->text();
    ADD_FAILURE() << name << " is no control this test can read";
    return QString();
}

// Each control with a value other than its default, in the order they are set
// (the custom radio button before its pickers).
const std::pair<const char *, Value> Controls[] = {
    {"Edit1", QStringLiteral("77")},        {"chk_BurnProof", false},       {"chk_Eject", false},
    {"chk_Finalize", true},                 {"chk_OPC", false},             {"chk_Verify", true},
    {"chk_Lowest", true},                   {"txt_BootImage", QStringLiteral("/b/boot.img")},
    {"chk_AutoBoot", false},                {"cb_Emulation", 0},            {"cb_Platform", 2},
    {"txt_Sector", QStringLiteral("4")},    {"txt_Segment", QStringLiteral("1000")},
    {"txt_BootMessage", QStringLiteral("Msg")}, {"chk_AutoISO", false},    {"cb_FileSystem", 0},
    {"cb_Length", 0},                       {"chk_Depth", false},           {"chk_Ext", false},
    {"chk_AutoUDF", false},                 {"cb_UDFVersion", 5},           {"cb_UDFPartition", 2},
    {"chk_Custom", true},                   {"dt_Created", QDate(2019, 9, 9)}, {"dt_Created2", QTime(9, 8, 7)},
    {"dt_Modified", QDate(2018, 8, 8)},     {"dt_Modified2", QTime(8, 7, 6)}, {"dt_Accessed", QDate(2017, 7, 7)},
    {"dt_Accessed2", QTime(7, 6, 5)},       {"txt_Abstr", QStringLiteral("abs")}, {"txt_App", QStringLiteral("app")},
    {"txt_Bibl", QStringLiteral("bib")},    {"txt_Copyr", QStringLiteral("cop")}, {"txt_DataPrep", QStringLiteral("prep")},
    {"txt_Publisher", QStringLiteral("pub")}, {"txt_VolumeSet", QStringLiteral("set")},
    {"txt_SystemID", QStringLiteral("sys")}, {"txt_DiscName", QStringLiteral("Name %disc%")},
    {"chk_Multilabel", true},               {"txt_Copies", QStringLiteral("5")},
};

// Gives every test its own temporary program folder and wipes the Corvanth folder under the
// application-data folder. Settings written by an earlier run therefore never reach LoadSettings.
class OptionsRoundTrip : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without a temporary folder, the override below would point at nothing, so the test stops
        // here.
        ASSERT_TRUE(program.isValid());
        AppFolders::setProgramFolderOverride(program.path());
        QDir(GetAppDataFolder() + QStringLiteral("/Corvanth")).removeRecursively();
        AppFolders::ensureSettingsFolder();
    }
    // The empty override restores the default program folder; the QTemporaryDir member deletes its
    // folder when the fixture is destroyed.
    void TearDown() override { AppFolders::setProgramFolderOverride(QString()); }

    QTemporaryDir program;
};

// One window saves every non-default control through OK, and a second window reads the file back
// and shows the same values in its own dialog.
TEST_F(OptionsRoundTrip, EveryControlComesBackFromTheSettingsFile)
{
    {
        // The block's scope destroys the first window and its dialog before the second window
        // loads the settings file.
        Tfrm_Main first;
        first.LoadSettings();
        // The handler is registered before execDialog and is looked up by the dialog's object name
        // "frm_Options". It sets the table in order, then clicks OK.
        Seam::Script::answerDialog(QStringLiteral("frm_Options"), [](QDialog &d) {
            for (const auto &[name, value] : Controls)
                setControl(d, name, value);
            QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("btn_OK")), Qt::LeftButton);
        });
        Tfrm_Options dialog(first);
        // Accepted shows that the OK click ended the dialog through its accept path rather than by
        // rejection.
        ASSERT_EQ(Seam::execDialog(&dialog), QDialog::Accepted);
    }

    Tfrm_Main second;
    second.LoadSettings();
    // txt_Copies was set to "5", but LoadSettings resets copies to 1 and never reads them from the
    // file.
    EXPECT_EQ(second.Settings.int_Copies, 1); // copies are never stored
    Seam::Script::answerDialog(QStringLiteral("frm_Options"), [](QDialog &d) {
        for (const auto &[name, value] : Controls) {
            if (std::string_view(name) == "txt_Copies")
                EXPECT_EQ(readControl(d, name), Value(QStringLiteral("1")));
            else
                EXPECT_EQ(readControl(d, name), value) << name;
        }
        // Rejecting ends the dialog without the OK path, so this read-back writes nothing.
        d.reject();
    });
    Tfrm_Options dialog(second);
    Seam::execDialog(&dialog);
}

// Options1Click hands the fields to the engine after Cancel as well as after OK.
TEST_F(OptionsRoundTrip, OptionsCommandAppliesTheFieldsWhateverClosedTheDialog)
{
    Tfrm_Main window;
    window.LoadSettings();
    ASSERT_TRUE(window.sdk_Burner);
    // A Buffer of 3 against a cache of 1 byte makes the handover visible: after Cancel the cache
    // must read 3 * 1048576 = 3145728 bytes.
    window.Settings.Buffer = 3;
    // With int_Copy at 1, the generated name below expects disc number 2 for %disc%.
    window.Job.int_Copy = 1;
    window.sdk_Burner->Options().CacheSize = 1;

    // Cancel: nothing changes in the fields, but the engine gets them.
    Seam::Script::answerDialog(QStringLiteral("frm_Options"), [](QDialog &d) { d.reject(); });
    window.Options1->trigger();
    EXPECT_EQ(window.sdk_Burner->Options().CacheSize, 3 * 1048576);

    // OK: the new fields go to the engine, the template to the disc name.
    Seam::Script::answerDialog(QStringLiteral("frm_Options"), [](QDialog &d) {
        // Edit1 holds the buffer size: "5" must reach the engine as 5 * 1048576 = 5242880 bytes.
        d.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("5"));
        d.findChild<QLineEdit *>(QStringLiteral("txt_DiscName"))->setText(QStringLiteral("Copy %disc% of %yyyy%"));
        QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("btn_OK")), Qt::LeftButton);
    });
    window.Options1->trigger();
    EXPECT_EQ(window.sdk_Burner->Options().CacheSize, 5 * 1048576);
    EXPECT_EQ(window.Settings.str_DiscTitle, QStringLiteral("Copy %disc% of %yyyy%"));
    EXPECT_EQ(window.txt_DiscName->text(),
              QStringLiteral("Copy 2 of ") + QString::number(QDate::currentDate().year()));
    // The generated name does not become the template.
    EXPECT_EQ(window.str_LastDiscLabel, window.txt_DiscName->text());
    // Checked again after the label was generated: the stored template keeps its placeholders.
    EXPECT_EQ(window.Settings.str_DiscTitle, QStringLiteral("Copy %disc% of %yyyy%"));
}

} // namespace
