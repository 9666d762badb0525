#pragma once
// Dates of items read from a disc's earlier session, as the compilation
// shows them. The engine reads every session's times as UTC (UDF records
// UTC, ISO 9660 its offset from it), so they are moved to the local time of
// the zone by its full offset at that moment (daylight saving and half-hour
// zones included, east and west of UTC alike): the inverse of what the
// prepare walk does when it writes them.
#include <QDateTime>
#include <QTimeZone>

class ImportDates
{
public:
    // The rules of the system's time zone.
    ImportDates();
    // The rules of `zone`; an invalid zone keeps the recorded fields.
    explicit ImportDates(const QTimeZone &zone);

    // The local date for the recorded fields of `recorded` (their zone is
    // ignored), returned as fields marked UTC.
    QDateTime Shift(const QDateTime &recorded) const;

private:
    QTimeZone m_zone;
};
