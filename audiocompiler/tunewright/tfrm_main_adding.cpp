// Adding tracks: the Add dialog of this program, the adding dialog that
// probes each file, and paths dropped on the list or pasted.
#include "audiocompiler/tunewright/tfrm_main.h"

#include <QApplication>
#include <QFileInfo>
#include <QTreeWidget>

#include "audiocompiler/adding/tfrm_progress.h"
#include "audiocompiler/burnroad/taudioroad.h"
#include "audiocompiler/tracklist/trackrow.h"
#include "common/adddialog/tcrumbbar.h"
#include "common/adddialog/tfrm_add.h"
#include "common/lang/language.h"
#include "platform/uiseam.h"

namespace {

const QString AudioSection = QStringLiteral("Corvanth - Audio");

// The upper-case extension of a path's file name, dot included.
QString UpperExtension(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot).toUpper();
}

bool IsPlsOrM3u(const QString &path)
{
    const QString extension = UpperExtension(path);
    return extension == QStringLiteral(".PLS") || extension == QStringLiteral(".M3U");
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
        work.paths = drop_List->Files;
        work.fileNameAsTitle = Settings.Filename;
        work.pause = Settings.int_Pause;
        work.tracksBefore = lw_Files->topLevelItemCount();
        work.addTrack = [this](const TrackRow::NewTrack &track) {
            QTreeWidgetItem *row = TrackRow::Append(*lw_Files, track);
            row->setIcon(0, imgl_System.fileIcon(row->text(0)));
        };
        AddRefusals.clear();
        work.refused = [this](const QString &line) { AddRefusals.append(line); };
        // Nobody would press OK under the refusals of a run nobody attends.
        work.waitForOk = !AudioRoad->Unattended();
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
    LoadOrAddListed(false);
}

void Tfrm_Main::Paste1Click()
{
    if (!ClipboardHasFiles())
        return;
    drop_List->Files.clear();
    GetClipboardFiles(drop_List->Files);
    LoadOrAddListed(true);
}

void Tfrm_Main::LoadOrAddListed(bool playlistAmongOthers)
{
    // A copy: a load starts the list anew.
    const QStringList paths = drop_List->Files;
    const QString first = paths.value(0);
    // A dropped playlist with anything beside it is one more path for the
    // adding dialog, which takes no playlist.
    if (IsPlsOrM3u(first) && (playlistAmongOthers || paths.size() == 1)) {
        ShowLoadProblem(LoadPlayList(first));
        return;
    }
    if (UpperExtension(first) == QStringLiteral(".CUE")) {
        ShowLoadProblem(LoadCUE(first));
        return;
    }
    AddTracks();
}
