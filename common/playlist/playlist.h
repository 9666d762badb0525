#pragma once
// Playlists and CUE sheets read as lists of files to add, and track lists
// written as playlists. Shared by the programs that take playlists; what a
// program does with the entries (rows, CD-Text, a folder of the compilation)
// is its own. Qt Core only; any thread, no state between calls.
//
// Reading (readPlaylist, by the file's extension, without regard to case):
//   ".pls"   INI form: [playlist] NumberOfEntries, FileN, TitleN, LengthN.
//   ".cue"   FILE entries with the TITLE and PERFORMER of their block, and
//            the disc's TITLE and PERFORMER before the first FILE. Commands
//            are the first word of a trimmed line. The sheet's tracks are
//            the engine's cue layer's to read (engine/cue/cuesheet.h).
//   other    M3U / M3U8: one path a line; an "#EXTINF:seconds,performer -
//            title" line right before a path describes it; other "#" lines
//            are directives.
// Text: a byte-order mark decides; else ".m3u8" is UTF-8, and any other
// file is UTF-8 when it is valid UTF-8, else in the locale's 8-bit encoding
// (Windows-1252 when the locale is UTF-8, which cannot be what such a file
// was written in): Sdk::decodeListText, as the engine reads cue sheets.
//
// Paths (resolvePlaylistPath): a path starting with "/" or "\" is taken as
// it stands (for a PLS or M3U without testing that it exists, so that the
// program reports what is missing); a path with a drive letter ("C:\...")
// names nothing here; anything else is relative to the playlist's folder
// ("..\" and "../" lead to its parent; "\" also works as a separator) and is
// taken when that file exists. An entry whose path is not taken is left out.
//
// Every input is bounded: the file's size, the number of entries, the length
// of a line and of a text; beyond a bound a file is refused (no entries, and
// `error` says why) or a text cut, and a line too long to be a path is an
// entry left out. A text that decodes to NUL characters (a UTF-32 file, a
// binary one) is no playlist. A file that does not exist, cannot be read or
// is no regular file gives no entries either, and `error` says why.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace Playlists {

struct PlaylistEntry {
    QString path;
    // Texts the playlist gives this entry; nullopt where it says nothing
    // (the file's own tags then stand). PLS titles are always given, an
    // empty one included.
    std::optional<QString> title;
    std::optional<QString> performer;
    int seconds = -1; // -1 when the playlist gives no length

    bool operator==(const PlaylistEntry &) const = default;
};

// An entry of an M3U or PLS that names no file to take.
struct LeftOut {
    // The path as the entry names it, from the playlist's folder when
    // relative; the start of a line too long to be a path.
    QString path;
    // Why it is left out; empty when its file is simply not there.
    QString reason;

    bool operator==(const LeftOut &) const = default;
};

struct Playlist {
    QList<PlaylistEntry> entries;
    // Entries of an M3U or PLS left out of `entries`, in their order. (An
    // absolute path is taken as an entry unchecked.)
    QList<LeftOut> leftOut;
    // Why the file gave no entries at all; empty when it was read.
    QString error;
    // CUE sheets: the disc's texts before the first FILE.
    std::optional<QString> discTitle;
    std::optional<QString> discPerformer;
};

enum class PlaylistKind { M3u, Pls, Cue };

PlaylistKind playlistKind(const QString &path);
// Whether the path names a file the readers take (".m3u", ".m3u8", ".pls", ".cue").
bool isPlaylistFile(const QString &path);

Playlist readPlaylist(const QString &path);

// What the absolute `path` is when it is no regular file to take (a folder,
// a named pipe, a device, a socket, a loop of symbolic links, a path that
// cannot be reached); empty for a regular file, for a path that names
// nothing, and for a relative path. Never opens it.
QString notAFileReason(const QString &path);

// The file a playlist's entry names (see above), or empty. `mustExist`
// tests absolute paths too (CUE sheets, whose files the sheet must have).
QString resolvePlaylistPath(const QString &entry, const QString &playlistFolder, bool mustExist = false);

// Pairs what a program made of the entries' paths with the entries: the
// n-th take() of a path gets the n-th entry of that path, null when there
// is none left. The entries must outlive the matcher.
class EntryMatcher {
public:
    explicit EntryMatcher(const QList<PlaylistEntry> &entries);
    const PlaylistEntry *take(const QString &path);

private:
    const QList<PlaylistEntry> &m_entries;
    // Per path, the indexes of the entries not taken yet, last first.
    QHash<QString, QList<qsizetype>> m_waiting;
};

// Writes entries as a PLS (".pls", without regard to case) or else an M3U
// playlist in UTF-8 with CR LF line ends, beside the file first and over it
// only when complete. Texts lose their line breaks and NULs; an entry whose
// path holds either cannot be written and is left out. False with *error set when
// the file cannot be written (an older file of the name stays as it was).
bool writePlaylist(const QString &path, const QList<PlaylistEntry> &entries, QString *error = nullptr);
// The lines writePlaylist writes.
QStringList playlistLines(PlaylistKind kind, const QList<PlaylistEntry> &entries);

} // namespace Playlists
