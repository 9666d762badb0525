// Playlists and CUE sheets as the programs load them: the first byte picks
// the kind (and whether the text is read as UTF-8), the rest is the file.
// Every entry found is written and read back; what comes back must be the
// same paths.

#include <cstddef>
#include <cstdint>

#include <QDir>
#include <QTemporaryDir>

#include "common/playlist/playlist.h"
#include "common/playlist/playlistreaders.h"

using namespace Playlists;

namespace {

const QString &folder()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        // A few files for relative entries to find.
        for (const char *name : {"a.mp3", "b.wav", "c.flac"}) {
            QFile f(dir.filePath(QString::fromLatin1(name)));
            f.open(QIODevice::WriteOnly);
        }
        return dir.path();
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const QString text = Detail::decodeText(bytes, data[0] & 1);
    Playlist list;
    switch ((data[0] >> 1) % 3) {
    case 0:
        list = Detail::readM3u(text, folder());
        break;
    case 1:
        list = Detail::readPls(text, folder());
        break;
    default:
        list = Detail::readCue(text, folder());
        break;
    }
    if (list.entries.size() > Detail::kMaxEntries)
        __builtin_trap();
    for (const PlaylistEntry &e : list.entries)
        if (e.title.value_or(QString()).size() > Detail::kMaxTextChars)
            __builtin_trap();
    // What a save writes loads back as the same files (a path with a line
    // break or a NUL cannot be written and is left out; a PLS, an INI file, loses
    // blanks around its values).
    for (const bool pls : {false, true}) {
        const QString path = folder() + (pls ? QStringLiteral("/back.pls") : QStringLiteral("/back.m3u8"));
        if (!writePlaylist(path, list.entries))
            continue;
        const Playlist back = readPlaylist(path);
        qsizetype i = 0;
        for (const PlaylistEntry &e : list.entries) {
            if (e.path.contains(QLatin1Char('\n')) || e.path.contains(QLatin1Char('\r')) || e.path.contains(QChar(u'\0')))
                continue;
            if (i >= back.entries.size() || back.entries[i++].path != (pls ? e.path.trimmed() : e.path))
                __builtin_trap();
        }
    }
    return 0;
}
