#pragma once
// The write-speed list of a drive with a disc: the maximum, then every
// distinct speed the engine settles on when asked for one step less each
// time. Plain function, so the list can be checked without a drive.
#include <QString>
#include <QStringList>

#include <functional>

struct SpeedSteps
{
    QStringList Entries;  // fastest first; at least the maximum's own text
    int Unit = 0;         // KB/s of one step; 0 when the list could not step
};

// The whole number of an entry such as "16x"; false for anything else
// ("2.4x", "0x" gives 0 and true, "", "x", "-4x", "16").
bool SpeedEntryNumber(const QString &entry, int &number);

// `max` is the drive's maximum in KB/s and `maxText` the engine's text for
// it; `settle(speed)` asks the engine for `speed` and returns its text for
// the speed it settled on. A text the list cannot step from (not a whole
// number followed by one unit character, or not above 0) leaves the
// maximum alone in the list.
SpeedSteps StepSpeeds(int max, const QString &maxText, const std::function<QString(int speed)> &settle);
