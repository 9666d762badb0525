// Playlists and CUE sheets of the track list: loading them, the Open and
// Save commands. The readers and writers of the files themselves are the
// playlist library's.
#include "audiocompiler/tunewright/tfrm_main.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QTreeWidget>

#include <functional>

#include "audiocompiler/tracklist/sheettracks.h"
#include "audiocompiler/tracklist/trackrow.h"
#include "audiocompiler/tracklist/tracktexts.h"
#include "common/lang/language.h"
#include "common/playlist/playlist.h"
#include "platform/uiseam.h"

namespace {

const QString OpenFilter = QStringLiteral("All Playlists (*.m3u *.pls *.cue *.m3u8);;M3U Playlist (*.m3u);;"
                                          "PLS Playlist (*.pls);;CUE Playlist (*.cue);;M3U8 Playlist (*.m3u8)");
const QString PlsType = QStringLiteral("PLS Playlist (*.pls)");
const QString M3uType = QStringLiteral("M3U Playlist (*.m3u)");
const QString SaveFilter = PlsType + QStringLiteral(";;") + M3uType;

enum class TextsOf { Playlist, CueSheet };

// Adds the entries' files through the adding dialog and lays each entry's
// texts over the row made from its own path (the n-th row of a path gets
// the n-th entry of it); `more` then gives the row what else the entry
// carries. A file that was missing or refused makes no row and takes its
// texts with it, and rows that were in the list before the load are never
// touched.
void AddEntries(Tfrm_Main &w, const QList<Playlists::PlaylistEntry> &entries, TextsOf kind,
                const std::function<void(QTreeWidgetItem &row, qsizetype entry)> &more = {})
{
    w.drop_List->Files.clear();
    w.AddRefusals.clear();
    for (const Playlists::PlaylistEntry &e : entries)
        w.drop_List->Files.append(e.path);
    // A playlist without usable paths adds nothing; a CUE sheet still runs
    // the adding dialog, which then closes at once.
    if (w.drop_List->Files.isEmpty() && kind == TextsOf::Playlist)
        return;
    const int before = w.lw_Files->topLevelItemCount();
    w.AddTracks();
    Playlists::EntryMatcher match(entries);
    for (int i = before; i < w.lw_Files->topLevelItemCount(); ++i) {
        QTreeWidgetItem &row = *w.lw_Files->topLevelItem(i);
        const Playlists::PlaylistEntry *entry = match.take(TrackRow::text(row, TrackRow::Source));
        if (!entry)
            continue;
        // A playlist's title replaces the tag's, an empty one included; a
        // CUE sheet's texts replace only where the sheet has one.
        if (entry->title && (kind == TextsOf::Playlist || !entry->title->isEmpty()))
            TrackRow::setText(row, TrackRow::Title, *entry->title);
        if (entry->performer && (kind == TextsOf::Playlist || !entry->performer->isEmpty()))
            TrackRow::setText(row, TrackRow::Performer, *entry->performer);
        if (more)
            more(row, entry - entries.constData());
    }
    w.RenumberTracks();
}

void SetIfGiven(QTreeWidgetItem &row, TrackRow::Text t, const QString &value)
{
    if (!value.isEmpty())
        TrackRow::setText(row, t, value);
}

void SetIfGiven(QString &field, const QString &value)
{
    if (!value.isEmpty())
        field = value;
}

// A region's length: its pregap and its sound, of the file's whole seconds
// when it runs to the file's end.
long long RegionSeconds(const TrackRow::Region &r, long long fileSeconds)
{
    constexpr long long PerSecond = 75;
    if (r.sectors < 0)
        return std::max(0LL, fileSeconds - (r.first + PerSecond / 2) / PerSecond);
    return (r.pregap + r.sectors + PerSecond / 2) / PerSecond;
}

// A track's gaps beyond its file: the end of the file before, whose whole
// seconds were measured as its own track, the sheet's silence and the
// start of the file after.
long long GapSeconds(const TrackRow::Gap &g, const QHash<QString, long long> &fileSeconds)
{
    constexpr long long PerSecond = 75;
    const long long fromFile =
        g.path.isEmpty() ? 0 : std::max(0LL, fileSeconds.value(g.path) - (g.first + PerSecond / 2) / PerSecond);
    return fromFile + (g.silentPregap + g.silentPostgap + g.tailSectors + PerSecond / 2) / PerSecond;
}

} // namespace

