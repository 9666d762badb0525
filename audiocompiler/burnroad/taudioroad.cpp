/*
 * Builds the engine's audio project from the track list for each copy, after checking the medium,
 * and writes the log's header lines on what the write method and CD-Text put on the disc.
 * PreBurnCheck allows a copy only on a blank CD, or on a used CD-RW once it is erased.
 * BuildProject empties the engine and adds the disc's and each row's properties through AddTracks.
 * PrepareWork hands the engine's Prepare to another thread as a closure. AfterPrepare then reads
 * its error and logs the track count and total time.
 */
#include "audiocompiler/burnroad/taudioroad.h"

#include <QLocale>
#include <QTreeWidget>

#include "common/jobpieces/cdtextchanges.h"
#include "audiocompiler/tracklist/trackrow.h"
#include "audiocompiler/tracklist/tracktexts.h"
#include "common/drives/runform.h"
#include "common/drives/tfrm_readdisc.h"
#include "common/lang/language.h"
#include "common/mainwindow/mainwindowbase.h"
#include "common/settings/colorvalue.h"
#include "common/jobpieces/burntexts.h"
#include "engine/component/tfoxburnersdk.h"

namespace {

// Two carriage returns: an empty line between the message's two parts.
const QString TwoBreaks = QStringLiteral("\r\r");

} // namespace

TAudioRoad::TAudioRoad(TMainWindowBase &window, const Parts &parts, const AudioParts &audio)
    : TJobRoad(window, parts)
    , m_audio(audio)
{
}

bool TAudioRoad::PreBurnCheck()
{
    const QString required = GetLangString("v5.2", "InsertEmpty", "Please insert an empty disc to continue.")
        + TwoBreaks + GetLangString("Messages", "Required", "Disc required for the compilation:") + QLatin1Char(' ')
        + GetLangString("Messages", "Empty", "empty") + QStringLiteral(" CD-R/RW");

    DiscCheck check;
    // Runs before the drive is read: playback stops, and an empty list gets one chance to be
    // filled through the Add dialog.
    check.beforeRead = [&] {
        if (m_audio.StopPlayback)
            m_audio.StopPlayback();
        if (m_audio.lw_Files->topLevelItemCount() == 0) {
            // The Add dialog is a question too: nobody would answer it in a
            // run that closes itself (a list that gave no track).
            if (m_audio.RunAddDialog && !Unattended())
                m_audio.RunAddDialog();
            if (m_audio.lw_Files->topLevelItemCount() == 0) {
                ShowRefusal(GetLangString("Messages", "OneFile", "Please add at least one file to the list."));
                // A list that is still empty refuses the copy.
                return false;
            }
        }
        return true;
    };
    check.noDiscMedia = [&] { return required; };
    check.judge = [&](const TMediumInfo &medium) {
        // CDs are the only discs an audio CD is written to.
        if (TFoxBurnerSDK::MediumTraits(medium.MediumTypeCode).sizeRow != TDiscSizeRow::CD)
            return AskAgain(GetLangString("Messages", "WrongKind",
                                          "Your compilation cannot be written on this kind of disc."),
                            required);
        // Records the medium's speed unit for the job's speed display.
        f.Job.int_DisplaySpeedUnit = std::int16_t(TFoxBurnerSDK::MediumTraits(medium.MediumTypeCode).speedUnit);
        if (medium.MediumStatus == mtEmptyDisk)
            return DiscVerdict::Start;
        // When OfferErase returns false for a used rewritable CD, the verdict is Stop rather than
        // a new request.
        if (TFoxBurnerSDK::MediumTraits(medium.MediumTypeCode).rewritable) {
            bool cancelled = false;
            return OfferErase(cancelled) ? DiscVerdict::Start : DiscVerdict::Stop;
        }
        // A used write-once CD cannot take the compilation, so another disc is requested.
        return AskAgain(GetLangString("Messages", "NotEmpty", "The disc is not empty."), required);
    };
    return CheckDisc(check);
}

bool TAudioRoad::DiscAtOnce() const
{
    // The settings' write methods: 0 track at once, 1 disc at once, 2 disc
    // at once with raw subchannel.
    return f.Settings.Method != 0;
}

QString TAudioRoad::HeaderLine()
{
    const QString speed = QString::number(Burner()->BurnSpeed()) + QLatin1Char(' ') + f.str_KBS;
    const bool cdText = f.Settings.CDText && DiscAtOnce();
    // CD-Text is named only when it is on and the method can write it; the text ", CD-Text, " then
    // sits between the disc type and the speed.
    return f.DiscType() + (cdText ? QStringLiteral(", CD-Text, ") : QStringLiteral(", ")) + speed;
}

