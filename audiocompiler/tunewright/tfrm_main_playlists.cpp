// Playlists and CUE sheets of the track list: loading them, the Open and
// Save commands. The readers and writers of the files themselves are the
// playlist library's.
#include "audiocompiler/tunewright/tfrm_main.h"

#include <QFileInfo>
#include <QTreeWidget>

#include "audiocompiler/tracklist/trackrow.h"
#include "common/playlist/playlist.h"
#include "platform/uiseam.h"

namespace {

const QString OpenFilter = QStringLiteral("All Playlists (*.m3u *.pls *.cue *.m3u8);;M3U Playlist (*.m3u);;"
                                          "PLS Playlist (*.pls);;CUE Playlist (*.cue);;M3U8 Playlist (*.m3u8)");
const QString SaveFilter = QStringLiteral("PLS Playlist (*.pls);;M3U Playlist (*.m3u)");

enum class TextsOf { Playlist, CueSheet };

// Adds the entries' files through the adding dialog and lays each entry's
// texts over the row made from its own path: a file that was missing or
// refused makes no row and takes its texts with it, and rows that were in
// the list before the load are never touched.
void AddEntries(Tfrm_Main &w, const QList<Playlists::PlaylistEntry> &entries, TextsOf kind)
{
    w.drop_List->Files.clear();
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
    }
    w.RenumberTracks();
}

} // namespace

void Tfrm_Main::LoadPlayList(const QString &FilePath)
{
    if (!QFileInfo(FilePath).isFile())
        return;
    AddEntries(*this, Playlists::readPlaylist(FilePath).entries, TextsOf::Playlist);
}

void Tfrm_Main::LoadCUE(const QString &FilePath)
{
    if (!QFileInfo(FilePath).isFile())
        return;
    const Playlists::Playlist sheet = Playlists::readPlaylist(FilePath);
    // Disc fields the sheet does not name keep their values.
    if (sheet.discPerformer)
        str_Performer = *sheet.discPerformer;
    if (sheet.discTitle)
        str_Title = *sheet.discTitle;
    AddEntries(*this, sheet.entries, TextsOf::CueSheet);
}

void Tfrm_Main::OpenPlaylist1Click()
{
    const QString file = Seam::getOpenFileName(this, QStringLiteral("dlg_Open_M3U"), QString(), QString(), OpenFilter);
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    lw_Files->clear();
    RenumberTracks();
    UpdateSizeMeter();
    const QString extension = QFileInfo(file).suffix().toUpper();
    if (extension == QStringLiteral("PLS") || extension == QStringLiteral("M3U") || extension == QStringLiteral("M3U8"))
        LoadPlayList(file);
    else if (extension == QStringLiteral("CUE"))
        LoadCUE(file);
}

void Tfrm_Main::SavePlaylist1Click()
{
    SavePlaylist();
}

bool Tfrm_Main::SavePlaylist()
{
    QString file = Seam::getSaveFileName(this, QStringLiteral("dlg_Save_M3U"), QString(), QString(), SaveFilter);
    if (file.isEmpty())
        return false;
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".pls");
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
