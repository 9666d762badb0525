#pragma once
// Section and key names of the settings, language and style files compare
// with only A to Z taken alike; every other letter must match exactly, as
// the files' original readers did.
#include <QString>
#include <QStringView>

inline QString foldAscii(QStringView name)
{
    QString out = name.toString();
    for (QChar &c : out) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    }
    return out;
}

// Upper-cases the ASCII letters a to z only; every other character stays
// (the command lines' flags and compilation types).
inline QString UpperCaseAscii(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - ('a' - 'A'));
    }
    return result;
}
