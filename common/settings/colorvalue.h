#pragma once
// Colour values as the settings file, the log and the gauge exchange them:
// 32-bit 0x00BBGGRR numbers (blue in the high byte, red in the low byte).
// Plain conversions; any thread.
#include <QColor>

namespace ColorValue {

constexpr quint32 Black = 0x000000;
constexpr quint32 Blue = 0xFF0000;
constexpr quint32 Green = 0x008000;
constexpr quint32 Red = 0x0000FF;

QColor toColor(quint32 value);
quint32 fromColor(const QColor &color);

} // namespace ColorValue
