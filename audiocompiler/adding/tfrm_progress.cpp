/*
 * Adds a list of paths as tracks inside a progress dialog. Showing the dialog starts a one-shot
 * scan timer. Its slot walks the paths, probes each candidate through TrackProbe, and either hands
 * the result to the caller's addTrack or logs a refusal. The Abort button, a close and the scan
 * share bool_CancelAdding and m_scanning, so a close during the scan only flags a stop, and the
 * scan's own end then closes the dialog. A second timer lets pending events run meanwhile.
 */
#include "audiocompiler/adding/tfrm_progress.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "audiocompiler/adding/trackprobe.h"
#include "common/lang/language.h"
#include "common/style/logline.h"
#include "engine/component/tfoxburnersdk.h"
#include "common/style/named.h"

namespace {

// The dialog's heights without and with the error log; ShowLog switches from the first to the
// second.
constexpr int CompactHeight = 197;
constexpr int LogHeight = 334;
// The colour handed to the log for each refusal line.
constexpr quint32 Red = 255;

} // namespace

Tfrm_Progress::Tfrm_Progress(QWidget *owner, TFoxBurnerSDK &sdk, Work work)
    : TScanDialog(owner, "frm_Progress", 500)
    , m_sdk(sdk)
    , m_work(std::move(work))
{
    lbl_PathValue->setFixedSize(329, 41);
    mem_Log = named(new QTextEdit(this), "mem_Log");
    mem_Log->setReadOnly(true);
    mem_Log->setLineWrapMode(QTextEdit::NoWrap);
    mem_Log->hide();
    // tag 0: the button still aborts; done sets it to 1 when it turns into OK.
    btn_Cancel->setProperty("tag", 0);
    // The log sits after the scan layout's first item and takes the spare height once it is shown.
    ScanLayout()->insertWidget(1, mem_Log, 1);
    setFixedSize(423, CompactHeight);

    connect(btn_Cancel, &QPushButton::clicked, this, &Tfrm_Progress::btn_CancelClick);
    // Closed by the program (a stop) while it scans: the scan stops as at
    // Abort, and its run returns once the scan has.
    connect(this, &QDialog::finished, this, [this] {
        if (m_scanning)
            bool_CancelAdding = true;
    });
    connect(tmr_Scan, &QTimer::timeout, this, &Tfrm_Progress::AddDroppedTracks);
    // Each tick lets pending events, such as an Abort click, be handled.
    connect(tmr_Refresh, &QTimer::timeout, this, [] { QCoreApplication::processEvents(); });
    FormCreate();
}

void Tfrm_Progress::FormCreate()
{
    const QFont iconFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    setFont(iconFont);
    mem_Log->setFont(iconFont);
    setWindowTitle(GetLangString("Captions", "Progress", "Progress"));
    btn_Cancel->setText(GetLangString("v5.1", "Abort", "Abort"));
    lbl_Files->setText(GetLangString("Strings", "Tracks", "Tracks:"));
    lbl_Errors->setText(GetLangString("Strings", "Errors", "Errors:"));
    str_CannotAdd = GetLangString("Strings", "Cannot", "Cannot add track");
    lbl_Path->setText(GetLangString("v5.1", "Path", "Path:"));
    lbl_Name->setText(GetLangString("v5.1", "Name", "Name:"));
    // Reset so the dialog starts with no stop requested.
    bool_CancelAdding = false;
}

void Tfrm_Progress::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (QWidget *owner = parentWidget())
        move(owner->geometry().center() - rect().center());
    tmr_Refresh->start();
    // The scan starts from the timer after the show has returned, so the dialog is on screen
    // before the first file is opened.
    tmr_Scan->start();
}

int Tfrm_Progress::ErrorCount() const
{
    const QString log = mem_Log->toPlainText();
    // An empty log counts 0, otherwise newlines plus one: "a\nb" gives 2.
    return log.isEmpty() ? 0 : int(log.count(QLatin1Char('\n'))) + 1;
}

void Tfrm_Progress::UpdateCounts()
{
    lbl_FilesCount->setText(QLocale().toString(int_TracksTried));
    lbl_ErrorCount->setText(QString::number(ErrorCount()));
    QCoreApplication::processEvents();
}

