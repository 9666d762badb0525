// M3U and M3U8: a path a line, described by the "#EXTINF:" line before it.
#include "common/playlist/playlistreaders.h"

namespace Playlists::Detail {

namespace {

const QLatin1String kExtInf("#EXTINF:");

struct Description {
    int seconds = -1;
    std::optional<QString> performer;
    std::optional<QString> title;
};

// "#EXTINF:" seconds "," performer " - " title, as the programs write it;
// a description without " - " is split at its first "-", and one without
// any is a title alone.
Description describe(const QString &line)
{
    Description d;
    const qsizetype comma = line.indexOf(QLatin1Char(','), kExtInf.size());
    bool ok = false;
    const qsizetype end = comma < 0 ? line.size() : comma;
    const int seconds = line.mid(kExtInf.size(), end - kExtInf.size()).trimmed().toInt(&ok);
    if (ok && seconds >= 0)
        d.seconds = seconds;
    if (comma < 0)
        return d;
    const QString text = line.mid(comma + 1);
    if (const qsizetype sep = text.indexOf(QLatin1String(" - ")); sep >= 0) {
        d.performer = cutText(text.left(sep));
        d.title = cutText(text.mid(sep + 3));
    } else if (const qsizetype dash = text.indexOf(QLatin1Char('-')); dash >= 0) {
        d.performer = cutText(text.left(dash).trimmed());
        d.title = cutText(text.mid(dash + 1).trimmed());
    } else {
        d.title = cutText(text.trimmed());
    }
    return d;
}

} // namespace

Playlist readM3u(const QString &text, const QString &folder)
{
    Playlist list;
    QHash<qsizetype, LongLine> tooLong;
    const QStringList lines = splitLines(text, &tooLong);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        const auto longLine = tooLong.constFind(i);
        const bool isEntry = longLine != tooLong.cend() ? !longLine->start.startsWith(QLatin1Char('#'))
                                                        : !line.startsWith(QLatin1Char('#')) && !line.trimmed().isEmpty();
        // The entries past the bound would be lost without a word: the
        // list is refused whole instead.
        if (isEntry && list.entries.size() + list.leftOut.size() >= kMaxEntries)
            return tooManyEntries();
        // A line the reader cannot take is an entry left out like any other,
        // unless it was a directive.
        if (longLine != tooLong.cend()) {
            if (!longLine->start.startsWith(QLatin1Char('#')))
                list.leftOut.append(tooLongEntry(*longLine, QStringLiteral("line %1").arg(i + 1)));
            continue;
        }
        if (line.startsWith(QLatin1Char('#')))
            continue;
        const QString path = resolvePlaylistPath(line, folder);
        if (path.isEmpty()) {
            if (const LeftOut gone = leftOutEntry(line, folder); !gone.path.isEmpty())
                list.leftOut.append(gone);
            continue;
        }
        PlaylistEntry entry;
        entry.path = path;
        if (i > 0 && lines[i - 1].startsWith(kExtInf)) {
            const Description d = describe(lines[i - 1]);
            entry.seconds = d.seconds;
            entry.performer = d.performer;
            entry.title = d.title;
        }
        list.entries.append(entry);
    }
    return list;
}

} // namespace Playlists::Detail
