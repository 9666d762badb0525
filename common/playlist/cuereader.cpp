// CUE sheets as playlists: every FILE is an entry, with the texts of its
// block; the disc's texts come before the first FILE.
#include "common/playlist/playlistreaders.h"

namespace Playlists::Detail {

namespace {

struct Command {
    QString word; // upper case
    QString rest; // trimmed
};

Command commandOf(const QString &line)
{
    const QString trimmed = line.trimmed();
    qsizetype end = 0;
    while (end < trimmed.size() && !trimmed[end].isSpace())
        ++end;
    return {trimmed.left(end).toUpper(), trimmed.mid(end).trimmed()};
}

// A quoted value runs from the first to the last double quote (a title may
// hold quotes of its own); an unquoted text is the rest of the line.
QString valueOf(const QString &rest)
{
    if (!rest.startsWith(QLatin1Char('"')))
        return rest;
    const qsizetype last = rest.lastIndexOf(QLatin1Char('"'));
    return last > 0 ? rest.mid(1, last - 1) : rest.mid(1);
}

// FILE name type: an unquoted name ends before the last word, the type.
QString fileNameOf(const QString &rest)
{
    if (rest.startsWith(QLatin1Char('"')))
        return valueOf(rest);
    qsizetype blank = rest.size() - 1;
    while (blank > 0 && !rest[blank].isSpace())
        --blank;
    return blank > 0 ? rest.left(blank).trimmed() : rest;
}

} // namespace

Playlist readCue(const QString &text, const QString &folder)
{
    Playlist list;
    PlaylistEntry *entry = nullptr; // the FILE whose block is being read
    bool fileFound = false;
    // An entry is kept only when its file was found, but its block is read
    // either way, so that its texts never go to a neighbour.
    PlaylistEntry lost;
    for (const QString &line : splitLines(text)) {
        const Command c = commandOf(line);
        if (c.word == QLatin1String("FILE")) {
            if (list.entries.size() >= kMaxEntries)
                break;
            const QString path = resolvePlaylistPath(fileNameOf(c.rest), folder, true);
            fileFound = true;
            if (path.isEmpty()) {
                lost = {};
                entry = &lost;
                continue;
            }
            list.entries.append(PlaylistEntry{path, {}, {}, -1});
            entry = &list.entries.last();
        } else if (c.word == QLatin1String("TITLE") || c.word == QLatin1String("PERFORMER")) {
            const QString value = cutText(valueOf(c.rest));
            const bool title = c.word == QLatin1String("TITLE");
            if (!fileFound) {
                (title ? list.discTitle : list.discPerformer) = value;
                continue;
            }
            if (!entry)
                continue;
            // The block's last text is the entry's, whichever track gave it.
            (title ? entry->title : entry->performer) = value;
        }
    }
    return list;
}

} // namespace Playlists::Detail
