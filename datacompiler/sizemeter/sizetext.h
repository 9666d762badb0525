#pragma once
// Number and size texts of the compilation views, in the default locale's
// digits and separators (thousands separators are always shown).
#include <QString>

namespace SizeText {

// Whole number with thousands separators, rounded ("#,0").
QString grouped(double value);
// Thousands separators and up to two decimals, trailing zeros dropped ("#,0.##").
QString groupedUpTo2(double value);
// Up to one decimal, no separators ("0.#").
QString upTo1(double value);
// Exactly two decimals, no separators ("#.#0", used for values of 1 and more).
QString fixed2(double value);
// Thousands separators and exactly two decimals ("#,0.#0").
QString groupedFixed2(double value);

struct Units
{
    QString bytes = QStringLiteral("bytes");
    QString kb = QStringLiteral("KB");
    QString mb = QStringLiteral("MB");
    QString gb = QStringLiteral("GB");
};

// The size of one item as the properties dialog shows it, e.g.
// "1.5 MB (1,572,864 bytes)".
QString propertiesSize(qint64 bytes, const Units &units);

} // namespace SizeText
