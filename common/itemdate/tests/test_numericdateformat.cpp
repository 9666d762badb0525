// Item dates read back without Qt's parser must read exactly as Qt reads
// them, and everything else must be left to Qt.
#include "common/itemdate/numericdateformat.h"

#include <QDateTime>
#include <QLocale>
#include <gtest/gtest.h>

#include "common/settings/localeformat.h"
#include "common/itemdate/itemdate.h"

namespace {

struct DefaultLocale
{
    // m_old is default-constructed, and so copies the current default locale, before this body
    // replaces it; the destructor puts it back.
    explicit DefaultLocale(const QLocale &locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(m_old); }
    QLocale m_old;
};

// Qt's own reading of an item date under the default locale.
QDateTime readByQt(const QString &text)
{
    // The same two steps as ItemDateFormat::parse without the direct reader, so it serves as the
    // reference answer.
    const QLocale locale;
    const QString date = LocaleFormat::shortDateFormat();
    QDateTime result = locale.toDateTime(text, date + QLatin1Char(' ') + LocaleFormat::longTimeFormat());
    if (!result.isValid())
        result = QDateTime(locale.toDate(text, date), QTime(0, 0));
    return result;
}

TEST(NumericDateFormat, ReadsItemDatesAsQtDoes)
{
    // `direct` tells whether readWritten should take the text itself rather than leave it to Qt.
    struct Row { const char *locale; bool direct; };
    const Row rows[] = {
        {"C", true},      {"en_US", true},  {"en_GB", true}, {"de_DE", true}, {"ja_JP", true},
        {"fr_CA", true},  {"bg_BG", true},  {"ko_KR", true}, {"ru_RU", true}, {"hu_HU", true},
        {"ca_ES", true},  {"ta_IN", true},  {"zh_CN", true},
        // Digits other than ASCII: Qt reads these itself.
        {"ar_EG", false}, {"fa_IR", false},
    };
    // These cover midnight (the date-only form), noon and 0:59 (the 12-hour mapping), a leap day
    // and nonzero seconds.
    const QDateTime moments[] = {
        QDateTime(QDate(2025, 6, 11), QTime(15, 4, 5)),  QDateTime(QDate(2024, 2, 29), QTime(0, 0)),
        QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)), QDateTime(QDate(2001, 1, 1), QTime(0, 0, 1)),
        QDateTime(QDate(2030, 10, 5), QTime(12, 0)),     QDateTime(QDate(2019, 5, 20), QTime(12, 30, 9)),
        QDateTime(QDate(2022, 9, 9), QTime(9, 9, 9)),    QDateTime(QDate(2023, 11, 30), QTime(0, 59)),
    };
    for (const Row &row : rows) {
        // The locale is set before ItemDateFormat is built, since its constructor takes the
        // default locale's formats.
        const DefaultLocale locale{QLocale(QString::fromLatin1(row.locale))};
        const ItemDateFormat format;
        for (const QDateTime &moment : moments) {
            const QString text = format.text(moment);
            QDate date;
            QTime time;
            // The direct reader must accept exactly the locales marked true.
            const bool direct = format.readWritten(text, &date, &time);
            EXPECT_EQ(direct, row.direct) << row.locale << " " << text.toStdString();
            const QDateTime byQt = readByQt(text);
            ASSERT_TRUE(byQt.isValid()) << row.locale << " " << text.toStdString();
            // When the direct reader succeeds, its date and time must equal Qt's.
            if (direct) {
                EXPECT_EQ(date, byQt.date()) << row.locale << " " << text.toStdString();
                EXPECT_EQ(time, byQt.time()) << row.locale << " " << text.toStdString();
            }
            // Whichever path parse() takes, its result must equal Qt's, with or without blanks
            // around the text.
            EXPECT_EQ(format.parse(text), byQt) << row.locale << " " << text.toStdString();
            EXPECT_EQ(format.parse(QStringLiteral("  ") + text + QStringLiteral(" ")), byQt) << row.locale;
        }
    }
}

