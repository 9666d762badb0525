// PLS: an INI file whose [playlist] section counts its entries and names
// FileN, TitleN and LengthN for each.
#include "common/playlist/playlistreaders.h"

#include <algorithm>

#include "common/lang/meminifile.h"

namespace Playlists::Detail {

Playlist readPls(const QString &text, const QString &folder)
{
    const MemIniFile ini(text);
    const QString section = QStringLiteral("playlist");
    // A count beyond the bound is a broken or hostile file, not a wish to
    // look up millions of keys; one that is no number counts nothing.
    const int count = std::min(ini.readString(section, QStringLiteral("NumberOfEntries"), QString()).toInt(),
                               kMaxEntries);
    // A file that really names more entries than the bound is refused
    // whole, so that none of them is lost without a word.
    if (count == kMaxEntries
        && !ini.readString(section, QStringLiteral("File") + QString::number(kMaxEntries + 1), QString()).isEmpty())
        return tooManyEntries();
    Playlist list;
    for (int i = 1; i <= count; ++i) {
        const QString n = QString::number(i);
        const QString file = ini.readString(section, QStringLiteral("File") + n, QString());
        if (file.size() > kMaxLineChars) {
            list.leftOut.append(tooLongEntry({file.left(60), file.size()}, QStringLiteral("File") + n));
            continue;
        }
        const QString path = resolvePlaylistPath(file, folder);
        // An entry whose file is not there gives nothing, its title included.
        if (path.isEmpty()) {
            if (const LeftOut gone = leftOutEntry(file, folder); !gone.path.isEmpty())
                list.leftOut.append(gone);
            continue;
        }
        PlaylistEntry entry;
        entry.path = path;
        entry.title = cutText(ini.readString(section, QStringLiteral("Title") + n, QString()));
        bool ok = false;
        const int seconds = ini.readString(section, QStringLiteral("Length") + n, QString()).toInt(&ok);
        entry.seconds = ok && seconds >= 0 ? seconds : -1;
        list.entries.append(entry);
    }
    return list;
}

} // namespace Playlists::Detail