Tfrm_Main::ListLoad Tfrm_Main::LoadPlayList(const QString &FilePath)
{
    ListLoad load;
    const QString shown = QDir::toNativeSeparators(FilePath);
    if (!QFileInfo(FilePath).isFile() && Playlists::notAFileReason(QFileInfo(FilePath).absoluteFilePath()).isEmpty()) {
        load.message = GetLangString("v9.4", "NoPlaylist", "The playlist cannot be found:") + QLatin1Char('\r') + shown;
        load.lines << QString(load.message).replace(QLatin1Char('\r'), QLatin1Char(' '));
        return load;
    }
    const Playlists::Playlist list = Playlists::readPlaylist(FilePath);
    // A playlist that cannot be read, or is no text, says so rather than
    // that the list is empty.
    if (!list.error.isEmpty()) {
        load.message = GetLangString("v9.4", "PlaylistUnreadable", "The playlist cannot be read:") + QLatin1Char('\r')
            + shown + QLatin1Char('\r') + list.error;
        load.lines << shown + QStringLiteral(": ") + list.error;
        return load;
    }
    // A path taken as it stands may name nothing, or something no track
    // can come from: it is said here once, and never opened.
    QList<Playlists::LeftOut> leftOut = list.leftOut;
    QList<Playlists::PlaylistEntry> entries;
    for (const Playlists::PlaylistEntry &e : list.entries) {
        if (QFileInfo(e.path).isFile())
            entries.append(e);
        else
            leftOut.append({e.path, Playlists::notAFileReason(e.path)});
    }
    AddEntries(*this, entries, TextsOf::Playlist);
    load.refused = AddRefusals;
    for (const QString &line : load.refused)
        load.lines << shown + QStringLiteral(": ") + line;
    if (!leftOut.isEmpty()) {
        const QString gone = shown + QStringLiteral(": ")
            + GetLangString("v9.4", "MissingEntry", "missing, not added:") + QLatin1Char(' ');
        const QString notAdded =
            shown + QStringLiteral(": ") + GetLangString("v9.4", "NotAdded", "not added:") + QLatin1Char(' ');
        bool onlyMissing = true;
        QStringList names;
        for (const Playlists::LeftOut &entry : leftOut) {
            const QString name = QDir::toNativeSeparators(entry.path)
                + (entry.reason.isEmpty() ? QString() : QStringLiteral(": ") + entry.reason);
            load.lines << (entry.reason.isEmpty() ? gone : notAdded) + name;
            onlyMissing = onlyMissing && entry.reason.isEmpty();
            names << name;
        }
        // A list of thousands is named in the log; the box names the first.
        constexpr int Shown = 20;
        if (names.size() > Shown) {
            const qsizetype more = names.size() - Shown;
            names.resize(Shown);
            names << GetLangString("v9.4", "AndMore", "and %1 more").arg(more);
        }
        load.message = (onlyMissing ? GetLangString("v9.4", "MissingEntries",
                                                    "These files of the playlist are missing and were not added:")
                                    : GetLangString("v9.4", "EntriesLeftOut",
                                                    "These entries of the playlist were not added:"))
            + QLatin1Char('\r') + shown + QStringLiteral("\r\r") + names.join(QLatin1Char('\r'));
    }
    LoadNotes += load.lines;
    return load;
}

