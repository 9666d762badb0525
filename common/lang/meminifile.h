#pragma once
// An INI text parsed in memory, as language and style files are read:
// lines are trimmed; empty lines and lines starting with ";" are skipped;
// "[name]" opens a section; any other line with "=" is a key (blanks around
// the first "=" ignored) whose value is the rest of the line (it may hold
// further "=" signs). Section and key names compare without regard to case;
// the first of duplicate keys wins, repeated sections add to the first.
// Lines before the first section and lines without "=" are ignored.
// Immutable after construction; any thread.
#include <QHash>
#include <QString>
#include <QStringList>

class MemIniFile
{
public:
    explicit MemIniFile(const QString &text);

    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    QString readString(const QString &section, const QString &key, const QString &defaultValue) const;
    QStringList sections() const; // original spelling, file order

private:
    struct Section
    {
        QString name;
        QHash<QString, QString> values; // folded key -> value
    };
    QList<Section> m_sections;
    QHash<QString, qsizetype> m_index; // folded section name -> m_sections index

    const Section *find(const QString &section) const;
};
