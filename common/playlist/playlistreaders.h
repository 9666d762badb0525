#pragma once
// The readers behind readPlaylist, each over a file's decoded text and the
// folder its relative paths start from, and the bounds they share.

#include <QHash>
#include <QString>
#include <QStringList>

#include "common/playlist/playlist.h"

namespace Playlists::Detail {

// Far beyond any playlist a person keeps, small enough that a hostile file
// cannot make a program build millions of rows.
inline constexpr qint64 kMaxPlaylistBytes = 16 * 1024 * 1024;
inline constexpr qint64 kMaxCueBytes = 1024 * 1024;
inline constexpr int kMaxEntries = 65536;
// Longer lines are no path of any file system; they are skipped.
inline constexpr int kMaxLineChars = 32768;
// Titles and performers are cut here, as tags are.
inline constexpr int kMaxTextChars = 1024;

// The text of a playlist file: nullopt, with *error saying why, when it is
// missing, no regular file, unreadable, larger than maxBytes or no text
// (NUL characters). `utf8` decodes without a byte-order mark as UTF-8
// whatever the bytes are.
std::optional<QString> readText(const QString &path, qint64 maxBytes, bool utf8, QString *error);
QString decodeText(const QByteArray &bytes, bool utf8);
// A line longer than kMaxLineChars: its first characters and its length.
struct LongLine {
    QString start;
    qsizetype length = 0;
};
// Lines split at CR LF, LF or CR; lines longer than kMaxLineChars become
// empty, so that the line numbering stays, and are noted in `tooLong` by
// their index when it is given.
QStringList splitLines(const QString &text, QHash<qsizetype, LongLine> *tooLong = nullptr);
// The entry left out for a line or value too long to be a path; `what`
// names where it stands ("line 7").
LeftOut tooLongEntry(const LongLine &line, const QString &what);
QString cutText(const QString &text);
// The path an entry that resolvePlaylistPath did not take names, for
// telling the user which file is missing; empty for an empty entry.
QString missingPath(const QString &entry, const QString &folder);
// The entry left out for an entry that resolvePlaylistPath did not take,
// with the reason when its path names something that is no regular file.
LeftOut leftOutEntry(const QString &entry, const QString &folder);

// The list refused for naming more than kMaxEntries files.
Playlist tooManyEntries();

Playlist readM3u(const QString &text, const QString &folder);
Playlist readPls(const QString &text, const QString &folder);
Playlist readCue(const QString &text, const QString &folder);

} // namespace Playlists::Detail
