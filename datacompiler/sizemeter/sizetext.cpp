#include "datacompiler/sizemeter/sizetext.h"

#include <QLocale>

#include <cmath>

namespace {

QLocale numberLocale(bool groups)
{
    QLocale locale;
    locale.setNumberOptions(groups ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
    return locale;
}

QString dropTrailingZeros(QString text, const QLocale &locale)
{
    const QString point = locale.decimalPoint();
    if (!text.contains(point))
        return text;
    while (text.endsWith(locale.zeroDigit()))
        text.chop(locale.zeroDigit().size());
    if (text.endsWith(point))
        text.chop(point.size());
    return text;
}

} // namespace

namespace SizeText {

QString grouped(double value)
{
    return numberLocale(true).toString(std::round(value), 'f', 0);
}

QString groupedUpTo2(double value)
{
    const QLocale locale = numberLocale(true);
    return dropTrailingZeros(locale.toString(value, 'f', 2), locale);
}

QString upTo1(double value)
{
    const QLocale locale = numberLocale(false);
    return dropTrailingZeros(locale.toString(value, 'f', 1), locale);
}

QString fixed2(double value)
{
    return numberLocale(false).toString(value, 'f', 2);
}

QString groupedFixed2(double value)
{
    return numberLocale(true).toString(value, 'f', 2);
}

QString propertiesSize(qint64 bytes, const Units &units)
{
    const double s = double(bytes);
    QString head;
    if (bytes < 1024)
        head = grouped(s) + QLatin1Char(' ') + units.bytes;
    else if (bytes < 1048576)
        head = grouped(s / 1024) + QLatin1Char(' ') + units.kb;
    else if (bytes < 1073741824)
        head = groupedUpTo2(s / 1024 / 1024) + QLatin1Char(' ') + units.mb;
    else
        head = groupedUpTo2(s / 1024 / 1024 / 1024) + QLatin1Char(' ') + units.gb;
    return head + QStringLiteral(" (") + grouped(s) + QLatin1Char(' ') + units.bytes + QLatin1Char(')');
}

} // namespace SizeText
