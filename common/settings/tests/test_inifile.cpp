// The settings file layer: the exact bytes it writes, the value encodings it
// reads, and the defaults for everything missing or malformed.
#include "common/settings/colorvalue.h"
#include "common/settings/inifile.h"
#include "common/settings/localeformat.h"

#include "tests/support/filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

class IniFileTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(u"corvanth.ini"_s); }

    void writeBytes(const QByteArray &bytes) const
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray bytes() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

class LocaleScope
{
public:
    explicit LocaleScope(const QLocale &l) { QLocale::setDefault(l); }
    ~LocaleScope() { QLocale::setDefault(QLocale::c()); }
};

} // namespace

TEST_F(IniFileTest, FirstWritesCreateTheFileByteForByte)
{
    IniFile ini(path());
    EXPECT_TRUE(ini.writeBool(u"DataCD"_s, u"Maximized"_s, false));
    EXPECT_TRUE(ini.writeInteger(u"DataCD"_s, u"Height"_s, 680));
    EXPECT_TRUE(ini.writeInteger(u"DataCD"_s, u"Width"_s, 880));
    EXPECT_TRUE(ini.writeInteger(u"Corvanth"_s, u"Device"_s, -1));
    EXPECT_TRUE(ini.writeColor(u"Corvanth"_s, u"DiscColor"_s, 0x00ABA601));
    EXPECT_TRUE(ini.writeString(u"Corvanth"_s, u"LedgerineLabel"_s, u"%time%_%dd%%mm%%yyyy%"_s));
    EXPECT_EQ(bytes(), QByteArray("[DataCD]\n"
                                  "Maximized=0\n"
                                  "Height=680\n"
                                  "Width=880\n"
                                  "\n"
                                  "[Corvanth]\n"
                                  "Device=-1\n"
                                  "DiscColor=$00ABA601\n"
                                  "LedgerineLabel=%time%_%dd%%mm%%yyyy%\n"));
}

TEST_F(IniFileTest, RewritesOnlyTheKeyAndKeepsEverythingElse)
{
    writeBytes("; written by hand\n"
               "[corvanth]\n"
               "Cache = 64\n"
               "Theme=Carbon\n"
               "\n"
               "[Corvanth - Data]\n"
               "View=2\n"
               "Path=/home/u/Ünïcode\n");
    IniFile ini(path());
    EXPECT_TRUE(ini.writeInteger(u"Corvanth"_s, u"cache"_s, 256));   // existing: value replaced, name kept
    EXPECT_TRUE(ini.writeBool(u"CORVANTH"_s, u"Eject"_s, true));     // new key after the section's last key
    EXPECT_TRUE(ini.writeInteger(u"Image"_s, u"Height"_s, 600));     // new section at the end
    EXPECT_EQ(bytes(), QByteArray("; written by hand\n"
                                  "[corvanth]\n"
                                  "Cache=256\n"
                                  "Theme=Carbon\n"
                                  "Eject=1\n"
                                  "\n"
                                  "[Corvanth - Data]\n"
                                  "View=2\n"
                                  "Path=/home/u/\xc3\x9cn\xc3\xaf" "code\n"
                                  "\n"
                                  "[Image]\n"
                                  "Height=600\n"));
}

