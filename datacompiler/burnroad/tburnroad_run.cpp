// One copy of the data disc job: the engine's project and the log's lines.
#include "datacompiler/burnroad/tburnroad.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QTime>
#include <QTimer>
#include <QTreeWidget>

#include "engine/component/tfoxburnersdk.h"
#include "common/drives/tworkerthread.h"
#include "common/jobdisplay/jobdisplay.h"
#include "common/jobdisplay/speedformat.h"
#include "common/lang/language.h"
#include "common/mainwindow/mainwindowbase.h"
#include "common/settings/colorvalue.h"
#include "common/taskprogress/tsystemcritical.h"
#include "common/taskprogress/twin7taskprogressbar.h"
#include "common/jobpieces/burntexts.h"
#include "common/engineoptions/engineoptions.h"

namespace {

// "\A\B\name" -> "\A\B\"; "name" -> "".
QString FolderPart(const QString &path)
{
    const int cut = path.lastIndexOf(QLatin1Char('\\'));
    // The cut keeps the separator itself, so the result can be joined straight to a name.
    return cut < 0 ? QString() : path.left(cut + 1);
}

QString NamePart(const QString &path)
{
    // With no backslash, lastIndexOf gives -1 and mid(0) returns the whole path. For example,
    // "\A\b.txt" gives "b.txt".
    return path.mid(path.lastIndexOf(QLatin1Char('\\')) + 1);
}

} // namespace

void TBurnRoad::BeginCopy()
{
    m_project.BeginCopy();
}

// The engine pointer is used without a check, so this is only called while an engine exists. The
// result takes the form "DVD-R, ISO Level 3 + Joliet, <speed> KB/s".
QString TBurnRoad::HeaderLine()
{
    TFoxBurnerSDK *sdk = Burner();
    return f.DiscType() + QStringLiteral(", ") + m_project.FileSystemText() + QStringLiteral(", ")
        + QString::number(sdk->BurnSpeed()) + QLatin1Char(' ') + f.str_KBS;
}

// An empty result means success. On failure, the first text holds the reason in brackets and the
// second is the bare "Prepare process failed".
TBurnRoad::BuildFailure TBurnRoad::ReimportSession()
{
    TFoxBurnerSDK *sdk = Burner();
    AddTimedLine(GetLangString("Captions2", "LoadSession", "Loading session"), ColorValue::Black);
    const QString failed = GetLangString("v3.0", "PrepareFailed", "Prepare process failed");
    // Burning without the earlier session would leave its files behind on
    // the new one, so a failed re-import ends the job here.
    if (!m_parts.ReimportSession || !m_parts.ReimportSession()) {
        // A window without a re-import hook fails here just like a re-import that returned false.
        return {failed + QStringLiteral(" (")
                    + GetLangString("v4.1", "Session",
                                    "The file system of the disc is not compatible with current compilation.")
                    + QLatin1Char(')'),
                failed};
    }
    // The pending edits are replayed in list order onto the imported session. Column 0 is the
    // path, column 1 the operation code and column 2 the second value. A null list means there is
    // nothing to replay.
    for (int i = 0; f.lw_ToDo && i < f.lw_ToDo->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *entry = f.lw_ToDo->topLevelItem(i);
        const QString path = entry->text(0);
        const QString operation = entry->text(1);
        const QString second = entry->text(2);
        // "df" takes the file name from column 2 and the folder from column 0.
        if (operation == QStringLiteral("df"))
            sdk->RemoveFile(NamePart(second), FolderPart(path));
        if (operation == QStringLiteral("dd"))
            sdk->RemoveDir(path);
        // The rename codes give column 0 the name or path in column 2.
        if (operation == QStringLiteral("rf"))
            sdk->RenameFile(path, second);
        if (operation == QStringLiteral("rd"))
            sdk->RenameDir(path, second);
        // An edit left undone would burn the disc's item as it was (a
        // removed file still there), so it ends the job.
        if (sdk->LastError() != 0) {
            return {failed + QStringLiteral(" (")
                        + BurnTexts::PrepareFailureReason(sdk->LastError(), sdk->LastErrorText()) + QLatin1Char(')'),
                    failed};
        }
    }
    return {};
}

TBurnRoad::BuildFailure TBurnRoad::BuildProject()
{
    // Without an imported session there is nothing to replay, and the build reports no failure.
    if (SuccessImport)
        return ReimportSession();
    return {};
}

bool TBurnRoad::StartPreparing(std::function<void()> ended)
{
    // Always reports a start; `ended` is handed on unchanged to the project's Prepare.
    m_project.StartPrepare(std::move(ended));
    return true;
}

void TBurnRoad::StopPreparing()
{
    m_project.StopPrepare();
}

TBurnRoad::BuildFailure TBurnRoad::AfterPrepare()
{
    return m_project.PrepareOutcome();
}

QString TBurnRoad::FirstProgressLine(double ImageSize)
{
    return m_project.FilesLine(ImageSize);
}

qint64 TBurnRoad::FilesToVerify() const
{
    // The compilation's file count, which the read-back shows as "n of total" and limits its
    // progress bar by.
    return f.Totals.int_TotalFiles;
}
