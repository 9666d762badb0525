#pragma once
// The dates the prepare walk gives each item, by the Dates setting: 0 the
// item's own date, 1 the compilation date, 2 the three custom dates.
//
// The engine records the fields it is given as UTC (with a zero offset in
// ISO 9660, Joliet and Rock Ridge, as UTC in UDF), so every date, a local
// wall-clock time of the zone, is moved to UTC by the zone's full offset at
// that moment (daylight saving and half-hour zones included, east and west
// of UTC alike), whatever the file system. An own date that cannot be read
// falls back to the moment the prepare run began. Plain value; one thread at
// a time (it remembers the last answer).
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include "common/itemdate/itemdate.h"
#include "engine/component/sdkrecords.h"

struct ItemTimes
{
    QDateTime created;
    QDateTime modified;
    QDateTime accessed;
};

struct PrepareDateSettings
{
    int dateMode = 0;            // int_Date
    QTimeZone zone = QTimeZone::systemTimeZone();
    QDateTime compilation;       // date_Compilation
    QDateTime customCreated, customModified, customAccessed;
    QDateTime prepareStart;      // fallback for unreadable own dates (a moment, in any zone)
};

class PrepareDates
{
public:
    explicit PrepareDates(PrepareDateSettings settings);

    // The times for an item whose `date` attribute is `dateText`.
    ItemTimes forItem(const QString &dateText) const;
    // The same for the attribute's UTF-8 bytes, as the engine takes them:
    // worked out once for each run of items that share their date text
    // (files added together do). Valid until the next call.
    const TFileTimes &fieldsForItemUtf8(const char *dateText);

    // `local` as UTC fields, read as a wall-clock time of `zone`.
    static QDateTime toUtcFields(const QDateTime &local, const QTimeZone &zone);
    // The same for the wall-clock fields `date` and `time`; invalid when that
    // time does not exist in `zone`.
    static QDateTime toUtcFields(QDate date, QTime time, const QTimeZone &zone);

private:
    bool shiftsToUtc() const { return m_s.zone.isValid(); }
    // A wall-clock time of the zone as UTC fields.
    QDateTime utc(const QDateTime &local) const;
    QDateTime ownDate(const QString &dateText) const;

    PrepareDateSettings m_s;
    // The dates that do not depend on the item, as written.
    QDateTime m_compilation, m_customCreated, m_customModified, m_customAccessed, m_prepareStart;
    ItemDateFormat m_format;
    // The engine's fields of the last fieldsForItemUtf8 call and its text.
    bool m_haveFields = false;
    QByteArray m_fieldsText;
    TFileTimes m_fields;
};
