#include "audiocompiler/tracklist/tracktexts.h"

#include <algorithm>

namespace TrackTexts {

namespace {

QString TwoDigits(long long value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

QString FormatTrackTime(long long Seconds)
{
    Seconds = std::max(0LL, Seconds);
    return TwoDigits(Seconds / 60) + QLatin1Char(':') + TwoDigits(Seconds % 60);
}

QString FormatWholeMinutes(long long Seconds)
{
    return QString::number(Seconds / 60);
}

QString NumberLabel(int Position, const QString &Performer, const QString &Title)
{
    const QString label = Performer.isEmpty() ? Title : Performer + QStringLiteral(" - ") + Title;
    const QString number = TwoDigits(Position);
    return label.isEmpty() ? number : number + QStringLiteral(". ") + label;
}

QString ClipboardLine(int Position, const QString &Performer, const QString &Title, const QString &FileName)
{
    const QString what = !Performer.isEmpty() && !Title.isEmpty() ? Performer + QLatin1Char('-') + Title : FileName;
    return TwoDigits(Position) + QStringLiteral(". ") + what;
}

int DiscCapacitySeconds(int DiscRow)
{
    switch (DiscRow) {
    case 0:
        return 74 * 60;
    case 2:
        return 90 * 60;
    default:
        return 80 * 60;
    }
}

Meter Measure(long long TotalSeconds, int TrackCount, int DiscRow, const MeterTexts &texts)
{
    Meter m;
    const long long capacity = DiscCapacitySeconds(DiscRow);
    const long long room = capacity - TotalSeconds;
    if (room > 0) {
        m.fits = true;
        m.percent = int(std::clamp(TotalSeconds * 100 / capacity, 0LL, 100LL));
        m.freeText = FormatWholeMinutes(room) + QLatin1Char(' ') + texts.minAvailable;
    } else {
        m.fits = false;
        m.percent = 100;
        m.freeText = FormatWholeMinutes(-room) + QLatin1Char(' ') + texts.minRequired;
    }
    m.hint = QString::number(m.percent) + QLatin1Char('%');
    m.totalText = texts.totalTime + QLatin1Char(' ') + FormatTrackTime(TotalSeconds) + QStringLiteral(" (")
        + texts.tracks + QLatin1Char(' ') + QString::number(TrackCount) + QStringLiteral(") ");
    return m;
}

long long SecondsOf(const QString &text)
{
    bool ok = false;
    const long long value = text.trimmed().toLongLong(&ok);
    return ok && value > 0 ? value : 0;
}

} // namespace TrackTexts
