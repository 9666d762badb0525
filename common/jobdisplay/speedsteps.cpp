/*
 * Builds the write-speed list by stepping down from the drive's maximum one 1x unit at a time.
 * Each speed is passed to settle, and a text is kept only when it differs from the one before it.
 */
#include "common/jobdisplay/speedsteps.h"

#include <cmath>

bool SpeedEntryNumber(const QString &entry, int &number)
{
    number = 0;
    // The last character must be a non-digit unit, so "16" is rejected.
    if (entry.size() < 2 || entry.back().isDigit())
        return false;
    const QString digits = entry.left(entry.size() - 1);
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    bool ok = false;
    number = digits.toInt(&ok);
    return ok;
}

SpeedSteps StepSpeeds(int max, const QString &maxText, const std::function<QString(int speed)> &settle)
{
    SpeedSteps steps;
    steps.Entries << maxText;
    int n = 0;
    if (!SpeedEntryNumber(maxText, n) || n <= 0 || max <= 0)
        return steps;
    // Rounds the unit up: a maximum of 11080 with "8x" gives 1385. The speeds asked for are then
    // 9695, 8310 and so on down to 1385.
    steps.Unit = int(std::ceil(double(max) / n));
    // Each round lowers the speed by at least 1 KB/s, so the loop ends.
    int speed = max;
    while (steps.Unit < speed) {
        speed -= steps.Unit;
        const QString text = settle(speed);
        // Only repeats of the text just before are dropped.
        if (text != steps.Entries.last())
            steps.Entries << text;
    }
    return steps;
}
