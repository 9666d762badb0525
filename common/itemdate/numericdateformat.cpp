/*
 * Compiles a QLocale date or time format into parts and matches text against them left to right
 * without backtracking. The parts are literals, numbers of fixed or limited width, and lists of
 * month or AM/PM names. compile() walks the format, merging neighbouring literals and refusing
 * anything the reader could not match unambiguously. It then checks how many of each field were
 * seen. read() gathers the field values, and builds and validates the QDate and QTime only at the
 * end.
 */
#include "common/itemdate/numericdateformat.h"

namespace {

// Only ASCII letters are format letters; any other character outside quotes becomes literal text.
bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// QChar::isDigit counts digits of every script, not only ASCII ones.
bool hasDigit(const QString &text)
{
    for (const QChar c : text) {
        if (c.isDigit())
            return true;
    }
    return false;
}

// Names read without looking ahead: none empty, none holding a digit (it
// would blur the end of a number beside it), none the start of another.
bool distinctNames(const QStringList &names)
{
    // For example, names {"AM", "AMX"} fail, because read() takes the first name that prefixes the
    // text and could stop inside the longer one.
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names[i].isEmpty() || hasDigit(names[i]))
            return false;
        for (qsizetype j = 0; j < names.size(); ++j) {
            if (i != j && names[j].startsWith(names[i]))
                return false;
        }
    }
    return true;
}

// The digits of a field at the start of `text`: exactly `width` of them for
// 2 and 4, one or two without a leading zero for 1. Returns how many were
// taken, 0 when the text does not hold the field as QLocale writes it.
qsizetype readNumber(QStringView text, int width, int *value)
{
    // Width 1 takes up to two digits: "11/" gives 11 and "6/" gives 6, but "06" gives 0 because
    // QLocale writes no leading zero for d, M or h. Width 2 given "6/" takes one digit, which is
    // not 2, so it also gives 0.
    const qsizetype most = width == 1 ? 2 : width;
    qsizetype n = 0;
    // The cap keeps "111" under width 1 to its first two digits; the literal after it then fails,
    // so "6/111/2025" is refused.
    while (n < most && n < text.size() && isAsciiDigit(text[n]))
        ++n;
    if (n == 0 || (width > 1 && n != width) || (width == 1 && n == 2 && text[0] == QLatin1Char('0')))
        return 0;
    *value = 0;
    for (qsizetype i = 0; i < n; ++i)
        *value = *value * 10 + (text[i].unicode() - '0');
    return n;
}

} // namespace

NumericDateFormat::NumericDateFormat(const QString &format, const QLocale &locale)
{
    // compile() may have pushed parts before failing; clearing them leaves an unusable format
    // holding nothing.
    m_usable = compile(format, locale);
    if (!m_usable)
        m_parts.clear();
}

void NumericDateFormat::addLiteral(const QString &text)
{
    // Quoted text next to spaces or punctuation ends up as one literal, so read() checks it with a
    // single startsWith.
    if (!m_parts.empty() && m_parts.back().field == Field::Literal)
        m_parts.back().text += text;
    else
        m_parts.push_back(Part{Field::Literal, 0, text, {}});
}

bool NumericDateFormat::compile(const QString &format, const QLocale &locale)
{
    // read() parses ASCII digits only, so a locale writing other digits is refused here and left
    // to Qt.
    if (locale.zeroDigit() != QLatin1String("0"))
        return false;
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format[i];
        if (c == QLatin1Char('\'')) {
            // indexOf gives -1 for an unclosed quote, which also passes the test below and refuses
            // the format.
            const qsizetype close = format.indexOf(QLatin1Char('\''), i + 1);
            // An empty or escaped quote ('') is left to Qt's parser.
            if (close <= i + 1 || (close + 1 < format.size() && format[close + 1] == QLatin1Char('\'')))
                return false;
            const QString literal = format.mid(i + 1, close - i - 1);
            if (hasDigit(literal))
                return false;
            addLiteral(literal);
            i = close + 1;
        } else if (!isAsciiLetter(c)) {
            // A digit outside quotes would be literal text that could run into a neighbouring
            // number.
            if (c.isDigit())
                return false;
            addLiteral(QString(c));
            ++i;
        } else if (!addPart(format, i, locale)) {
            return false;
        }
    }

    // Indexed by Field; the Literal slot is counted too but never checked.
    int seen[int(Field::AmPm) + 1] = {};
    for (const Part &part : m_parts)
        ++seen[int(part.field)];
    // "h" counts to twelve only beside an AM/PM marker.
    const bool amPm = seen[int(Field::AmPm)] > 0;
    // QLocale writes "h" as a 24-hour hour when no AM/PM marker is present, so "dd.MM.yyyy h:mm"
    // reads h as 0 to 23.
    if (!amPm) {
        for (Part &part : m_parts) {
            if (part.field == Field::Hour12)
                part.field = Field::Hour24;
        }
        seen[int(Field::Hour24)] += seen[int(Field::Hour12)];
        seen[int(Field::Hour12)] = 0;
    }
    for (int f = int(Field::Day); f <= int(Field::AmPm); ++f) {
        if (seen[f] > 1)
            return false;
    }
    const int months = seen[int(Field::Month)] + seen[int(Field::MonthName)];
    const int hours = seen[int(Field::Hour12)] + seen[int(Field::Hour24)];
    // A date needs exactly one day, one month (number or name) and one four-digit year; a time
    // needs at most one hour.
    if (seen[int(Field::Day)] != 1 || months != 1 || seen[int(Field::Year)] != 1 || hours > 1)
        return false;
    // A time has hours and minutes; an AM/PM marker goes with "h" only.
    if ((hours == 1) != (seen[int(Field::Minute)] == 1) || (seen[int(Field::Second)] && !hours))
        return false;
    // After the conversion above, a marker requires the 12-hour "h": "H:mm AP" is refused.
    return amPm == (seen[int(Field::Hour12)] == 1);
}

