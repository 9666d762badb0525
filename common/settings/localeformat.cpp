#include "common/settings/localeformat.h"

#include <QLocale>

namespace {

// Qt formats quote literal text in single quotes; only unquoted pattern
// letters are touched.
QString rewrite(const QString &format, QChar letter, const QString &replacement)
{
    QString out;
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format[i];
        if (c == QLatin1Char('\'')) {
            const qsizetype close = format.indexOf(QLatin1Char('\''), i + 1);
            const qsizetype stop = close < 0 ? format.size() : close + 1;
            out += format.mid(i, stop - i);
            i = stop;
            continue;
        }
        qsizetype run = i;
        while (run < format.size() && format[run] == c)
            ++run;
        out += c == letter ? replacement : format.mid(i, run - i);
        i = run;
    }
    return out.simplified();
}

} // namespace

namespace LocaleFormat {

QString shortDateFormat()
{
    return rewrite(QLocale().dateFormat(QLocale::ShortFormat), QLatin1Char('y'), QStringLiteral("yyyy"));
}

QString longTimeFormat()
{
    return rewrite(QLocale().timeFormat(QLocale::LongFormat), QLatin1Char('t'), QString());
}

} // namespace LocaleFormat
