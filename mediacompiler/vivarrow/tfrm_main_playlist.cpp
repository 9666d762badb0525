// Playlists in the media disc window: opened through Open as a new
// compilation, or dropped alone on an MP3 compilation's folder; their files
// are added through the adding road like any dropped file.
#include "mediacompiler/vivarrow/tfrm_main.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include "common/lang/language.h"
#include "common/playlist/playlist.h"
#include "platform/uiseam.h"

void Tfrm_Main::LoadPlayList(const QString &FilePath)
{
    if (!QFileInfo(FilePath).isFile())
        return;
    // The reader resolves each entry against the playlist's own folder and
    // leaves out what it cannot resolve.
    const Playlists::Playlist playlist = Playlists::readPlaylist(FilePath);
    // One that cannot be read, or is no text, says why instead of adding
    // nothing without a word.
    if (!playlist.error.isEmpty()) {
        Seam::showWarning(this, GetLangString("v9.4", "PlaylistUnreadable", "The playlist cannot be read:")
                                    + QLatin1Char('\r') + QDir::toNativeSeparators(FilePath) + QLatin1Char('\r')
                                    + playlist.error);
        return;
    }
    drop_List->Files.clear();
    for (const Playlists::PlaylistEntry &entry : playlist.entries)
        drop_List->Files.append(entry.path);
    tmr_Add->start();
}

QString Tfrm_Main::OpenListFilter() const
{
    const QString lists = TDiscCompilationWindow::OpenListFilter();
    if (!MediaTypes::OffersPlaylists(Kind()))
        return lists;
    return lists + QStringLiteral(";;M3U Playlist (*.m3u);;PLS Playlist (*.pls);;M3U8 Playlist (*.m3u8)");
}

bool Tfrm_Main::OpenOtherList(const QString &file)
{
    if (!MediaTypes::IsPlaylistPath(file))
        return false;
    // In a video DVD this asks for the mode first.
    StartNewCompilation();
    LoadPlayList(file);
    return true;
}

void Tfrm_Main::drop_ListDrop()
{
    const QStringList &dropped = drop_List->Files;
    if (MediaTypes::LoadsDroppedPlaylist(Kind()) && dropped.size() == 1 && MediaTypes::IsPlaylistPath(dropped[0])) {
        // Into the folder shown; the compilation stays.
        LoadPlayList(QString(dropped[0]));
        return;
    }
    TDiscCompilationWindow::drop_ListDrop();
}
