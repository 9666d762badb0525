#pragma once
// Reads back, without Qt's general date parser, the dates the compilation
// writes: a QLocale date or time format made only of numeric fields (d, dd,
// M, MM, yyyy, h, hh, H, HH, m, mm, s, ss), names of months (MMM, MMMM), an
// AM/PM marker (AP, ap, A, a) and literal text, matched against text exactly
// as QLocale::toString writes it with that format. Qt's parser takes about ten microseconds and
// several time-zone look-ups an item, which a compilation of a hundred
// thousand files feels.
//
// A format with anything else (names of days, two-digit years,
// milliseconds, time zones, adjacent numbers, a locale whose digits are not
// ASCII) is not usable, and text the locale would not have written this way
// (leading zeros where there are none, other spacing) is not read: the caller
// then asks QLocale, so what reads here reads the same there.
// Plain value; any thread.
#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTime>

#include <vector>

class NumericDateFormat
{
public:
    // Reads nothing.
    NumericDateFormat() = default;
    NumericDateFormat(const QString &format, const QLocale &locale);

    bool usable() const { return m_usable; }

    // The fields of `text` when it is what QLocale::toString gives for them
    // with this format; `time` is midnight for a format without a time. False
    // for any other text, an impossible date or time, or years before 1000.
    bool read(QStringView text, QDate *date, QTime *time) const;

private:
    enum class Field { Literal, Day, Month, MonthName, Year, Hour24, Hour12, Minute, Second, AmPm };
    struct Part
    {
        Field field = Field::Literal;
        int width = 0;     // 1 (no leading zero), 2 or 4 digits
        QString text;      // the literal
        QStringList names; // month names from January, or the AM and PM texts
    };

    bool compile(const QString &format, const QLocale &locale);
    bool addPart(const QString &format, qsizetype &i, const QLocale &locale);
    void addLiteral(const QString &text);

    std::vector<Part> m_parts;
    bool m_usable = false;
};
