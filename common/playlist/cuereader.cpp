// CUE sheets as playlists: every FILE is an entry, with the texts and
// tracks of its block; the disc's texts come before the first FILE.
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

// "mm:ss:ff" in frames; -1 when it is not a time a CD can hold.
qint64 framesOf(const QString &time)
{
    const QStringList parts = time.split(QLatin1Char(':'));
    if (parts.size() != 3)
        return -1;
    bool ok[3] = {};
    const int m = parts[0].toInt(&ok[0]), s = parts[1].toInt(&ok[1]), f = parts[2].toInt(&ok[2]);
    if (!ok[0] || !ok[1] || !ok[2] || m < 0 || m > 99 || s < 0 || s > 59 || f < 0 || f > 74)
        return -1;
    return (qint64(m) * 60 + s) * 75 + f;
}

void takeIndex(CueTrack &track, const QString &rest)
{
    const QStringList words = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() != 2)
        return;
    const qint64 frames = framesOf(words[1]);
    if (frames < 0)
        return;
    bool ok = false;
    const int number = words[0].toInt(&ok);
    if (ok && number == 0)
        track.pregap = frames;
    else if (ok && number == 1)
        track.start = frames;
}

} // namespace

Playlist readCue(const QString &text, const QString &folder)
{
    Playlist list;
    PlaylistEntry *entry = nullptr; // the FILE whose block is being read
    CueTrack *track = nullptr;      // the TRACK of that block, if any yet
    bool fileFound = false;
    int tracks = 0;
    // An entry is kept only when its file was found, but its block is read
    // either way, so that its texts never go to a neighbour.
    PlaylistEntry lost;
    for (const QString &line : splitLines(text)) {
        const Command c = commandOf(line);
        if (c.word == QLatin1String("FILE")) {
            if (list.entries.size() >= kMaxEntries)
                break;
            track = nullptr;
            const QString path = resolvePlaylistPath(fileNameOf(c.rest), folder, true);
            fileFound = true;
            if (path.isEmpty()) {
                lost = {};
                entry = &lost;
                continue;
            }
            list.entries.append(PlaylistEntry{path, {}, {}, -1, {}});
            entry = &list.entries.last();
        } else if (c.word == QLatin1String("TRACK") && entry) {
            if (++tracks > kMaxCueTracks)
                break;
            const QStringList words = c.rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            CueTrack t;
            t.number = words.value(0).toInt();
            t.mode = words.value(1).left(16);
            entry->tracks.append(t);
            track = &entry->tracks.last();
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
            if (track)
                (title ? track->title : track->performer) = value;
        } else if (c.word == QLatin1String("SONGWRITER") && track) {
            track->songwriter = cutText(valueOf(c.rest));
        } else if (c.word == QLatin1String("ISRC") && track) {
            track->isrc = valueOf(c.rest).left(12);
        } else if (c.word == QLatin1String("INDEX") && track) {
            takeIndex(*track, c.rest);
        }
    }
    return list;
}

} // namespace Playlists::Detail
