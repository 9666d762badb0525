// Adding tracks: the Add dialog of this program, the adding dialog that
// probes each file, and paths dropped on the list or pasted.
#include "audiocompiler/tunewright/tfrm_main.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTreeWidget>

#include "audiocompiler/adding/tfrm_progress.h"
#include "audiocompiler/adding/trackprobe.h"
#include "audiocompiler/tracklist/trackrow.h"
#include "common/adddialog/tcrumbbar.h"
#include "common/adddialog/tfrm_add.h"
#include "common/lang/language.h"
#include "common/playlist/playlist.h"
#include "platform/uiseam.h"

namespace {

const QString AudioSection = QStringLiteral("Corvanth - Audio");

// A folder stands for the audio files below it, in name order, as far as
// a CD can hold tracks and a little beyond (the adding dialog says which it
// refuses); deeper folders follow the files of their parent.
constexpr int MaxFolderFiles = 1000;

void AppendFolder(const QString &folder, QStringList &out, int depth = 0)
{
    const QDir dir(folder);
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &f : files) {
        if (out.size() >= MaxFolderFiles)
            return;
        if (TrackProbe::AcceptedExtension(f.fileName()))
            out << f.filePath();
    }
    // Links to folders are not followed: a loop would never end.
    if (depth >= 16)
        return;
    const QFileInfoList subfolders = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                                                       QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &sub : subfolders)
        AppendFolder(sub.filePath(), out, depth + 1);
}

QStringList WithFolderFiles(const QStringList &paths)
{
    QStringList out;
    for (const QString &path : paths) {
        if (QFileInfo(path).isDir())
            AppendFolder(path, out);
        else
            out << path;
    }
    return out;
}

} // namespace

// The progress dialog during its run; null otherwise.
Tfrm_Progress *frm_Progress = nullptr;

void Tfrm_Main::AddTracks()
{
    OwnLoop adding(*this);
    QCoreApplication::processEvents();
    {
        Tfrm_Progress::Work work;
        work.paths = WithFolderFiles(drop_List->Files);
        work.fileNameAsTitle = Settings.Filename;
        work.pause = Settings.int_Pause;
        work.addTrack = [this](const TrackRow::NewTrack &track) {
            QTreeWidgetItem *row = TrackRow::Append(*lw_Files, track);
            row->setIcon(0, imgl_System.fileIcon(row->text(0)));
        };
        AddRefusals.clear();
        work.refused = [this](const QString &line) { AddRefusals.append(line); };
        work.waitForOk = !(ParamBurn == QStringLiteral("-B") && ParamExit == QStringLiteral("-X"));
        Tfrm_Progress dialog(this, *sdk_Burner, work);
        frm_Progress = &dialog;
        Seam::execDialog(&dialog);
        frm_Progress = nullptr;
    }
    QCoreApplication::processEvents();
    UpdateSizeMeter();
    RenumberTracks();
}

QDialog *Tfrm_Main::CreateAddDialog()
{
    Tfrm_Add::Variant variant;
    variant.viewSection = AudioSection;
    variant.pathSection = AudioSection;
    variant.filters = Tfrm_Add::AudioFilters();
    auto *dialog = new Tfrm_Add(this, variant);
    dialog->setWindowTitle(GetLangString("v3.0", "AddTracks", "Add Tracks"));
    dialog->shCrumbBar->setObjectName(QStringLiteral("JamShellBreadCrumbBar1"));
    dialog->setAddTarget(&drop_List->Files, [this] { AddTracks(); });
    return dialog;
}

void Tfrm_Main::drop_ListDrop()
{
    const QStringList dropped = drop_List->Files;
    ListLoad load;
    // Runs of files and folders are added together, each playlist or sheet
    // loaded in its place: the list keeps the order of what was dropped.
    QStringList tracks;
    auto addTracks = [this, &tracks] {
        if (tracks.isEmpty())
            return;
        drop_List->Files = tracks;
        AddTracks();
        tracks.clear();
    };
    for (const QString &path : dropped) {
        if (!Playlists::isPlaylistFile(path) || QFileInfo(path).isDir()) {
            tracks << path;
            continue;
        }
        addTracks();
        load.add(Playlists::playlistKind(path) == Playlists::PlaylistKind::Cue ? LoadCUE(path) : LoadPlayList(path));
    }
    addTracks();
    ShowLoadProblem(load);
}

void Tfrm_Main::Paste1Click()
{
    if (!ClipboardHasFiles())
        return;
    drop_List->Files.clear();
    GetClipboardFiles(drop_List->Files);
    drop_ListDrop();
}
