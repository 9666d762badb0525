// Adding tracks: the Add dialog of this program, the adding dialog that
// probes each file, and paths dropped on the list or pasted.
#include "audiocompiler/tunewright/tfrm_main.h"

#include <QApplication>
#include <QFileInfo>
#include <QTreeWidget>

#include "audiocompiler/adding/tfrm_progress.h"
#include "audiocompiler/tracklist/trackrow.h"
#include "common/adddialog/tcrumbbar.h"
#include "common/adddialog/tfrm_add.h"
#include "common/lang/language.h"
#include "platform/uiseam.h"

namespace {

const QString AudioSection = QStringLiteral("Corvanth - Audio");

QString UpperExtension(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot).toUpper();
}

} // namespace

// The progress dialog during its run; null otherwise.
Tfrm_Progress *frm_Progress = nullptr;

void Tfrm_Main::AddTracks()
{
    QCoreApplication::processEvents();
    {
        Tfrm_Progress::Work work;
        work.paths = drop_List->Files;
        work.fileNameAsTitle = Settings.Filename;
        work.pause = Settings.int_Pause;
        work.addTrack = [this](const TrackRow::NewTrack &track) {
            QTreeWidgetItem *row = TrackRow::Append(*lw_Files, track);
            row->setIcon(0, imgl_System.fileIcon(row->text(0)));
        };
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
    if (dropped.isEmpty())
        return;
    const QString first = UpperExtension(dropped.first());
    if (dropped.size() == 1 && (first == QStringLiteral(".PLS") || first == QStringLiteral(".M3U"))) {
        LoadPlayList(dropped.first());
        return;
    }
    if (first == QStringLiteral(".CUE")) {
        LoadCUE(dropped.first());
        return;
    }
    AddTracks();
}

void Tfrm_Main::Paste1Click()
{
    if (!ClipboardHasFiles())
        return;
    drop_List->Files.clear();
    GetClipboardFiles(drop_List->Files);
    const QString first = drop_List->Files.isEmpty() ? QString() : UpperExtension(drop_List->Files.first());
    if (first == QStringLiteral(".PLS") || first == QStringLiteral(".M3U")) {
        LoadPlayList(drop_List->Files.first());
        return;
    }
    if (first == QStringLiteral(".CUE")) {
        LoadCUE(drop_List->Files.first());
        return;
    }
    AddTracks();
}
