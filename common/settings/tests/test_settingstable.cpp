// The settings table: which keys each program reads and writes, the
// defaults that differ per program, and that the values a window starts
// with before reading the file agree with the table.
#include "common/settings/settingstable.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/settings/inifile.h"
#include "platform/appfolders.h"

using namespace Qt::StringLiterals;

namespace {

class SettingsTableTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    IniFile ini{dir.filePath(u"corvanth.ini"_s)};

    TBurnSettings loaded(SuiteProgram program, const QString &type = QString())
    {
        TBurnSettings settings;
        BurnSettings::load(ini, settings, program, BurnSettings::When::Show, type);
        return settings;
    }
    QStringList keys() const { return ini.readSection(BurnSettings::Section); }
};

TEST_F(SettingsTableTest, FirstStartDefaultsDifferPerProgram)
{
    const TBurnSettings data = loaded(SuiteProgram::Data);
    const TBurnSettings audio = loaded(SuiteProgram::Audio);
    const TBurnSettings image = loaded(SuiteProgram::Image);
    EXPECT_TRUE(data.bool_Sleep);
    EXPECT_FALSE(audio.bool_Sleep);
    // The image burner finalizes by default under its own key.
    EXPECT_FALSE(data.Finalize);
    EXPECT_TRUE(image.Finalize);
    // The audio program's low-speed switch is its own key, on by default.
    EXPECT_TRUE(audio.bool_LowSpeed);
    EXPECT_FALSE(image.bool_LowSpeed);
    EXPECT_EQ(data.Buffer, 128);
    EXPECT_EQ(data.int_Copies, 1);
    EXPECT_EQ(data.App, u"Corvanth"_s);
    EXPECT_EQ(data.Bootmessage, u"Corvanth Boot Loader"_s);
    EXPECT_EQ(data.str_DiscTitle, u"%time%_%dd%%mm%%yyyy%"_s);
    // An empty boot image is the one beside the programs.
    EXPECT_EQ(data.BootImage, AppFolders::programFolder() + u"Dos622.img"_s);
    EXPECT_TRUE(data.date_CustomCreated.isValid());
}

TEST_F(SettingsTableTest, EachProgramReadsItsOwnKeyOfASharedSetting)
{
    ini.writeString(BurnSettings::Section, u"LedgerineLabel"_s, u"data"_s);
    ini.writeString(BurnSettings::Section, u"ISODiscLabel"_s, u"iso"_s);
    ini.writeString(BurnSettings::Section, u"MP3DiscLabel"_s, u"mp3"_s);
    ini.writeString(BurnSettings::Section, u"DVDDiscLabel"_s, u"dvd"_s);
    ini.writeBool(BurnSettings::Section, u"LowSpeed"_s, true);
    ini.writeBool(BurnSettings::Section, u"AudioLowSpeed"_s, false);
    ini.writeBool(BurnSettings::Section, u"Finalize"_s, true);
    ini.writeBool(BurnSettings::Section, u"FinalizeISO"_s, false);

    const struct
    {
        SuiteProgram program;
        QString type;
        QString label;
    } labels[] = {{SuiteProgram::Data, {}, u"data"_s},
                  {SuiteProgram::Iso, {}, u"iso"_s},
                  {SuiteProgram::Media, u"MP3"_s, u"mp3"_s},
                  {SuiteProgram::Media, u"DVDVIDEO"_s, u"dvd"_s}};
    for (const auto &row : labels)
        EXPECT_EQ(loaded(row.program, row.type).str_DiscTitle, row.label) << row.type.toStdString();

    EXPECT_TRUE(loaded(SuiteProgram::Image).bool_LowSpeed);
    EXPECT_FALSE(loaded(SuiteProgram::Audio).bool_LowSpeed);
    // The data disc program takes the low-speed switch when its window is
    // created, not when it is shown.
    EXPECT_FALSE(loaded(SuiteProgram::Data).bool_LowSpeed);
    TBurnSettings atCreate;
    BurnSettings::load(ini, atCreate, SuiteProgram::Data, BurnSettings::When::Create);
    EXPECT_TRUE(atCreate.bool_LowSpeed);
    EXPECT_TRUE(loaded(SuiteProgram::Data).Finalize);
    EXPECT_FALSE(loaded(SuiteProgram::Image).Finalize);
}

