#pragma once
// The texts and figures of the audio track list that follow from a row's
// values alone: times, number labels, the disc-length meter, the selection
// line and the clipboard list. Pure functions; any thread.
#include <QString>
#include <QStringList>

namespace TrackTexts {

// "mm:ss" with at least two digits each and no hour field (7,500 s give
// "125:00"). A negative count shows as 0.
QString FormatTrackTime(long long Seconds);
// Whole minutes of Seconds as a decimal text.
QString FormatWholeMinutes(long long Seconds);

// The number label of a row (text 0): the one-based position with at least
// two digits, then ". " and "performer - title", or the title alone when
// there is no performer; the number alone when both are empty.
QString NumberLabel(int Position, const QString &Performer, const QString &Title);

// One line of the track list put on the clipboard: the number, ". ", then
// "performer-title" when both are given, else the file name.
QString ClipboardLine(int Position, const QString &Performer, const QString &Title, const QString &FileName);

// The playing time of the CD lengths offered (74, 80 and 90 minutes) by
// the row of the length list; 80 minutes for any other row.
int DiscCapacitySeconds(int DiscRow);

// What the length meter shows for `TotalSeconds` (tracks and pauses) on
// the disc of `DiscRow`.
struct Meter
{
    bool fits = true;   // room left: the chosen colour, else red
    int percent = 0;    // gauge position, 0 .. 100
    QString hint;       // "<percent>%"
    QString freeText;   // "<minutes> min available" or "<minutes> min required"
    QString totalText;  // "Total time: mm:ss (Tracks: n) "
};
struct MeterTexts
{
    QString totalTime = QStringLiteral("Total time:");
    QString tracks = QStringLiteral("Tracks:");
    QString minAvailable = QStringLiteral("min available");
    QString minRequired = QStringLiteral("min required");
};
Meter Measure(long long TotalSeconds, int TrackCount, int DiscRow, const MeterTexts &texts);

// A pause or length as the rows keep it: a whole number of seconds; a text
// that is none (empty, or edited by hand into something else) counts 0.
long long SecondsOf(const QString &text);

} // namespace TrackTexts
