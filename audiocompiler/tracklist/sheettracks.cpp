#include "audiocompiler/tracklist/sheettracks.h"

#include <QFile>

#include "engine/component/sdksheets.h"

namespace SheetTracks {

namespace {


constexpr long long SectorsPerSecond = 75;

// The engine has decoded the sheet as a whole, whatever it was written in:
// the texts are UTF-8, as the image burner writes them to the disc.
QString decoded(const std::string &text)
{
    return QString::fromStdString(text);
}

Texts textsOf(const Sdk::CdTextEntry &e)
{
    return {decoded(e.title),    decoded(e.performer), decoded(e.songwriter),
            decoded(e.composer), decoded(e.arranger),  decoded(e.message)};
}

long long firstIndex(const Sdk::ParsedTrack &t)
{
    return t.indexTimes[0] >= 0 ? t.indexTimes[0] : t.indexTimes[1];
}

} // namespace

Sheet Read(const QString &cuePath)
{
    Sheet sheet;
    const auto outline = Sdk::outlineCueSheet(QFile::encodeName(cuePath).toStdString());
    if (!outline) {
        sheet.error = QString::fromStdString(outline.error().text);
        return sheet;
    }
    // A track without its file would leave a hole in the disc the sheet
    // describes.
    if (const std::string why = Sdk::unreadableFile(*outline); !why.empty()) {
        sheet.error = QString::fromStdString(why);
        return sheet;
    }
    for (const std::string &line : outline->parsed.skipped)
        sheet.skipped.append(QString::fromStdString(line));
    const std::vector<Sdk::ParsedTrack> &tracks = outline->parsed.tracks;
    sheet.disc = textsOf(outline->text.disc);
    sheet.catalog = QString::fromStdString(outline->parsed.catalog);
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const Sdk::ParsedTrack &p = tracks[i];
        // A data track has no place on an audio CD.
        if (p.mode != Sdk::TrackMode::Audio)
            continue;
        const bool firstOfFile = i == 0 || tracks[i - 1].file != p.file;
        const bool lastOfFile = i + 1 == tracks.size() || tracks[i + 1].file != p.file;
        Track t;
        t.path = QFile::decodeName(outline->paths[std::size_t(p.file)].c_str());
        if (i < outline->text.tracks.size())
            t.texts = textsOf(outline->text.tracks[i]);
        t.isrc = QString::fromStdString(p.isrc);
        if (p.gapFile >= 0)
            t.gap = TrackRow::Gap{QFile::decodeName(outline->paths[std::size_t(p.gapFile)].c_str()), p.gapStart};
        // The next track's pregap may lie at the end of this file.
        const bool gapFollows = i + 1 < tracks.size() && tracks[i + 1].gapFile == p.file;
        if (gapFollows || !(firstOfFile && lastOfFile)) {
            TrackRow::Region r;
            r.first = firstIndex(p);
            r.pregap = p.indexTimes[1] - r.first;
            if (gapFollows || !lastOfFile) {
                r.sectors = (gapFollows ? tracks[i + 1].gapStart : firstIndex(tracks[i + 1])) - p.indexTimes[1];
                if (r.sectors <= 0) {
                    sheet.error = QStringLiteral("Track %1 ends before it begins").arg(i + 1);
                    sheet.tracks.clear();
                    return sheet;
                }
            }
            t.region = r;
        }
        // The tracks of one recording follow each other as the sheet says:
        // a gap only where it asks for one.
        if (!firstOfFile || t.gap)
            t.pause = int((p.pregap + SectorsPerSecond / 2) / SectorsPerSecond);
        sheet.tracks.append(t);
    }
    return sheet;
}

} // namespace SheetTracks
