#pragma once
// The numbers of the job display as text, in the current locale. Pure
// functions; any thread.
#include <QString>

namespace SpeedFormat {

// Bytes a job writes before the speed measurement starts.
inline constexpr double MeasureMark = 10000000.0;

// Whole megabytes (bytes / 1,048,576) with thousands separators: "#,0".
QString Megabytes(double bytes);

// Rounds to the nearest whole number, halves to the even neighbour.
int RoundEven(double value);

// "<multiple of 1x, one optional decimal>x (<KB/s> <kbs>)" for a rate in KB
// per second and the KB/s of 1x.
QString SpeedText(double rateKBps, int unitKBps, const QString &kbs);

// Seconds as "hh:mm:ss" of a clock: hours wrap after 24.
QString ClockText(double seconds);

} // namespace SpeedFormat