bool NumericDateFormat::addPart(const QString &format, qsizetype &i, const QLocale &locale)
{
    const QChar c = format[i];
    qsizetype run = i;
    while (run < format.size() && format[run] == c)
        ++run;
    // n is the run length of the letter: "MMMM" gives 4, "d" gives 1.
    const int n = int(run - i);
    Part part;
    part.width = n;
    switch (c.unicode()) {
    case 'd': part.field = Field::Day; break;
    // Three or more M's are month names; one or two are numbers.
    case 'M': part.field = n > 2 ? Field::MonthName : Field::Month; break;
    case 'y': part.field = Field::Year; break;
    case 'h': part.field = Field::Hour12; break;
    case 'H': part.field = Field::Hour24; break;
    case 'm': part.field = Field::Minute; break;
    case 's': part.field = Field::Second; break;
    case 'a':
    case 'A': {
        // "AP", "ap", "A" and "a"; mixed case is left to Qt.
        const bool upper = c == QLatin1Char('A');
        const QChar p = upper ? QLatin1Char('P') : QLatin1Char('p');
        const QChar otherP = upper ? QLatin1Char('p') : QLatin1Char('P');
        // "AA" or "Ap" refuses the format; "AP" consumes the P as well.
        if (n != 1 || (run < format.size() && format[run] == otherP))
            return false;
        if (run < format.size() && format[run] == p)
            ++run;
        const QString token = format.mid(i, run - i);
        part.field = Field::AmPm;
        // Index 0 holds the AM text and index 1 the PM text, which is how read() decides pm.
        part.names = {locale.toString(QTime(1, 0), token), locale.toString(QTime(13, 0), token)};
        if (!distinctNames(part.names))
            return false;
        break;
    }
    default:
        return false;
    }
    if (part.field == Field::MonthName) {
        if (n > 4)
            return false;
        const QString token = format.mid(i, n);
        // The name at index 0 is January's, so read() turns the matched index into the month by
        // adding 1.
        for (int month = 1; month <= 12; ++month)
            part.names << locale.toString(QDate(2000, month, 1), token);
        if (!distinctNames(part.names))
            return false;
    } else if (part.field == Field::Year ? n != 4 : (part.field != Field::AmPm && n > 2)) {
        return false;
    }
    // Two numbers side by side could split anywhere.
    const bool number = part.names.isEmpty();
    // A number right after another number ("ddMMyyyy") is refused; a number after a literal or a
    // name list is allowed, because those end at a known place.
    if (number && !m_parts.empty() && m_parts.back().field != Field::Literal && m_parts.back().names.isEmpty())
        return false;
    m_parts.push_back(part);
    // This is past the run, and past the P of "AP" when it was consumed.
    i = run;
    return true;
}

bool NumericDateFormat::read(QStringView text, QDate *date, QTime *time) const
{
    if (!m_usable)
        return false;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    bool pm = false;
    qsizetype pos = 0;
    for (const Part &part : m_parts) {
        const QStringView rest = text.mid(pos);
        if (part.field == Field::Literal) {
            if (!rest.startsWith(part.text))
                return false;
            pos += part.text.size();
            continue;
        }
        if (!part.names.isEmpty()) {
            qsizetype which = 0;
            // distinctNames made sure no name prefixes another, so at most one name can match
            // here.
            while (which < part.names.size() && !rest.startsWith(part.names[which]))
                ++which;
            if (which == part.names.size())
                return false;
            pos += part.names[which].size();
            if (part.field == Field::AmPm)
                pm = which == 1;
            else
                month = int(which) + 1;
            continue;
        }
        int value = 0;
        const qsizetype used = readNumber(rest, part.width, &value);
        if (used == 0)
            return false;
        pos += used;
        switch (part.field) {
        case Field::Day: day = value; break;
        case Field::Month: month = value; break;
        case Field::Year: year = value; break;
        case Field::Hour12:
            if (value < 1 || value > 12)
                return false;
            // The 12-hour value maps 12 to 0 before PM adds 12: "12:04 AM" gives 0:04, "12:00 PM"
            // gives 12:00 and "3 PM" gives 15.
            hour = value % 12;
            break;
        case Field::Hour24: hour = value; break;
        case Field::Minute: minute = value; break;
        case Field::Second: second = value; break;
        default: break;
        }
    }
    // Leftover text such as "PM x" is refused, as is "0999", which passes the four-digit width but
    // is below 1000.
    if (pos != text.size() || year < 1000)
        return false;
    if (pm)
        hour += 12;
    // An impossible date such as 2/30 fails here, as do 24-hour values up to 99 such as 25. A
    // format without a time leaves 00:00:00, which is midnight.
    const QDate d(year, month, day);
    if (!d.isValid() || !QTime::isValid(hour, minute, second))
        return false;
    *date = d;
    *time = QTime(hour, minute, second);
    return true;
}
