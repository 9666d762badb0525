/*
 * Writes item dates as locale text and reads them back. text() and fileTimeText() produce the
 * text. parse() tries the two NumericDateFormat readers first and Qt's locale parser only when
 * both refuse. The formats and readers are fixed by the constructor, so one object serves a whole
 * scan under one default locale.
 */
#include "common/itemdate/itemdate.h"

#include "common/settings/localeformat.h"

ItemDateFormat::ItemDateFormat()
    : m_dateFormat(LocaleFormat::shortDateFormat()), m_timeFormat(LocaleFormat::longTimeFormat()),
      m_written(m_dateFormat + QLatin1Char(' ') + m_timeFormat, m_locale), m_writtenDate(m_dateFormat, m_locale)
{
}

QString ItemDateFormat::text(const QDateTime &localTime) const
{
    const QString date = m_locale.toString(localTime.date(), m_dateFormat);
    // Exactly midnight keeps the date alone, which is the form m_writtenDate reads back.
    if (localTime.time() == QTime(0, 0))
        return date;
    return date + QLatin1Char(' ') + m_locale.toString(localTime.time(), m_timeFormat);
}

bool ItemDateFormat::readWritten(QStringView text, QDate *date, QTime *time) const
{
    const QStringView trimmed = text.trimmed();
    // The full date-and-time form is tried first; the date-only form then catches text written at
    // midnight.
    return m_written.read(trimmed, date, time) || m_writtenDate.read(trimmed, date, time);
}

QDateTime ItemDateFormat::parse(const QString &text) const
{
    QDate date;
    QTime time;
    if (readWritten(text, &date, &time)) {
        const QDateTime local(date, time);
        // A time that does not exist here (the hour skipped when daylight
        // saving begins) gets Qt's own answer.
        if (local.isValid() && local.date() == date && local.time() == time)
            return local;
    }
    const QString trimmed = text.trimmed();
    // Qt's fallback uses the same combined format; failing that, a bare date such as "6/11/2025"
    // under en_US reads as that day at 00:00.
    QDateTime result = m_locale.toDateTime(trimmed, m_dateFormat + QLatin1Char(' ') + m_timeFormat);
    if (!result.isValid()) {
        const QDate date = m_locale.toDate(trimmed, m_dateFormat);
        if (date.isValid())
            result = QDateTime(date, QTime(0, 0));
    }
    return result;
}

QDateTime ItemDateFormat::fileTimeToLocal(qint64 secsSinceEpoch, bool valid)
{
    if (!valid)
        return QDateTime::currentDateTime();
    const QDateTime local = QDateTime::fromSecsSinceEpoch(secsSinceEpoch).toLocalTime();
    // For example, seconds 0 give a time in 1970, so the current time is returned instead.
    if (!local.isValid() || local.date().year() < 2000)
        return QDateTime::currentDateTime();
    return local;
}

QString ItemDateFormat::fileTimeText(qint64 secsSinceEpoch)
{
    const QDateTime local = fileTimeToLocal(secsSinceEpoch);
    // Times before 2000 become "now", which must not be remembered.
    if (local.toSecsSinceEpoch() != secsSinceEpoch)
        return text(local);
    // The empty test covers the first call, when m_lastSecs is still 0 and nothing has been cached
    // yet.
    if (m_lastText.isEmpty() || m_lastSecs != secsSinceEpoch) {
        m_lastSecs = secsSinceEpoch;
        m_lastText = text(local);
    }
    return m_lastText;
}