Tfrm_Main::ListLoad Tfrm_Main::LoadCUE(const QString &FilePath)
{
    ListLoad load;
    const SheetTracks::Sheet sheet = SheetTracks::Read(FilePath);
    const QString shown = QDir::toNativeSeparators(FilePath);
    if (!sheet.error.isEmpty()) {
        load.message = GetLangString("Messages", "CueUnreadable", "The CUE sheet cannot be read.")
            + QStringLiteral("\r\r") + shown + QStringLiteral("\r") + sheet.error;
        load.lines << shown + QStringLiteral(": ") + sheet.error;
        return load;
    }
    for (const QString &line : sheet.skipped)
        load.lines << shown + QStringLiteral(": ") + line;
    // Disc fields the sheet does not name keep their values.
    SetIfGiven(str_Performer, sheet.disc.performer);
    SetIfGiven(str_Title, sheet.disc.title);
    SetIfGiven(str_Songwriter, sheet.disc.songwriter);
    SetIfGiven(str_Composer, sheet.disc.composer);
    SetIfGiven(str_Arranger, sheet.disc.arranger);
    SetIfGiven(str_Message, sheet.disc.message);
    SetIfGiven(str_EAN, sheet.catalog);
    QList<Playlists::PlaylistEntry> entries;
    for (const SheetTracks::Track &t : sheet.tracks)
        entries.append({t.path, t.texts.title, t.texts.performer, -1});
    // Whole seconds of each file, as the adding dialog measured it: a
    // pregap at the end of a file lengthens the track it belongs to.
    QHash<QString, long long> fileSeconds;
    AddEntries(*this, entries, TextsOf::CueSheet, [&sheet, &fileSeconds](QTreeWidgetItem &row, qsizetype k) {
        const SheetTracks::Track &t = sheet.tracks.at(k);
        fileSeconds.insert(t.path, TrackRow::seconds(row, TrackRow::Seconds));
        SetIfGiven(row, TrackRow::Songwriter, t.texts.songwriter);
        SetIfGiven(row, TrackRow::Composer, t.texts.composer);
        SetIfGiven(row, TrackRow::Arranger, t.texts.arranger);
        SetIfGiven(row, TrackRow::Message, t.texts.message);
        SetIfGiven(row, TrackRow::Isrc, t.isrc);
        TrackRow::setText(row, TrackRow::Pause, QStringLiteral("0"));
        if (t.region) {
            TrackRow::setRegion(row, *t.region);
            const long long seconds = RegionSeconds(*t.region, TrackRow::seconds(row, TrackRow::Seconds));
            TrackRow::setText(row, TrackRow::Seconds, QString::number(seconds));
            TrackRow::setText(row, TrackRow::Length, TrackTexts::FormatTrackTime(seconds));
        }
        if (t.gap) {
            TrackRow::setGap(row, *t.gap);
            const long long seconds = TrackRow::seconds(row, TrackRow::Seconds) + GapSeconds(*t.gap, fileSeconds);
            TrackRow::setText(row, TrackRow::Seconds, QString::number(seconds));
            TrackRow::setText(row, TrackRow::Length, TrackTexts::FormatTrackTime(seconds));
        }
    });
    load.refused = AddRefusals;
    for (const QString &line : load.refused)
        load.lines << shown + QStringLiteral(": ") + line;
    // Told as a playlist's missing entries are: the rest is loaded, and an
    // unattended burn of what is left is refused. A sheet holds at most 99
    // tracks, so the box can name them all.
    if (!sheet.leftOut.isEmpty()) {
        const QString notAdded = GetLangString("v9.4", "SheetTrackLeftOut", "not added:") + QLatin1Char(' ');
        for (const QString &track : sheet.leftOut)
            load.lines << shown + QStringLiteral(": ") + notAdded + track;
        const QString imageBurner = GetLangString("v9.4", "SheetForImageBurner",
                                                  "The image burner (kilnprint) burns BIN/CUE and mixed-mode sheets whole.");
        load.lines << shown + QStringLiteral(": ") + imageBurner;
        load.message = GetLangString("v9.4", "SheetTracksLeftOut",
                                     "These tracks of the CUE sheet cannot be burned by the audio CD "
                                     "program and were not added:")
            + QLatin1Char('\r') + shown + QStringLiteral("\r\r") + sheet.leftOut.join(QLatin1Char('\r'))
            + QStringLiteral("\r\r") + imageBurner;
    }
    LoadNotes += load.lines;
    UpdateSizeMeter();
    return load;
}

