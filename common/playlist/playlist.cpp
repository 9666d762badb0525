// Which reader a playlist takes, the paths of its entries, and the pairing
// of entries with what a program made of them.
#include "common/playlist/playlist.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

#include "common/playlist/playlistreaders.h"
#include "engine/component/sdkfiles.h"

namespace Playlists {

namespace {

// Only an ASCII letter followed by a colon counts, so "C:\music\a.mp3" matches, while "é:x" or a
// one-character entry does not.
bool hasDriveLetter(const QString &entry)
{
    return entry.size() >= 2 && entry[1] == QLatin1Char(':') && entry[0].isLetter() && entry[0].unicode() < 128;
}

bool isFile(const QString &path)
{
    return QFileInfo(path).isFile();
}

} // namespace

// Any extension other than pls or cue, compared in lower case, goes to the M3U reader, and so does
// a file with no extension at all.
PlaylistKind playlistKind(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("pls"))
        return PlaylistKind::Pls;
    if (suffix == QLatin1String("cue"))
        return PlaylistKind::Cue;
    return PlaylistKind::M3u;
}

bool isPlaylistFile(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("m3u") || suffix == QLatin1String("m3u8") || suffix == QLatin1String("pls")
           || suffix == QLatin1String("cue");
}

// Relative entries resolve from the playlist's absolute folder. CUE sheets get the smaller byte
// bound, and only ".m3u8" forces UTF-8 when there is no byte-order mark. A failed read returns a
// playlist with no entries that carries only the error.
Playlist readPlaylist(const QString &path)
{
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    const PlaylistKind kind = playlistKind(path);
    const bool utf8 = info.suffix().toLower() == QLatin1String("m3u8");
    Playlist refused;
    const auto text = Detail::readText(path, kind == PlaylistKind::Cue ? Detail::kMaxCueBytes
                                                                       : Detail::kMaxPlaylistBytes, utf8, &refused.error);
    if (!text)
        return refused;
    switch (kind) {
    case PlaylistKind::Pls:
        return Detail::readPls(*text, folder);
    case PlaylistKind::Cue:
        return Detail::readCue(*text, folder);
    case PlaylistKind::M3u:
        break;
    }
    return Detail::readM3u(*text, folder);
}

// Uses stat, which follows symbolic links and does not open the file, so a pipe or a device is
// classified without waiting on it. A missing path, or one with a component that is no folder
// (ENOENT, ENOTDIR), names nothing and gives an empty reason.
QString notAFileReason(const QString &path)
{
    if (!path.startsWith(QLatin1Char('/')))
        return {};
    struct stat status{};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return {};
        if (error == ELOOP)
            return QStringLiteral("its symbolic links lead round in a loop");
        return QStringLiteral("it cannot be reached: ") + QString::fromLocal8Bit(std::strerror(error));
    }
    if (S_ISREG(status.st_mode))
        return {};
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("it is a folder, not a file");
    if (S_ISFIFO(status.st_mode))
        return QStringLiteral("it is a named pipe, not a regular file");
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        return QStringLiteral("it is a device, not a regular file");
    if (S_ISSOCK(status.st_mode))
        return QStringLiteral("it is a socket, not a regular file");
    return QStringLiteral("it is not a regular file");
}

// Empty, blank and over-long entries give an empty result. Absolute paths, starting with either
// slash, are returned unchanged and are tested only when mustExist is set. Relative ones go
// through Sdk::listedFile, and its result is passed through QDir::cleanPath.
QString resolvePlaylistPath(const QString &entry, const QString &playlistFolder, bool mustExist)
{
    if (entry.trimmed().isEmpty() || entry.size() > Detail::kMaxLineChars)
        return {};
    if (entry.startsWith(QLatin1Char('/')) || entry.startsWith(QLatin1Char('\\')))
        return !mustExist || isFile(entry) ? entry : QString();
    // A path of another system's drive: nothing here is named that way.
    if (hasDriveLetter(entry))
        return {};
    // Playlists written on Windows separate folders with backslashes.
    const QString found = Sdk::listedFile(playlistFolder, entry);
    return found.isEmpty() ? QString() : QDir::cleanPath(found);
}

LeftOut Detail::leftOutEntry(const QString &entry, const QString &folder)
{
    const QString gone = missingPath(entry, folder);
    return {gone, notAFileReason(gone)};
}

// Backslashes become slashes here so the message names the file. For example, "..\x.mp3" in folder
// /m/l gives /m/x.mp3. Absolute, drive-letter and "://" entries are returned as written.
QString Detail::missingPath(const QString &entry, const QString &folder)
{
    const QString trimmed = entry.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > Detail::kMaxLineChars)
        return {};
    // Another system's path, or an address: named as the playlist writes it.
    if (trimmed.startsWith(QLatin1Char('/')) || trimmed.startsWith(QLatin1Char('\\')) || hasDriveLetter(trimmed)
        || trimmed.contains(QLatin1String("://")))
        return trimmed;
    QString slashed = trimmed;
    slashed.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(folder + QLatin1Char('/') + slashed);
}

// Indexes are appended in reverse, so each path's list ends with its earliest entry, and take()
// pops from the end to hand out a repeated path in playlist order. For paths A, B, A the list for
// A is [2, 0]: the first take(A) gives entry 0, the second gives entry 2, the third gives null.
EntryMatcher::EntryMatcher(const QList<PlaylistEntry> &entries) : m_entries(entries)
{
    for (qsizetype i = entries.size() - 1; i >= 0; --i)
        m_waiting[entries[i].path].append(i);
}

const PlaylistEntry *EntryMatcher::take(const QString &path)
{
    const auto it = m_waiting.find(path);
    if (it == m_waiting.end() || it->isEmpty())
        return nullptr;
    return &m_entries[it->takeLast()];
}

} // namespace Playlists
