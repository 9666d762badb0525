// Playing a track through the engine, and the commands that stop it first.
#include "audiocompiler/tunewright/tfrm_main.h"

#include <QFileInfo>
#include <QTreeWidget>

#include "audiocompiler/tracklist/trackrow.h"
#include "engine/component/tfoxburnersdk.h"
#include "platform/uiseam.h"

void Tfrm_Main::btn_PlayClick()
{
    const QList<QTreeWidgetItem *> rows = lw_Files->selectedItems();
    if (rows.isEmpty())
        return;
    // The list's order, not the order of selecting, names the first row.
    QTreeWidgetItem *first = rows.first();
    for (QTreeWidgetItem *row : rows) {
        if (lw_Files->indexOfTopLevelItem(row) < lw_Files->indexOfTopLevelItem(first))
            first = row;
    }
    sdk_Burner->PlayAudioFile(TrackRow::text(*first, TrackRow::Source));
}

void Tfrm_Main::btn_StopClick()
{
    StopPlayback();
}

void Tfrm_Main::lw_FilesDblClick()
{
    if (sdk_Burner->AudioPlaying())
        sdk_Burner->AudioFileStop();
    else
        btn_PlayClick();
}

void Tfrm_Main::StopPlayback()
{
    if (sdk_Burner->AudioPlaying())
        sdk_Burner->AudioFileStop();
}

void Tfrm_Main::Properties1Click()
{
    const QList<QTreeWidgetItem *> rows = lw_Files->selectedItems();
    if (rows.isEmpty())
        return;
    const QString source = TrackRow::text(*rows.first(), TrackRow::Source);
    // The desktop has no properties window of a file to ask for: its
    // folder opens in the file manager, where the file's properties are.
    if (QFileInfo(source).isFile())
        Seam::shellOpen(QFileInfo(source).absolutePath());
}
