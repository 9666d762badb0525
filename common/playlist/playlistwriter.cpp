// Track lists written as PLS or M3U playlists.
#include "common/playlist/playlist.h"

#include "engine/component/sdkfiles.h"

namespace Playlists {

namespace {

// No file is named with a line break (it would start a line of its own
// when read back) or a NUL (which no file name holds, and which makes the
// whole list no text to the readers).
bool unwritablePath(const QString &path)
{
    return path.contains(QLatin1Char('\n')) || path.contains(QLatin1Char('\r')) || path.contains(QChar(u'\0'));
}

QString oneLine(const QString &text)
{
    QString line = text;
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    line.remove(QChar(u'\0'));
    return line;
}

} // namespace

QStringList playlistLines(PlaylistKind kind, const QList<PlaylistEntry> &entries)
{
    QList<const PlaylistEntry *> writable;
    for (const PlaylistEntry &e : entries)
        if (!unwritablePath(e.path))
            writable.append(&e);
    QStringList lines;
    if (kind == PlaylistKind::Pls) {
        lines << QStringLiteral("[playlist]") << QStringLiteral("NumberOfEntries=%1").arg(writable.size());
        int i = 0;
        for (const PlaylistEntry *e : writable) {
            const QString n = QString::number(++i);
            lines << QStringLiteral("File") + n + QLatin1Char('=') + e->path
                  << QStringLiteral("Title") + n + QLatin1Char('=') + oneLine(e->title.value_or(QString()))
                  << QStringLiteral("Length") + n + QLatin1Char('=') + QString::number(e->seconds);
        }
        return lines;
    }
    lines << QStringLiteral("#EXTM3U");
    for (const PlaylistEntry *e : writable) {
        // The separator is written with an empty performer too, so the
        // title is read back as a title.
        lines << QStringLiteral("#EXTINF:%1,").arg(e->seconds) + oneLine(e->performer.value_or(QString()))
                     + QStringLiteral(" - ") + oneLine(e->title.value_or(QString()))
              << e->path;
    }
    return lines;
}

bool writePlaylist(const QString &path, const QList<PlaylistEntry> &entries, QString *error)
{
    QByteArray bytes;
    for (const QString &line : playlistLines(playlistKind(path) == PlaylistKind::Pls ? PlaylistKind::Pls
                                                                                     : PlaylistKind::M3u,
                                             entries))
        bytes += line.toUtf8() + "\r\n";
    return Sdk::writeFileWhole(path, bytes, error);
}

} // namespace Playlists
