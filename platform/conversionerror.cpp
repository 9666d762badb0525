#include "platform/conversionerror.h"

#include <climits>

ConversionError::ConversionError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

bool TryStrToInt(const QString &text, int *value)
{
    QStringView digits = QStringView(text).trimmed();
    bool negative = false;
    if (digits.startsWith(QLatin1Char('-')) || digits.startsWith(QLatin1Char('+'))) {
        negative = digits.startsWith(QLatin1Char('-'));
        digits = digits.mid(1);
    }
    int base = 10;
    if (digits.startsWith(QLatin1Char('$'))) {
        base = 16;
        digits = digits.mid(1);
    } else if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        digits = digits.mid(2);
    }
    // Only digits may follow; the number parsers below would accept another sign.
    if (digits.isEmpty() || !digits.front().isLetterOrNumber())
        return false;
    bool ok = false;
    qint64 result = 0;
    if (base == 16) {
        const quint64 u = digits.toULongLong(&ok, 16);
        if (!ok || u > 0xFFFFFFFFull)
            return false;
        result = qint32(quint32(u)); // hex covers all 32 bits: "$FFFFFFFF" is -1
    } else {
        result = digits.toLongLong(&ok, 10);
        if (!ok || result > qint64(INT_MAX) + (negative ? 1 : 0))
            return false;
    }
    if (value)
        *value = int(negative ? -result : result);
    return true;
}

int StrToInt(const QString &text)
{
    int value = 0;
    if (!TryStrToInt(text, &value))
        throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}