TEST_F(SettingsTableTest, SaveWritesOnlyWhatTheProgramsOptionsWrite)
{
    TBurnSettings settings = loaded(SuiteProgram::Data);
    settings.int_Copies = 5;
    settings.int_Date = 0;
    BurnSettings::save(ini, settings, SuiteProgram::Data);
    const QStringList written = keys();
    EXPECT_TRUE(written.contains(u"LedgerineLabel"_s));
    EXPECT_TRUE(written.contains(u"Cache"_s));
    EXPECT_TRUE(written.contains(u"LowSpeed"_s));
    for (const QString &key : {u"Created"_s, u"FinalizeISO"_s, u"AudioLowSpeed"_s, u"ISODiscLabel"_s, u"Sleep"_s,
                               u"Optimal"_s, u"PAL"_s})
        EXPECT_FALSE(written.contains(key)) << key.toStdString();

    // Custom dates are written only while chosen; the image burner keeps
    // its finalize switch under its own key and never touches the
    // file-system keys.
    settings.int_Date = 2;
    settings.date_CustomCreated = QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7));
    settings.Finalize = true;
    BurnSettings::save(ini, settings, SuiteProgram::Data);
    EXPECT_TRUE(keys().contains(u"Created"_s));
    QFile::remove(ini.path());
    BurnSettings::save(ini, settings, SuiteProgram::Image);
    EXPECT_TRUE(ini.readBool(BurnSettings::Section, u"FinalizeISO"_s, false));
    EXPECT_FALSE(keys().contains(u"Finalize"_s));
    EXPECT_FALSE(keys().contains(u"AutoISO"_s));
    EXPECT_EQ(loaded(SuiteProgram::Image).int_Copies, 1);
}

TEST_F(SettingsTableTest, SavedValuesComeBackForEveryProgram)
{
    const SuiteProgram programs[] = {SuiteProgram::Data, SuiteProgram::Iso, SuiteProgram::Media,
                                     SuiteProgram::Audio, SuiteProgram::Image};
    for (SuiteProgram program : programs) {
        QFile::remove(ini.path());
        TBurnSettings changed = loaded(program);
        // Every written value flipped or changed.
        for (const BurnSettings::Row &row : BurnSettings::rows()) {
            if (!row.key || !contains(row.written, program))
                continue;
            BurnSettings::Value value = BurnSettings::get(changed, row);
            if (auto *flag = std::get_if<bool>(&value))
                *flag = !*flag;
            else if (auto *number = std::get_if<int>(&value))
                *number += 1;
            else if (auto *text = std::get_if<QString>(&value))
                *text += u"x"_s;
            BurnSettings::set(changed, row, value);
        }
        // The file keeps whole seconds.
        changed.int_Date = 2;
        changed.date_CustomCreated = QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5));
        changed.date_CustomModified = QDateTime(QDate(2021, 6, 7), QTime(8, 9, 10));
        changed.date_CustomAccessed = QDateTime(QDate(2022, 11, 12), QTime(13, 14, 15));
        BurnSettings::save(ini, changed, program);
        const TBurnSettings back = loaded(program);
        for (const BurnSettings::Row &row : BurnSettings::rows()) {
            if (row.key && contains(row.written, program) && contains(row.read, program)) {
                EXPECT_EQ(BurnSettings::get(back, row), BurnSettings::get(changed, row))
                    << row.key << " program " << unsigned(program);
            }
        }
    }
}

TEST(SettingsTable, UnreadSettingsAgreeWithTheFirstStartDefaults)
{
    // Numbers and switches a window holds before it reads the file are the
    // table's defaults, so a window that never read the file burns as a
    // first start would.
    const TBurnSettings initial;
    for (const BurnSettings::Row &row : BurnSettings::rows()) {
        const BurnSettings::Value value = BurnSettings::get(initial, row);
        if (std::holds_alternative<QString>(value) || std::holds_alternative<QDateTime>(value))
            continue;
        for (SuiteProgram program : {SuiteProgram::Data, SuiteProgram::Media}) {
            if (BurnSettings::appliesTo(row, program, QString())) {
                EXPECT_EQ(value, BurnSettings::fallbackFor(row, program)) << (row.key ? row.key : "copies");
            }
        }
    }
}

} // namespace
