#pragma once
// What a disc's CD-Text will hold of the texts the user typed or a cue
// sheet gives. CD-Text is
// written in ISO 8859-1 (engine/cd/cdtextpacks.h): a letter of Latin
// Extended-A becomes its base letter, any other character outside it "?".
// The burn's log names every text that changes, before anything is written.
// Plain functions, any thread.
#include <QList>
#include <QString>
#include <QStringList>

namespace CdTextChanges {

// The text as the disc will show it.
QString AsWritten(const QString &text);

struct Text
{
    QString where; // "Disc", "Track 2"
    QString field; // "title", "performer", ...
    QString value;
};

// One line for each text that the disc holds otherwise, saying how.
QStringList Lines(const QList<Text> &texts);

} // namespace CdTextChanges