QString TAudioRoad::HiddenAudioLine() const
{
    const QTreeWidget &list = *m_audio.lw_Files;
    if (list.topLevelItemCount() == 0)
        return {};
    const QTreeWidgetItem &first = *list.topLevelItem(0);
    const auto region = TrackRow::region(first);
    if (!region)
        return {};
    // Track at once gives the track a gap of 150 sectors and no more, which
    // the end of its pregap's audio fills: all of that lies before 00:02:00.
    if (!DiscAtOnce())
        return BurnTexts::LeftOutBeforeTrackOne(region->pregap, 0, region->first);
    const auto gap = TrackRow::gap(first);
    // The pause is capped as AddTracks caps it. 75 sectors make one second of CD audio, so a
    // 2-second pause and a silent pregap of 10 sectors give 160 sectors.
    const long long pause = std::min<long long>(TrackRow::seconds(first, TrackRow::Pause), TBurnSettings::MaxPause);
    const long long silence = pause * 75 + (gap ? gap->silentPregap : 0);
    return BurnTexts::LeftOutBeforeTrackOne(region->pregap, silence, region->first);
}

QStringList TAudioRoad::MoreHeaderLines()
{
    // Starts from the loads' notes, if the window supplied them.
    QStringList lines = m_audio.LoadNotes ? *m_audio.LoadNotes : QStringList();
    if (const QString hidden = HiddenAudioLine(); !hidden.isEmpty())
        lines << hidden;
    const QTreeWidget &list = *m_audio.lw_Files;
    if (!DiscAtOnce()) {
        bool ownGaps = false;
        for (int i = 0; i < list.topLevelItemCount(); ++i) {
            const QTreeWidgetItem &row = *list.topLevelItem(i);
            // Counts a row with a pause other than 2 seconds, a region or a gap; once ownGaps is
            // true, the || skips the checks of later rows.
            ownGaps = ownGaps || TrackRow::seconds(row, TrackRow::Pause) != 2 || TrackRow::region(row) || TrackRow::gap(row);
        }
        // The warning appears when track at once would drop something set: CD-Text, or a row's own
        // gaps.
        if (f.Settings.CDText || ownGaps)
            lines << GetLangString("v4.0", "TaoWrites",
                                   "Track at once writes no CD-Text and a 2-second pause before every track; "
                                   "disc at once (Options) writes them as set.");
        return lines;
    }
    // Disc at once without CD-Text has nothing more to report.
    if (!f.Settings.CDText)
        return lines;
    QList<CdTextChanges::Text> texts;
    const QString disc = GetLangString("Menus", "Disc", "Disc");
    // The disc's six texts are labelled with the disc and their field names. Every row's six texts
    // follow as "Track 1", "Track 2" and so on, and all go to CdTextChanges::Lines.
    const std::pair<const QString *, const char *> discTexts[] = {
        {m_audio.str_Title, "title"},       {m_audio.str_Performer, "performer"},
        {m_audio.str_Songwriter, "songwriter"}, {m_audio.str_Composer, "composer"},
        {m_audio.str_Arranger, "arranger"}, {m_audio.str_Message, "message"}};
    for (const auto &[value, field] : discTexts)
        texts.append({disc, QString::fromLatin1(field), Text(value)});
    const std::pair<TrackRow::Text, const char *> trackTexts[] = {
        {TrackRow::Title, "title"},       {TrackRow::Performer, "performer"}, {TrackRow::Songwriter, "songwriter"},
        {TrackRow::Composer, "composer"}, {TrackRow::Arranger, "arranger"},   {TrackRow::Message, "message"}};
    const QString track = GetLangString("v2.3.0", "Track", "Track") + QLatin1Char(' ');
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        for (const auto &[t, field] : trackTexts)
            texts.append({track + QString::number(i + 1), QString::fromLatin1(field),
                          TrackRow::text(*list.topLevelItem(i), t)});
    }
    return lines + CdTextChanges::Lines(texts);
}

TJobRoad::BuildFailure TAudioRoad::BuildProject()
{
    AddTimedLine(GetLangString("Messages", "Prepare", "Preparing compilation"), ColorValue::Black);
    TFoxBurnerSDK *sdk = Burner();
    // Emptied first so nothing left in the engine's project joins this copy.
    sdk->ClearAll();
    sdk->SetProjectType(ptAudio);
    sdk->SetDiskSession(0);
    sdk->SetWriteCDTextInUnicode(f.Settings.Unicode);
    return AddTracks();
}

std::function<void()> TAudioRoad::PrepareWork()
{
    // Every track is decoded for its exact length: seconds for a full CD.
    return [sdk = Burner()] { sdk->Prepare(); };
}

TJobRoad::BuildFailure TAudioRoad::AfterPrepare()
{
    TFoxBurnerSDK *sdk = Burner();
    // An error left by Prepare fails the copy with the engine's code and text.
    if (sdk->LastError() != 0)
        return PrepareFailure(BurnTexts::PrepareFailureReason(sdk->LastError(), sdk->LastErrorText()));

    const int rows = m_audio.lw_Files->topLevelItemCount();
    // One row gives "1 track", any other count the plural, as "12 tracks".
    const QString count = rows == 1 ? QStringLiteral("1 ") + GetLangString("v3.1.2", "Track", "track")
                                    : QString::number(rows) + QLatin1Char(' ') + GetLangString("v8.0", "Tracks2", "tracks");
    // Without the meter's total, the line shows a zero length.
    const long long total = m_audio.int_TotalSeconds ? *m_audio.int_TotalSeconds : 0;
    AddTimedLine(count + QStringLiteral(" (") + TrackTexts::FormatTrackTime(total) + QLatin1Char(')'),
                 ColorValue::Black);
    return {};
}

