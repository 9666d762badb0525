#include "datacompiler/multisession/importdates.h"

ImportDates::ImportDates()
    : ImportDates(QTimeZone::systemTimeZone())
{
}

ImportDates::ImportDates(const QTimeZone &zone)
    : m_zone(zone)
{
}

QDateTime ImportDates::Shift(const QDateTime &recorded) const
{
    // Fields kept in UTC so that no local gap or fold moves them.
    const QDateTime date(recorded.date(), recorded.time(), Qt::UTC);
    if (!m_zone.isValid() || !date.isValid())
        return date;
    const QDateTime local = date.toTimeZone(m_zone);
    return QDateTime(local.date(), local.time(), Qt::UTC);
}
