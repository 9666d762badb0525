#pragma once
// The settings file layer: profile-string access to one INI file, one key
// per call, nothing cached. Every read parses the file as it is on disk now;
// every write reads it, changes that one key and writes it back (unless the
// file already holds exactly that), so programs running side by side only
// ever overwrite each other's single keys.
//
// File form (what the writer produces, byte for byte):
//   - UTF-8 without byte-order mark, lines ending in "\n";
//   - "[Section]" lines, "Key=Value" lines, nothing around the "=";
//   - a new key goes after the last key line of its section, a new section
//     at the end of the file, after one empty line when the file already has
//     text; every other line (comments, blank lines, foreign keys) is kept
//     unchanged.
// Reading: section and key names compare without regard to case (ASCII);
// blanks around names and values are ignored; a value wrapped in matching
// single or double quotes loses them; the first of duplicate keys wins.
//
// Value encodings:
//   boolean    written "1"/"0"; read as an integer, nonzero is true
//   integer    written in decimal; read as decimal or as hex after "$" or
//              "0x" (32-bit, so "$FFFFFFFF" is -1); else the default
//   date-time  the locale's short date with a four-digit year, a blank and
//              its long time without a time-zone part; read with the same
//              format of the current locale; empty/unparsable: the default
//   colour     "$" + eight upper-case hex digits ("$%8.8x" of the
//              0x00BBGGRR value); read as an integer; a value that is not a
//              number gives the default
//
// Failures (folder missing, file not writable or unreadable, disk full):
// reads give the default, writes return false and leave the file as it was
// (written beside and renamed over it only when complete). The layer shows
// nothing itself; a program tells its user through the failure handler.
// Each write holds a lock on the folder, so writers in several processes
// never lose each other's keys. The caller creates the settings folder
// first (AppFolders::ensureSettingsFolder). User-interface thread.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class IniFile
{
public:
    explicit IniFile(QString path);

    const QString &path() const { return m_path; }

    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    QStringList readSection(const QString &section) const; // key names in file order

    QString readString(const QString &section, const QString &key, const QString &defaultValue) const;
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;
    QDateTime readDateTime(const QString &section, const QString &key, const QDateTime &defaultValue) const;
    // Colour as a 0x00BBGGRR value (see common/settings/colorvalue.h).
    quint32 readColor(const QString &section, const QString &key, quint32 defaultValue) const;

    // Line breaks cannot live in a value; they are written as blanks so that
    // a value can never add lines (keys) of its own.
    bool writeString(const QString &section, const QString &key, const QString &value);
    bool writeInteger(const QString &section, const QString &key, int value);
    bool writeBool(const QString &section, const QString &key, bool value);
    bool writeDateTime(const QString &section, const QString &key, const QDateTime &value);
    bool writeColor(const QString &section, const QString &key, quint32 value);

    // Writes from beginBatch() to commitBatch() are gathered and made as one
    // read-modify-write under the lock: the file ends exactly as the single
    // writes in the same order would leave it, but is replaced (and synced)
    // once. Meanwhile the writes return true and reads see the file on
    // disk; commitBatch() tells whether the keys reached the file.
    void beginBatch();
    bool commitBatch();

    // Called after a write that did not reach its file, with the file's
    // path and the reason ("No space left on device"); one per process,
    // none at first.
    using FailureHandler = std::function<void(const QString &path, const QString &reason)>;
    static void setFailureHandler(FailureHandler handler);

    // The encodings on their own, for callers that hold a value as text.
    static bool parseInteger(const QString &text, int *value);
    static QString formatColor(quint32 value);
    static QString dateTimeFormat(); // of the current default QLocale
    static QString formatDateTime(const QDateTime &value);
    static QDateTime parseDateTime(const QString &text);

private:
    struct PendingKey
    {
        QString section, key, value;
    };
    // A write that would leave the file's bytes as they are is not made.
    bool writeKeys(const std::vector<PendingKey> &keys);
    bool failed(const QString &reason) const;

    QString m_path;
    std::optional<std::vector<PendingKey>> m_batch;
};
