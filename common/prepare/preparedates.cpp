/*
 * Works out the created, modified and accessed times the prepare walk hands the engine for each
 * item. The constructor converts the fixed compilation, custom and start dates to UTC fields once;
 * forItem then chooses by dateMode and reads the item's own date text only in modes other than 1
 * and 2. fieldsForItemUtf8 wraps forItem and keeps the engine's record for the last text, so a
 * caller must use the returned reference before calling again.
 */
#include "common/prepare/preparedates.h"

#include "engine/component/tfoxburnersdk.h"

PrepareDates::PrepareDates(PrepareDateSettings settings) : m_s(std::move(settings))
{
    m_compilation = utc(m_s.compilation);
    m_customCreated = utc(m_s.customCreated);
    m_customModified = utc(m_s.customModified);
    m_customAccessed = utc(m_s.customAccessed);
    // A moment already: its zone says where it was taken.
    m_prepareStart = m_s.prepareStart.isValid() ? m_s.prepareStart.toUTC() : m_s.prepareStart;
}

// Returns local unchanged when it is invalid, when no valid zone is set, or when its fields are
// not a time of the zone.
QDateTime PrepareDates::utc(const QDateTime &local) const
{
    if (!local.isValid() || !shiftsToUtc())
        return local;
    const QDateTime fields = toUtcFields(local, m_s.zone);
    return fields.isValid() ? fields : local;
}

QDateTime PrepareDates::toUtcFields(const QDateTime &local, const QTimeZone &zone)
{
    // Only the date and time fields are kept; local's own zone or offset is dropped and replaced
    // by zone.
    const QDateTime inZone(local.date(), local.time(), zone);
    if (!inZone.isValid())
        return QDateTime();
    const QDateTime utc = inZone.toUTC();
    // Rebuilding as Qt::UTC keeps the shifted fields and marks them UTC.
    return QDateTime(utc.date(), utc.time(), Qt::UTC);
}

QDateTime PrepareDates::toUtcFields(QDate date, QTime time, const QTimeZone &zone)
{
    const QDateTime inZone(date, time, zone);
    // When Qt adjusts fields that do not exist in the zone, for example a wall-clock time skipped
    // when daylight saving begins, the result no longer equals date and time, and it is refused.
    if (!inZone.isValid() || inZone.date() != date || inZone.time() != time)
        return QDateTime();
    const QDateTime utc = inZone.toUTC();
    return QDateTime(utc.date(), utc.time(), Qt::UTC);
}

ItemTimes PrepareDates::forItem(const QString &dateText) const
{
    switch (m_s.dateMode) {
    case 1:
        return {m_compilation, m_compilation, m_compilation};
    case 2:
        return {m_customCreated, m_customModified, m_customAccessed};
    default:
        break;
    }
    const QDateTime own = ownDate(dateText);
    return {own, own, own};
}

const TFileTimes &PrepareDates::fieldsForItemUtf8(const char *dateText)
{
    // Only the own dates depend on the text.
    const bool ownDates = m_s.dateMode != 1 && m_s.dateMode != 2;
    // In modes 1 and 2 the answer does not depend on the text, so any stored answer serves.
    if (m_haveFields && (!ownDates || m_fieldsText == dateText))
        return m_fields;
    const ItemTimes times = forItem(QString::fromUtf8(dateText));
    m_fields = TFoxBurnerSDK::TimesOf(times.created, times.modified, times.accessed);
    // The bytes are stored as a copy of the text for the next comparison.
    m_fieldsText = dateText;
    m_haveFields = true;
    return m_fields;
}

QDateTime PrepareDates::ownDate(const QString &dateText) const
{
    // An empty date text falls back to the moment the prepare run began.
    if (dateText.isEmpty())
        return m_prepareStart;
    QDateTime date;
    QDate day;
    QTime time;
    // The text as this locale writes it goes straight to the zone, without
    // Qt's parser or a local time on the way.
    if (shiftsToUtc() && m_format.readWritten(dateText, &day, &time))
        date = toUtcFields(day, time, m_s.zone);
    // The general parse is the second try, and its result is shifted only when a zone is set.
    if (!date.isValid()) {
        date = m_format.parse(dateText);
        if (date.isValid() && shiftsToUtc())
            date = toUtcFields(date, m_s.zone);
    }
    // Text that neither parse can read also falls back to the prepare start.
    if (!date.isValid())
        date = m_prepareStart;
    return date;
}
