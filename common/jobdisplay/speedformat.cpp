/*
 * Formats the job display's numbers as text in the current locale: whole megabytes with group
 * separators, rounding with halves to even, a speed as a multiple of 1x with its KB/s, and seconds
 * as a 24-hour clock.
 */
#include "common/jobdisplay/speedformat.h"

#include <QLocale>

#include <cfenv>
#include <cmath>

namespace SpeedFormat {

QString Megabytes(double bytes)
{
    QLocale locale;
    // Clears OmitGroupSeparator, so thousands stay grouped whatever the locale's default options.
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(qint64(std::llround(bytes / 1048576.0)));
}

int RoundEven(double value)
{
    // Switches to round-to-nearest for this call only and restores the caller's mode: 2.5 gives 2
    // and 3.5 gives 4.
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(value);
    std::fesetround(previous);
    return int(r);
}

QString SpeedText(double rateKBps, int unitKBps, const QString &kbs)
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    // "#0.#": at most one decimal, none when it is 0.
    const double multiple = std::round(rateKBps / unitKBps * 10.0) / 10.0;
    QString x = locale.toString(multiple, 'f', 1);
    // A whole multiple drops its decimal: 1024 KB/s at a unit of 150 gives 6.8, so "6.8x (1024
    // KB/s)", while 4.0 prints as "4x".
    if (std::fmod(multiple, 1.0) == 0.0)
        x = locale.toString(qint64(multiple));
    // "#": a whole number, and nothing at all for 0.
    const qint64 whole = std::llround(rateKBps);
    const QString rate = whole == 0 ? QString() : locale.toString(whole);
    return x + QStringLiteral("x (") + rate + QLatin1Char(' ') + kbs + QLatin1Char(')');
}

QString ClockText(double seconds)
{
    // Zero, negative and NaN seconds show "00:00:00". 90,061 s is 25 hours and 61 seconds, and the
    // hours wrap, giving "01:01:01".
    const qint64 ms = seconds > 0 ? std::llround(seconds * 1000.0) : 0;
    const qint64 whole = ms / 1000;
    const qint64 h = (whole / 3600) % 24;
    const qint64 m = (whole / 60) % 60;
    const qint64 s = whole % 60;
    return QStringLiteral("%1:%2:%3")
        .arg(h, 2, 10, QLatin1Char('0'))
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(s, 2, 10, QLatin1Char('0'));
}

} // namespace SpeedFormat
