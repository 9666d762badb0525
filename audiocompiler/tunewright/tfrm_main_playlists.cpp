// Playlists and CUE sheets of the track list: loading them, the Open and
// Save commands. The readers and writers of the files themselves are the
// playlist library's.
#include "audiocompiler/tunewright/tfrm_main.h"

void Tfrm_Main::LoadPlayList(const QString &FilePath)
{
    Q_UNUSED(FilePath)
}

void Tfrm_Main::LoadCUE(const QString &FilePath)
{
    Q_UNUSED(FilePath)
}

void Tfrm_Main::OpenPlaylist1Click()
{
}

void Tfrm_Main::SavePlaylist1Click()
{
}