Tfrm_Main::ListLoad Tfrm_Main::OpenListFile(const QString &FilePath)
{
    lw_Files->clear();
    LoadNotes.clear();
    RenumberTracks();
    UpdateSizeMeter();
    if (!Playlists::isPlaylistFile(FilePath)) {
        ListLoad load;
        load.message = GetLangString("v9.4", "NoList", "The file is no playlist or CUE sheet:") + QLatin1Char('\r')
            + QDir::toNativeSeparators(FilePath);
        load.lines << QString(load.message).replace(QLatin1Char('\r'), QLatin1Char(' '));
        return load;
    }
    if (Playlists::playlistKind(FilePath) == Playlists::PlaylistKind::Cue)
        return LoadCUE(FilePath);
    return LoadPlayList(FilePath);
}

void Tfrm_Main::ShowLoadProblem(const ListLoad &load)
{
    if (!load.message.isEmpty())
        Seam::showWarning(this, load.message);
}

void Tfrm_Main::OpenPlaylist1Click()
{
    const QString file = Seam::getOpenFileName(this, QStringLiteral("dlg_Open_M3U"), QString(), QString(), OpenFilter);
    if (!file.isEmpty())
        ShowLoadProblem(OpenListFile(file));
}

void Tfrm_Main::SavePlaylist1Click()
{
    SavePlaylist();
}

bool Tfrm_Main::SavePlaylist()
{
    // A playlist can only name whole files: a track cut from an album's file
    // by its cue sheet would come back, and be burned, as the whole album.
    bool cutTracks = false;
    for (int i = 0; i < lw_Files->topLevelItemCount() && !cutTracks; ++i)
        cutTracks = TrackRow::region(*lw_Files->topLevelItem(i)).has_value();
    if (cutTracks
        && Seam::messageBox(this,
                            GetLangString("v9.4", "WholeFiles",
                                          "Some tracks are parts of a file, as their cue sheet cut them. A playlist "
                                          "names whole files only: opened again, it gives each of these tracks as "
                                          "its whole file.\rSave the playlist anyway?"),
                            QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               != QMessageBox::Yes)
        return false;
    QString chosenType;
    QString file =
        Seam::getSaveFileName(this, QStringLiteral("dlg_Save_M3U"), QString(), QString(), SaveFilter, &chosenType);
    if (file.isEmpty())
        return false;
    // A name typed without extension takes the type chosen in the dialog.
    if (QFileInfo(file).suffix().isEmpty())
        file += chosenType == M3uType ? QStringLiteral(".m3u") : QStringLiteral(".pls");
    QList<Playlists::PlaylistEntry> rows;
    for (int i = 0; i < lw_Files->topLevelItemCount(); ++i) {
        const QTreeWidgetItem &row = *lw_Files->topLevelItem(i);
        Playlists::PlaylistEntry entry;
        entry.path = TrackRow::text(row, TrackRow::Source);
        entry.title = TrackRow::text(row, TrackRow::Title);
        entry.performer = TrackRow::text(row, TrackRow::Performer);
        entry.seconds = int(TrackRow::seconds(row, TrackRow::Seconds));
        rows.append(entry);
    }
    // Written beside the file first: a failed save leaves an older playlist
    // of that name as it was, and says why.
    QString error;
    if (!Playlists::writePlaylist(file, rows, &error)) {
        Seam::showError(this, file + QStringLiteral("\r\r") + error);
        return false;
    }
    return true;
}