TEST(NumericDateFormat, ReadsOnlyTextAsTheLocaleWritesIt)
{
    const QLocale us(QStringLiteral("en_US"));
    // The format is given explicitly, so the rows below do not depend on the machine's locale
    // settings.
    const NumericDateFormat format(QStringLiteral("M/d/yyyy h:mm:ss AP"), us);
    ASSERT_TRUE(format.usable());
    struct Row { const char *text; bool read; QTime time; };
    // The rows with true check the 12-hour mapping: 12 AM is hour 0 and 12 PM is hour 12.
    const Row rows[] = {
        {"6/11/2025 3:04:05 PM", true, QTime(15, 4, 5)},
        {"6/11/2025 12:04:05 AM", true, QTime(0, 4, 5)},
        {"6/11/2025 12:00:00 PM", true, QTime(12, 0)},
        {"6/11/2025 11:59:59 PM", true, QTime(23, 59, 59)},
        {"06/11/2025 3:04:05 PM", false, {}},  // a leading zero the locale does not write
        {"6/11/2025 03:04:05 PM", false, {}},
        {"6/11/2025  3:04:05 PM", false, {}},  // other spacing
        {"6/11/2025 3:4:05 PM", false, {}},    // minutes have two digits
        {"6/11/2025 13:04:05 PM", false, {}},
        {"6/11/2025 0:04:05 AM", false, {}},
        {"6/11/2025 3:04:05 XM", false, {}},
        {"6/11/2025 3:04:05 PM x", false, {}},
        {"6/11/2025 3:04:05", false, {}},
        {"2/30/2025 3:04:05 PM", false, {}},   // no such day
        {"6/11/999 3:04:05 PM", false, {}},
        {"6/11/20250 3:04:05 PM", false, {}},
        {"6/111/2025 3:04:05 PM", false, {}},
        {"", false, {}},
    };
    for (const Row &row : rows) {
        QDate date;
        QTime time;
        EXPECT_EQ(format.read(QString::fromLatin1(row.text), &date, &time), row.read) << row.text;
        // The fields are compared only when the text was read.
        if (row.read) {
            EXPECT_EQ(date, QDate(2025, 6, 11)) << row.text;
            EXPECT_EQ(time, row.time) << row.text;
        }
    }
}

TEST(NumericDateFormat, FormatsLeftToQt)
{
    struct Row { const char *format; const char *locale; bool usable; };
    const Row rows[] = {
        {"yyyy-MM-dd HH:mm:ss", "C", true},
        {"d MMM yyyy HH:mm:ss", "C", true},
        {"d MMMM yyyy", "de_DE", true},
        {"HH 'h' mm yyyy-MM-dd", "fr_CA", true},
        {"yyyy/M/d", "ja_JP", true},
        {"MMM d yyyy", "ja_JP", false},         // month names with digits
        {"ddd d MMM yyyy", "C", false},         // day names
        {"dd.MM.yy", "de_DE", false},           // two-digit years
        {"ddMMyyyy", "C", false},               // numbers side by side
        {"dd.MM.yyyy H:mm AP", "en_US", false}, // a 24-hour clock with AM/PM
        {"dd.MM.yyyy HH:mm:ss.zzz", "C", false},
        {"dd.MM.yyyy 'o''clock' HH:mm", "C", false},
        {"dd.MM.yyyy HH:mm Ap", "C", false},
        {"dd.MM.yyyy HH", "C", false},          // hours without minutes
        {"dd.MM.yyyy HH:mm:ss t", "C", false},
        {"dd.MM.yyyy", "ar_EG", false},
        {"HH:mm:ss", "C", false},               // a time needs its date
    };
    for (const Row &row : rows) {
        // Each format is compiled under its own locale, because month names, AM/PM texts and
        // digits come from it.
        const NumericDateFormat format(QString::fromLatin1(row.format), QLocale(QString::fromLatin1(row.locale)));
        EXPECT_EQ(format.usable(), row.usable) << row.format << " " << row.locale;
    }
}

} // namespace
