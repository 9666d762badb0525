#pragma once
// Dates of items read from a disc's earlier session, as the compilation
// shows them. UDF sessions hold times in UTC, so west of UTC they are moved
// back by the whole hours of the zone's standard offset and forward an hour
// again where the zone keeps daylight-saving time on that date. East of UTC
// and for ISO sessions, which hold local times, the recorded fields stand.
#include <QDateTime>
#include <QTimeZone>

class ImportDates
{
public:
    // The rules of the system's time zone.
    ImportDates();
    // The rules of `zone`; an invalid zone has no daylight-saving rules.
    explicit ImportDates(const QTimeZone &zone);

    // Whole hours the zone lies west of UTC in standard time (negative east).
    int BiasHours() const { return m_biasHours; }

    // The local date for the recorded fields of `recorded` (their zone is
    // ignored), returned as fields marked UTC; `isoSession` keeps them as
    // they are.
    QDateTime Shift(const QDateTime &recorded, bool isoSession) const;

private:
    QTimeZone m_zone;
    int m_biasHours = 0;
};