void Tfrm_Progress::AddDroppedTracks()
{
    // Stopped first so the scan runs once per show, however long it takes.
    tmr_Scan->stop();
    int_TracksTried = 0;
    bool_CancelAdding = false;
    m_scanning = true;
    QCoreApplication::processEvents();
    // A path the list names again (the tracks a sheet cuts from one file)
    // was probed already: its file is opened and measured once.
    QHash<QString, TrackProbe::Result> probed;
    int added = 0;
    // The cancel flag is read at the top of each pass, so a stop takes effect between two files
    // and never inside a probe.
    for (qsizetype at = 0; at < m_work.paths.size(); ++at) {
        const QString &path = m_work.paths[at];
        if (bool_CancelAdding)
            break;
        QCoreApplication::processEvents();
        const QFileInfo info(path);
        lbl_PathValue->setText(QDir::toNativeSeparators(info.absolutePath()) + QDir::separator());
        lbl_NameValue->setText(info.fileName());
        QCoreApplication::processEvents();
        // A pipe or device of a track's name is tried: the engine refuses it
        // with its reason.
        if (!info.exists() || info.isDir() || !TrackProbe::AcceptedExtension(path))
            continue;
        // Counts every file that reaches the engine, whether refused or added; skipped paths are
        // not counted.
        ++int_TracksTried;
        // Passes the count the list would already hold: with 10 tracks before and 3 added here, it
        // is 13.
        if (!m_sdk.AudioTrackFits(m_work.tracksBefore + added)) {
            // Paths after this one: with 10 paths and the refusal at index 3, 6 are named as not
            // tried.
            const qsizetype untried = m_work.paths.size() - at - 1;
            Refuse(path, m_sdk.LastError(), m_sdk.LastErrorText()
                       + (untried > 0 ? QLatin1Char(' ')
                                + GetLangString("v9.4", "NotTried", "(%1 more not tried)").arg(untried)
                                      : QString()));
            break;
        }
        auto known = probed.constFind(path);
        // A cached result, refusals included, is reused, so a repeated refused path is logged
        // again each time without a second probe.
        if (known == probed.constEnd())
            known = probed.insert(path, TrackProbe::Probe(m_sdk, path, m_work.fileNameAsTitle));
        const TrackProbe::Result probe = known.value();
        if (probe.error != 0) {
            Refuse(path, probe.error, probe.reason);
            continue;
        }
        ++added;
        UpdateCounts();
        // The caller may leave addTrack empty; the track then only counts.
        if (m_work.addTrack)
            m_work.addTrack({path, probe.seconds, probe.performer, probe.title, m_work.pause});
    }
    // Cleared before done so that call closes instead of only flagging a stop; a full CD breaks
    // without the flag and ends as Accepted.
    m_scanning = false;
    done(bool_CancelAdding ? QDialog::Rejected : QDialog::Accepted);
}

void Tfrm_Progress::Refuse(const QString &path, int error, const QString &reason)
{
    // The engine's reason, as a burn that meets the file gives it.
    const QString line = QStringLiteral("(Error ") + QString::number(error) + QStringLiteral(") ") + str_CannotAdd
        + QLatin1Char(' ') + path + (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason);
    // AddLog shows the log the first time, growing the dialog.
    AddLog(line);
    if (m_work.refused)
        m_work.refused(line);
    UpdateCounts();
}

void Tfrm_Progress::btn_CancelClick()
{
    // After a scan with errors the button is OK (tag 1), and a click only closes.
    if (btn_Cancel->property("tag").toInt() != 1)
        bool_CancelAdding = true;
    done(QDialog::Rejected);
}

void Tfrm_Progress::done(int result)
{
    // A close during the scan stops it first; the scan's end closes again.
    if (m_scanning) {
        bool_CancelAdding = true;
        // Keeps the dialog open; the loop sees the flag at its next path and calls done again once
        // m_scanning is false.
        return;
    }
    // Errors were logged: the user reads them and closes with OK.
    if (m_work.waitForOk && btn_Cancel->property("tag").toInt() != 1 && ErrorCount() > 0) {
        btn_Cancel->setText(GetLangString("Buttons", "OK", "OK"));
        btn_Cancel->setProperty("tag", 1);
        ShowLog();
        return;
    }
    // Stopped only on a real close, so events keep flowing while the dialog waits for OK.
    tmr_Refresh->stop();
    QDialog::done(result);
}

void Tfrm_Progress::ShowLog()
{
    if (mem_Log->isVisible())
        return;
    mem_Log->show();
    // Keeps the width and grows to LogHeight; the early return leaves the size alone for later
    // refusals.
    setFixedSize(width(), LogHeight);
    mem_Log->setFixedHeight(118);
}

void Tfrm_Progress::AddLog(const QString &Note)
{
    ShowLog();
    VisualStyle::appendLogLine(mem_Log, Note, Red, palette().color(QPalette::Text));
}
