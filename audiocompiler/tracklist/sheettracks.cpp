#include "audiocompiler/tracklist/sheettracks.h"

#include <QDir>
#include <QFile>

#include "engine/component/sdksheets.h"

namespace SheetTracks {

namespace {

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

// Where track i lies in its file, as the image burner burns it: from its
// INDEX 00 (else its INDEX 01) to the next track's first index in the same
// file, or to where the next track's pregap begins at the end of this
// file, or to the file's end. None when it is the whole file; `error` set
// when it ends before it begins.
std::optional<TrackRow::Region> regionOf(const std::vector<Sdk::ParsedTrack> &tracks, std::size_t i, QString &error)
{
    const Sdk::ParsedTrack &p = tracks[i];
    const bool firstOfFile = i == 0 || tracks[i - 1].file != p.file;
    const bool lastOfFile = i + 1 == tracks.size() || tracks[i + 1].file != p.file;
    const bool gapFollows = i + 1 < tracks.size() && tracks[i + 1].gapFile == p.file;
    // A file's own pregap before INDEX 01 (the gaps prepended) is no
    // part of the track's sound.
    const bool ownPregap = p.indexTimes[0] >= 0 || p.indexTimes[1] > 0;
    if (!gapFollows && firstOfFile && lastOfFile && !ownPregap)
        return std::nullopt;
    TrackRow::Region r;
    r.first = firstIndex(p);
    r.pregap = p.indexTimes[1] - r.first;
    if (gapFollows || !lastOfFile) {
        r.sectors = (gapFollows ? tracks[i + 1].gapStart : firstIndex(tracks[i + 1])) - p.indexTimes[1];
        if (r.sectors <= 0) {
            error = QStringLiteral("Track %1 ends before it begins").arg(i + 1);
            return std::nullopt;
        }
    }
    return r;
}

// The gaps the sheet gives track i beyond its own file: a pregap at the
// end of the file before (the gaps appended), the silence of PREGAP and
// POSTGAP (the gaps left out), and the start of the next track's audio
// file before that track's first index when no INDEX 00 there makes it
// that track's pregap: the image burner ends this track with it.
std::optional<TrackRow::Gap> gapOf(const Sdk::SheetOutline &outline, std::size_t i)
{
    const std::vector<Sdk::ParsedTrack> &tracks = outline.parsed.tracks;
    const Sdk::ParsedTrack &p = tracks[i];
    auto path = [&outline](int file) { return QFile::decodeName(outline.paths[std::size_t(file)].c_str()); };
    TrackRow::Gap g;
    if (p.gapFile >= 0) {
        g.path = path(p.gapFile);
        g.first = p.gapStart;
    }
    if (i + 1 < tracks.size()) {
        const Sdk::ParsedTrack &next = tracks[i + 1];
        if (next.file != p.file && next.gapFile < 0 && firstIndex(next) > 0 && next.mode == p.mode
            && outline.parsed.files[std::size_t(next.file)].type == Sdk::FileType::Wave) {
            g.tailPath = path(next.file);
            g.tailSectors = firstIndex(next);
        }
    }
    g.silentPregap = p.pregap;
    g.silentPostgap = p.postgap;
    if (g == TrackRow::Gap{})
        return std::nullopt;
    return g;
}

// Why the track is no track of an audio CD made of audio files: a data
// track has no place on it, and a BINARY or MOTOROLA file holds raw
// sectors, not an audio file; empty when it is one.
QString notTaken(const Sdk::ParsedTrack &p, Sdk::FileType type, const QString &path)
{
    const QString file = QDir::toNativeSeparators(path);
    if (p.mode != Sdk::TrackMode::Audio)
        return QStringLiteral("a %1 data track in %2: an audio CD holds audio only")
            .arg(QString::fromLatin1(Sdk::cueName(p.mode).data(), qsizetype(Sdk::cueName(p.mode).size())), file);
    if (type != Sdk::FileType::Wave)
        return QStringLiteral("audio as raw sectors in the %1 file %2, not an audio file")
            .arg(type == Sdk::FileType::Motorola ? QStringLiteral("MOTOROLA") : QStringLiteral("BINARY"), file);
    return {};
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
        Track t;
        t.path = QFile::decodeName(outline->paths[std::size_t(p.file)].c_str());
        if (const QString why = notTaken(p, outline->parsed.files[std::size_t(p.file)].type, t.path); !why.isEmpty()) {
            sheet.leftOut.append(QStringLiteral("Track %1 (cue sheet line %2): ").arg(i + 1).arg(p.line) + why);
            continue;
        }
        if (i < outline->text.tracks.size())
            t.texts = textsOf(outline->text.tracks[i]);
        t.isrc = QString::fromStdString(p.isrc);
        t.gap = gapOf(*outline, i);
        t.region = regionOf(tracks, i, sheet.error);
        if (!sheet.error.isEmpty()) {
            sheet.tracks.clear();
            return sheet;
        }
        sheet.tracks.append(t);
    }
    return sheet;
}

} // namespace SheetTracks
