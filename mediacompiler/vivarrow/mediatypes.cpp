#include "mediacompiler/vivarrow/mediatypes.h"

#include "common/lang/language.h"
#include "common/settings/asciifold.h"

namespace MediaTypes {

QString CompilationTypeOf(const QString &parameter)
{
    return parameter.isEmpty() ? QStringLiteral("DVD") : UpperCaseAscii(parameter);
}

Kind KindOf(const QString &compilationType)
{
    if (compilationType == QStringLiteral("MP3"))
        return Kind::Mp3;
    if (compilationType == QStringLiteral("DVD"))
        return Kind::Dvd;
    if (compilationType == QStringLiteral("AVCHD"))
        return Kind::Avchd;
    return Kind::Other;
}

bool OffersPlaylists(Kind kind)
{
    return kind == Kind::Mp3 || kind == Kind::Other;
}

bool LoadsDroppedPlaylist(Kind kind)
{
    return kind == Kind::Mp3;
}

bool IsPlaylistPath(const QString &path)
{
    for (const char *extension : {".pls", ".m3u", ".m3u8"})
        if (path.endsWith(QLatin1String(extension), Qt::CaseInsensitive))
            return true;
    return false;
}

const Traits &TraitsOf(Kind kind)
{
    static const Traits mp3{0, 7, 64, 4330, -1, "Corvanth - MP3"};
    static const Traits dvd{1, 2, 127, 4330, 1, "Corvanth - DVDVideo"};
    static const Traits avchd{1, 6, 127, 3247, 3, "Corvanth - BDMV"};
    switch (kind) {
    case Kind::Mp3:
        return mp3;
    case Kind::Dvd:
        return dvd;
    case Kind::Avchd:
    case Kind::Other:
        break;
    }
    return avchd;
}

QVector<Tfrm_Add::FileFilter> AddFilters(Kind kind)
{
    if (kind == Kind::Mp3)
        return Tfrm_Add::AudioFilters();
    if (kind != Kind::Dvd)
        return {};
    QVector<Tfrm_Add::FileFilter> filters{{GetLangString("v16.0", "VideoFormats", "All video formats"), {}}};
    for (const char *type : {"AVI", "MPG", "MOV", "MP4", "WMV", "MKV", "VOB"}) {
        const QString mask = QStringLiteral("*.") + QString::fromLatin1(type).toLower();
        filters.front().masks << mask;
        filters.append({QStringLiteral(" - ") + QString::fromLatin1(type), {mask}});
    }
    return filters;
}

QString TypeText(Kind kind)
{
    switch (kind) {
    case Kind::Mp3:
        return GetLangString("v3.0", "MP3Disc", "MP3 Disc");
    case Kind::Dvd:
        return GetLangString("v17.0", "VideoDVD", "Video DVD");
    case Kind::Avchd:
    case Kind::Other:
        break;
    }
    return QStringLiteral("BDMV/AVCHD");
}

} // namespace MediaTypes
