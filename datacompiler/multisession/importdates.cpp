#include "datacompiler/multisession/importdates.h"

ImportDates::ImportDates()
    : ImportDates(QTimeZone::systemTimeZone())
{
}

ImportDates::ImportDates(const QTimeZone &zone)
    : m_zone(zone)
{
    if (m_zone.isValid()) {
        // Minutes west of UTC, cut to whole hours towards zero.
        const int biasMinutes = -m_zone.standardTimeOffset(QDateTime::currentDateTimeUtc()) / 60;
        m_biasHours = biasMinutes / 60;
    }
}

QDateTime ImportDates::Shift(const QDateTime &recorded, bool isoSession) const
{
    // Fields kept in UTC so that no local gap or fold moves them.
    QDateTime date(recorded.date(), recorded.time(), Qt::UTC);
    if (isoSession || m_biasHours <= 0 || !date.isValid())
        return date;
    date = date.addSecs(-qint64(m_biasHours) * 3600);
    // Without rules for the zone there is no daylight-saving hour to add.
    if (m_zone.isValid() && m_zone.hasDaylightTime()
        && m_zone.isDaylightTime(QDateTime(date.date(), date.time(), m_zone)))
        date = date.addSecs(3600);
    return date;
}
