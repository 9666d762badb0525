#pragma once
// The readers behind readPlaylist, each over a file's decoded text and the
// folder its relative paths start from, and the bounds they share.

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

// The text of a playlist file: nullopt when it is missing, unreadable or
// larger than maxBytes. `utf8` decodes without a byte-order mark as UTF-8
// whatever the bytes are.
std::optional<QString> readText(const QString &path, qint64 maxBytes, bool utf8);
QString decodeText(const QByteArray &bytes, bool utf8);
// Lines split at CR LF, LF or CR; lines longer than kMaxLineChars become
// empty (no entry), so that the line numbering stays.
QStringList splitLines(const QString &text);
QString cutText(const QString &text);
// The path an entry that resolvePlaylistPath did not take names, for
// telling the user which file is missing; empty for an empty entry.
QString missingPath(const QString &entry, const QString &folder);

Playlist readM3u(const QString &text, const QString &folder);
Playlist readPls(const QString &text, const QString &folder);
Playlist readCue(const QString &text, const QString &folder);

} // namespace Playlists::Detail
