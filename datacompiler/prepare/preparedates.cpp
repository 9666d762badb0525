/*
 * Chooses the three times for each prepared item. Mode 1 gives every item one compilation time and
 * mode 2 gives the custom times. Any other mode parses the item's own date text, shifts it to UTC
 * fields when shiftsToUtc holds, and falls back to prepareStart.
 */
#include "datacompiler/prepare/preparedates.h"

PrepareDates::PrepareDates(PrepareDateSettings settings) : m_s(std::move(settings))
{
    m_compilation = m_s.compilation;
    // The compilation time is converted once here, so forItem returns it without converting it
    // again.
    if (m_s.dateMode == 1 && shiftsToUtc() && m_compilation.isValid())
        m_compilation = toUtcFields(m_compilation, m_s.zone);
}

QDateTime PrepareDates::toUtcFields(const QDateTime &local, const QTimeZone &zone)
{
    const QDateTime inZone(local.date(), local.time(), zone);
    if (!inZone.isValid())
        return QDateTime();
    const QDateTime utc = inZone.toUTC();
    // For example, 10:20:30 in America/New_York on 15 January becomes 15:20:30 with UTC spec. An
    // invalid local time in the zone gives an invalid result.
    return QDateTime(utc.date(), utc.time(), Qt::UTC);
}

ItemTimes PrepareDates::forItem(const QString &dateText) const
{
    switch (m_s.dateMode) {
    case 1:
        return {m_compilation, m_compilation, m_compilation};
    case 2:
        return {m_s.customCreated, m_s.customModified, m_s.customAccessed};
    default:
        break;
    }
    QDateTime date = dateText.isEmpty() ? QDateTime() : m_format.parse(dateText);
    if (date.isValid() && shiftsToUtc())
        date = toUtcFields(date, m_s.zone);
    // Empty or unparsable text, or a failed UTC shift, uses prepareStart.
    if (!date.isValid())
        date = m_s.prepareStart;
    return {date, date, date};
}
