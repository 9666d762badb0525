#include "imageburner/sheetnotes.h"

#include <QFile>

#include "common/jobpieces/burntexts.h"
#include "common/jobpieces/cdtextchanges.h"
#include "common/lang/language.h"
#include "engine/component/sdksheets.h"

namespace SheetNotes {

namespace {

// The audio the sheet puts before its first track's INDEX 01 (a hidden
// track) that falls before the disc's address 00:02:00, and what lies in
// its file before its first index, which no track holds.
QString HiddenAudioLine(const Sdk::ParsedSheet &sheet)
{
    if (sheet.tracks.empty() || sheet.tracks.front().mode != Sdk::TrackMode::Audio)
        return {};
    const Sdk::ParsedTrack &first = sheet.tracks.front();
    const bool index0 = first.indexTimes[0] >= 0;
    const long long inFile = index0 ? first.indexTimes[1] - first.indexTimes[0] : 0;
    return BurnTexts::LeftOutBeforeTrackOne(inFile, first.pregap, index0 ? first.indexTimes[0] : first.indexTimes[1]);
}

} // namespace

QStringList Lines(const QString &cuePath)
{
    const auto outline = Sdk::outlineCueSheet(QFile::encodeName(cuePath).toStdString());
    if (!outline)
        return {};
    QStringList lines;
    for (const std::string &line : outline->parsed.skipped)
        lines << QString::fromStdString(line);
    if (const QString hidden = HiddenAudioLine(outline->parsed); !hidden.isEmpty())
        lines << hidden;
    QList<CdTextChanges::Text> texts;
    auto addEntry = [&texts](const QString &where, const Sdk::CdTextEntry &e) {
        const std::pair<const std::string *, const char *> fields[] = {
            {&e.title, "title"},       {&e.performer, "performer"}, {&e.songwriter, "songwriter"},
            {&e.composer, "composer"}, {&e.arranger, "arranger"},   {&e.message, "message"}};
        for (const auto &[value, field] : fields)
            texts.append({where, QString::fromLatin1(field), QString::fromStdString(*value)});
    };
    addEntry(GetLangString("Menus", "Disc", "Disc"), outline->text.disc);
    const QString track = GetLangString("v2.3.0", "Track", "Track") + QLatin1Char(' ');
    for (std::size_t i = 0; i < outline->text.tracks.size(); ++i)
        addEntry(track + QString::number(i + 1), outline->text.tracks[i]);
    return lines + CdTextChanges::Lines(texts);
}

} // namespace SheetNotes
