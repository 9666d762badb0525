#pragma once
// The prepare dialog: a small borderless panel that hands the compilation to
// the engine's project on its worker `thr_Prepare` and then runs the engine's
// Prepare, showing the files checked so far and a Cancel button.
//
// The caller creates it, sets b_AddData (true: walk the compilation first),
// runs it through Seam::execDialog and reads afterwards the main window's
// Job.int_PrepareErrors and Job.bool_CancelPrepare and the engine's LastError. The
// dialog closes itself when the worker has ended.
//
// The worker never touches a widget: its log lines (through the main
// window's AddToLog) and panel texts reach the user-interface thread in the
// order produced, before the dialog closes. It holds copies and what it
// shares with the dialog (the walk, the cancel), never the dialog: one that
// outlives the dialog's bounded wait reaches nothing of it. User-interface
// thread, except the worker's run.
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

#include "common/itemtree/itemtree.h"

#include "common/formdialog/tformdialog.h"
#include "common/prepare/preparewalk.h"

class QLabel;
class QPushButton;
class QTimer;
class TFoxBurnerSDK;
class TMainWindowBase;
class TWorkerThread;

// How a program's prepare dialog differs from the data disc program's.
struct PrepareVariant
{
    // The media disc program's dialog has no Cancel button.
    bool cancellable = true;
    // Sources replaced before they reach the engine (converted videos).
    SourceSubstitute substitute;
    // Whether the start of the engine's Prepare is logged (the image burner
    // has logged it before the dialog).
    bool announcePrepare = true;
};

class Tfrm_Prepare : public TFormDialog
{
    Q_OBJECT

public:
    // `root` is the compilation's root element (RootElement); it and the
    // document must stay unchanged while the dialog runs.
    Tfrm_Prepare(TMainWindowBase &main, TFoxBurnerSDK &sdk, ItemNode root, PrepareVariant variant = {});
    ~Tfrm_Prepare() override;

    // Set before the run; the worker clears it when the walk is done.
    std::atomic<bool> b_AddData{false};

    // A job's Prepare: a dialog of its own opened without a loop of its own
    // (Seam::openDialog); `done` runs on this thread once it has closed,
    // its outcome left in the window's Job and the engine.
    static void Open(TMainWindowBase &main, TFoxBurnerSDK &sdk, ItemNode root, bool addData,
                     PrepareVariant variant, std::function<void()> done);

    QLabel *pnl_Scan = nullptr;
    QLabel *Image1 = nullptr;
    QWidget *pnl_Bottom = nullptr;
    QPushButton *btn_Cancel = nullptr;
    QTimer *tmr_Start = nullptr;
    QTimer *tmr_Refresh = nullptr;
    TWorkerThread *thr_Prepare = nullptr;

    void btn_CancelClick();
    // The job was cancelled from the window: the walk stops before its next
    // element and the engine's Prepare is cut short, whatever Cancel the
    // dialog offers itself.
    void Stop();

protected:
    void FormShow() override;
    void reject() override;

private:
    void FormCreate();
    void tmr_StartTimer();
    void tmr_RefreshTimer();
    void thr_PrepareTerminate();
    // What the worker and the dialog share.
    struct Run;
    // The worker's run, on the run and copies; posts back through its channel.
    static void PrepareWork(const std::shared_ptr<Run> &run, Tfrm_Prepare *dialog, TMainWindowBase *main,
                            QString checking);
    QString ProgressText(qint64 walked) const;

    TMainWindowBase &m_main;
    TFoxBurnerSDK &m_sdk;
    ItemNode m_root;
    PrepareVariant m_variant;
    std::shared_ptr<Run> m_run;
    QDateTime date_PrepareStart;
    QString str_Of, str_CheckingFiles;
    qint64 m_totalFiles = 0;
    bool m_finished = false;
};

// The dialog during its life; null otherwise.
extern Tfrm_Prepare *frm_Prepare;