TEST_F(IniFileTest, ABatchEndsAsTheSingleWritesAndAnUnchangedKeyLeavesTheFileAlone)
{
    const QByteArray before = "; by hand\n[Corvanth]\nCache = 64\n\n[DataCD]\nWidth=880\n";
    auto writeAll = [](IniFile &ini) {
        ini.writeInteger(u"DataCD"_s, u"Width"_s, 900);
        ini.writeBool(u"DataCD"_s, u"Maximized"_s, false);
        ini.writeInteger(u"Corvanth"_s, u"cache"_s, 256);
        ini.writeInteger(u"Image"_s, u"Height"_s, 600);
        ini.writeInteger(u"DataCD"_s, u"Width"_s, 901); // the later write of a key wins
    };
    writeBytes(before);
    IniFile single(path());
    writeAll(single);
    const QByteArray expected = bytes();

    writeBytes(before);
    IniFile batch(path());
    batch.beginBatch();
    writeAll(batch);
    EXPECT_EQ(bytes(), before) << "nothing is written before the commit";
    EXPECT_TRUE(batch.commitBatch());
    EXPECT_EQ(bytes(), expected);
    EXPECT_EQ(batch.readInteger(u"DataCD"_s, u"Width"_s, 0), 901);

    // Writing what the file already holds does not replace it.
    auto inode = [this] {
        struct stat st {};
        return ::stat(QFile::encodeName(path()).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const auto kept = inode();
    EXPECT_TRUE(batch.writeInteger(u"Image"_s, u"Height"_s, 600));
    batch.beginBatch();
    batch.writeInteger(u"DataCD"_s, u"Width"_s, 901);
    EXPECT_TRUE(batch.commitBatch());
    EXPECT_EQ(inode(), kept);
    EXPECT_TRUE(batch.writeInteger(u"Image"_s, u"Height"_s, 601));
    EXPECT_NE(inode(), kept);
}

TEST_F(IniFileTest, ValueEncodingsAsRead)
{
    writeBytes("[Corvanth]\n"
               "Dec=128\n"
               "Dollar=$1F\n"
               "Zerox=0x1f\n"
               "Negative=-3\n"
               "Bad=12abc\n"
               "Empty=\n"
               "  Spaced  =   padded value  \n"
               "Quoted=\"  inner  \"\n"
               "Single='x'\n"
               "Half=\"open\n"
               "BoolTwo=2\n"
               "BoolZero=0\n"
               "BoolWord=true\n"
               "Dup=first\n"
               "Dup=second\n");
    const IniFile ini(path());
    const QString s = u"Corvanth"_s;
    struct IntCase
    {
        const char *key;
        int expected;
    };
    for (const IntCase &c : {IntCase{"Dec", 128}, IntCase{"Dollar", 31}, IntCase{"Zerox", 31},
                             IntCase{"Negative", -3}, IntCase{"Bad", 7}, IntCase{"Empty", 7},
                             IntCase{"Missing", 7}})
        EXPECT_EQ(ini.readInteger(s, QString::fromLatin1(c.key), 7), c.expected) << c.key;

    EXPECT_EQ(ini.readString(s, u"spaced"_s, {}), u"padded value"_s);
    EXPECT_EQ(ini.readString(s, u"Quoted"_s, {}), u"  inner  "_s);
    EXPECT_EQ(ini.readString(s, u"Single"_s, {}), u"x"_s);
    EXPECT_EQ(ini.readString(s, u"Half"_s, {}), u"\"open"_s);
    EXPECT_EQ(ini.readString(s, u"Empty"_s, u"default"_s), QString());
    EXPECT_EQ(ini.readString(s, u"Missing"_s, u"default"_s), u"default"_s);
    EXPECT_EQ(ini.readString(u"NoSection"_s, u"Dec"_s, u"default"_s), u"default"_s);
    EXPECT_EQ(ini.readString(s, u"Dup"_s, {}), u"first"_s);

    EXPECT_TRUE(ini.readBool(s, u"BoolTwo"_s, false));
    EXPECT_FALSE(ini.readBool(s, u"BoolZero"_s, true));
    EXPECT_TRUE(ini.readBool(s, u"BoolWord"_s, true));   // not a number: the default
    EXPECT_FALSE(ini.readBool(s, u"BoolWord"_s, false));
    EXPECT_TRUE(ini.readBool(s, u"Missing"_s, true));

    EXPECT_TRUE(ini.sectionExists(u"corvanth"_s));
    EXPECT_TRUE(ini.valueExists(s, u"EMPTY"_s));
    EXPECT_FALSE(ini.valueExists(s, u"Missing"_s));
}

TEST_F(IniFileTest, ColourIsWrittenAsDollarHexAndAMalformedOneGivesTheDefault)
{
    IniFile ini(path());
    ini.writeColor(u"Corvanth"_s, u"DiscColor"_s, 0x00BAA601);
    EXPECT_TRUE(bytes().contains("DiscColor=$00BAA601\n"));
    EXPECT_EQ(ini.readColor(u"Corvanth"_s, u"DiscColor"_s, 0), 0x00BAA601u);

    struct Case
    {
        QByteArray stored;
        quint32 expected;
    };
    const Case cases[] = {
        {"$000000FF", 0x0000FFu}, {"255", 255u}, {"0xFF0000", 0xFF0000u},
        {"clRed", 0x00ABA601u},   {"", 0x00ABA601u}, {"$GG", 0x00ABA601u},
    };
    for (const Case &c : cases) {
        writeBytes("[Corvanth]\nDiscColor=" + c.stored + "\n");
        EXPECT_EQ(ini.readColor(u"Corvanth"_s, u"DiscColor"_s, 0x00ABA601), c.expected) << c.stored.constData();
    }
    EXPECT_EQ(ini.readColor(u"Corvanth"_s, u"Missing"_s, 0x00ABA601), 0x00ABA601u);
    EXPECT_EQ(ColorValue::toColor(0x00ABA601), QColor(0x01, 0xA6, 0xAB));
    EXPECT_EQ(ColorValue::fromColor(QColor(0x01, 0xA6, 0xAB)), 0x00ABA601u);
}

TEST_F(IniFileTest, DateTimesRoundTripInTheLocaleWithFourDigitYears)
{
    const QDateTime when(QDate(2031, 2, 3), QTime(16, 5, 9));
    for (const QLocale &locale : {QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::Russian)}) {
        LocaleScope scope(locale);
        IniFile ini(path());
        ASSERT_TRUE(ini.writeDateTime(u"Corvanth"_s, u"Created"_s, when));
        const QString stored = ini.readString(u"Corvanth"_s, u"Created"_s, {});
        EXPECT_TRUE(stored.contains(u"2031"_s)) << stored.toStdString();
        EXPECT_EQ(ini.readDateTime(u"Corvanth"_s, u"Created"_s, {}), when) << stored.toStdString();
    }
    {
        LocaleScope scope(QLocale(QLocale::English, QLocale::UnitedStates));
        IniFile ini(path());
        ini.writeDateTime(u"Corvanth"_s, u"Created"_s, when);
        EXPECT_TRUE(bytes().contains("Created=2/3/2031 4:05:09\xe2\x80\xafPM\n")
                    || bytes().contains("Created=2/3/2031 4:05:09 PM\n"))
            << bytes().constData();
    }
    // Written in one locale, unreadable in another: the default.
    const QDateTime fallback(QDate(2000, 1, 1), QTime(0, 0));
    {
        LocaleScope scope(QLocale(QLocale::English, QLocale::UnitedStates));
        IniFile(path()).writeDateTime(u"Corvanth"_s, u"Created"_s, when);
    }
    LocaleScope scope(QLocale(QLocale::German, QLocale::Germany));
    const IniFile ini(path());
    EXPECT_EQ(ini.readDateTime(u"Corvanth"_s, u"Created"_s, fallback), fallback);
    EXPECT_EQ(ini.readDateTime(u"Corvanth"_s, u"Missing"_s, fallback), fallback);
}

TEST_F(IniFileTest, LineBreaksCannotAddKeys)
{
    IniFile ini(path());
    ini.writeString(u"Corvanth"_s, u"App"_s, u"one\r\n[Evil]\nTheme=x"_s);
    EXPECT_FALSE(ini.sectionExists(u"Evil"_s));
    EXPECT_EQ(bytes(), QByteArray("[Corvanth]\nApp=one  [Evil] Theme=x\n"));
}

TEST_F(IniFileTest, UnwritableFolderFailsSilently)
{
    IniFile ini(dir.filePath(u"missing/folder/corvanth.ini"_s));
    EXPECT_FALSE(ini.writeInteger(u"Corvanth"_s, u"Cache"_s, 64));
    EXPECT_EQ(ini.readInteger(u"Corvanth"_s, u"Cache"_s, 128), 128);
    EXPECT_FALSE(ini.sectionExists(u"Corvanth"_s));
}

TEST_F(IniFileTest, AFullDiskKeepsTheOldFileAndFails)
{
    const QByteArray before = "[Corvanth]\nCache=64\nTheme=Carbon\n\n[DataCD]\nWidth=880\n";
    writeBytes(before);
    IniFile ini(path());
    {
        FileSizeLimit full(before.size() + 4);
        EXPECT_FALSE(ini.writeString(u"Corvanth"_s, u"LedgerineLabel"_s, QString(200, u'x')));
    }
    EXPECT_EQ(bytes(), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << "no temporary file is left behind";
    EXPECT_TRUE(ini.writeInteger(u"Corvanth"_s, u"Cache"_s, 32));
    EXPECT_EQ(ini.readString(u"DataCD"_s, u"Width"_s, {}), u"880"_s);
}

TEST_F(IniFileTest, ProgramsWritingAtOnceKeepEveryKey)
{
    constexpr int writers = 2, keys = 100;
    std::vector<pid_t> children;
    for (int w = 0; w < writers; ++w) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            IniFile ini(path());
            bool ok = true;
            for (int k = 0; k < keys; ++k)
                ok = ini.writeInteger(u"Writer%1"_s.arg(w), u"Key%1"_s.arg(k), k) && ok;
            _exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    IniFile ini(path());
    for (int w = 0; w < writers; ++w)
        EXPECT_EQ(ini.readSection(u"Writer%1"_s.arg(w)).size(), keys) << w;
}

TEST(LocaleFormat, ShortDateHasAFourDigitYearAndTimeNoZone)
{
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        EXPECT_EQ(QLocale().toString(QDate(2025, 6, 11), LocaleFormat::shortDateFormat()), u"6/11/2025"_s);
        EXPECT_FALSE(LocaleFormat::longTimeFormat().contains(u't'));
    }
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(QLocale().toString(QDate(2025, 6, 11), LocaleFormat::shortDateFormat()), u"11.06.2025"_s);
    EXPECT_EQ(QLocale().toString(QTime(9, 5, 7), LocaleFormat::longTimeFormat()), u"09:05:07"_s);
    QLocale::setDefault(QLocale::c());
}