TJobRoad::BuildFailure TAudioRoad::AddTracks()
{
    TFoxBurnerSDK *sdk = Burner();
    const bool cdText = f.Settings.CDText;
    // The disc's texts and catalogue number go on the root entry, with a pause of 0.
    if (cdText) {
        sdk->SetAudioFileProperty(QStringLiteral("\\"), Text(m_audio.str_Title), Text(m_audio.str_Performer),
                                  Text(m_audio.str_Songwriter), Text(m_audio.str_Composer),
                                  Text(m_audio.str_Arranger), Text(m_audio.str_Message), Text(m_audio.str_EAN), 0,
                                  {});
        if (sdk->LastError() != 0)
            return PrepareFailure(BurnTexts::PrepareFailureReason(sdk->LastError(), sdk->LastErrorText()));
    }
    for (int i = 0; i < m_audio.lw_Files->topLevelItemCount(); ++i) {
        const QTreeWidgetItem &row = *m_audio.lw_Files->topLevelItem(i);
        sdk->AddFile(TrackRow::text(row, TrackRow::EngineSource), QStringLiteral("\\"), QString(), false,
                     spDontSavePath);
        if (sdk->LastError() != 0) {
            // A CD without one of its tracks would be burned and reported as
            // a success: the copy stops here, before anything is written.
            const QString line = GetLangString("v3.1", "UnableTrack", "Unable to add track") + QStringLiteral(" #")
                + QString::number(i + 1) + QStringLiteral(" (") + GetLangString("Strings", "Error", "Error")
                + QLatin1Char(' ') + QString::number(sdk->LastError()) + QLatin1Char(')');
            AddTimedLine(line, ColorValue::Red);
            return PrepareFailure(BurnTexts::PrepareFailureReason(sdk->LastError(), sdk->LastErrorText()));
        }
        sdk->LoadDirectory(QStringLiteral("\\"));
        // The new track's entry name is the root's entry count after loading, padded to two
        // digits: the third track added is "03".
        const QString name = QStringLiteral("%1").arg(sdk->DirectoryCount(), 2, 10, QLatin1Char('0'));
        // Pauses above TBurnSettings::MaxPause are cut to it.
        const int pause = int(std::min<long long>(TrackRow::seconds(row, TrackRow::Pause), TBurnSettings::MaxPause));
        if (cdText) {
            sdk->SetAudioFileProperty(name, TrackRow::text(row, TrackRow::Title), TrackRow::text(row, TrackRow::Performer),
                                      TrackRow::text(row, TrackRow::Songwriter), TrackRow::text(row, TrackRow::Composer),
                                      TrackRow::text(row, TrackRow::Arranger), TrackRow::text(row, TrackRow::Message),
                                      TrackRow::text(row, TrackRow::Isrc), pause, {});
        } else {
            // Without CD-Text, only the pause is set.
            sdk->SetAudioFileProperty(name, {}, {}, {}, {}, {}, {}, {}, pause, {});
        }
        // Region and gap are set only while no error is pending, so the first failure is the one
        // reported below.
        if (const auto region = TrackRow::region(row); region && sdk->LastError() == 0)
            sdk->SetAudioFileRegion(name, region->first, region->pregap, region->sectors);
        if (const auto gap = TrackRow::gap(row); gap && sdk->LastError() == 0)
            sdk->SetAudioFileGap(name, gap->path, gap->first, gap->silentPregap, gap->silentPostgap, gap->tailPath,
                                 gap->tailSectors);
        // One check covers this row's property, region and gap calls; the copy stops at the first
        // row that fails.
        if (sdk->LastError() != 0)
            return PrepareFailure(BurnTexts::PrepareFailureReason(sdk->LastError(), sdk->LastErrorText()));
    }
    return {};
}

TJobRoad::BuildFailure TAudioRoad::PrepareFailure(const QString &reason) const
{
    const QString failed = GetLangString("v3.0", "PrepareFailed", "Prepare process failed");
    // The first text names the reason in parentheses; the second is the bare failure text.
    return {failed + QStringLiteral(" (") + reason + QLatin1Char(')'), failed};
}

QString TAudioRoad::FirstProgressLine(double ImageSize)
{
    // Converts bytes to mebibytes, rounded and grouped by the locale: 734003200 bytes give 700.
    return QLocale().toString(qRound64(ImageSize / 1048576)) + QLatin1Char(' ') + Text(m_audio.str_MB);
}
