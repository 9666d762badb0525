#pragma once
// Item dates as the compilation stores them: locale text in the user's short
// date format (four-digit year) and long time format, the time left out at
// exactly midnight.
// The text is read back under the locale of the reading computer, so a list
// written under another locale may not convert; callers treat that as "no
// date".
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringView>

#include "common/itemdate/numericdateformat.h"

class ItemDateFormat
{
public:
    // Takes the formats of the default locale once, so a scan of many items
    // does not look them up per item.
    ItemDateFormat();

    QString text(const QDateTime &localTime) const;

    // Invalid QDateTime when `text` does not read as a date under the locale.
    QDateTime parse(const QString &text) const;

    // The date and time fields of `text` (blanks around it ignored) when it
    // is exactly what text() writes under this locale, without asking any
    // time zone; false for anything else, which parse() may still read.
    bool readWritten(QStringView text, QDate *date, QTime *time) const;

    // A file's last-write time (seconds since the epoch, UTC) as local time;
    // an unusable time or one before the year 2000 gives the current time,
    // as the source dates of such files are not trusted.
    static QDateTime fileTimeToLocal(qint64 secsSinceEpoch, bool valid = true);

    // text(fileTimeToLocal(secs)), remembering the last answer: the files of
    // one folder often share their time, and a scan asks once per file.
    QString fileTimeText(qint64 secsSinceEpoch);

private:
    QLocale m_locale;
    QString m_dateFormat;
    QString m_timeFormat;
    NumericDateFormat m_written;     // date and time
    NumericDateFormat m_writtenDate; // midnight: the date alone
    qint64 m_lastSecs = 0;
    QString m_lastText;
};
