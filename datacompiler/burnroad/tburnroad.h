#pragma once
// The burn job of the data disc program on the shared job road
// (common/jobroad/tjobroad.h): its pre-burn check (disc questions, erase
// offer, boot image), the compilation's project (CompilationProject, which
// the ISO maker's road composes too) with a continued session re-imported
// with its edits before the Prepare dialog, and its log lines.
//
// A collaborator of the program's main window: it works on the window's
// shared members (TMainWindowBase) and on the few controls and texts the
// program owns, handed over in TBurnRoad::Parts. User-interface thread
// only, except the arrangement comparison.
#include <QString>

#include <functional>

#include "common/jobroad/tjobroad.h"
#include "common/engineoptions/engineoptions.h"
#include "datacompiler/burnroad/compilationproject.h"
#include "common/jobpieces/preburndecision.h"
#include "engine/component/sdkrecords.h"

class QLineEdit;

class TBurnRoad : public TJobRoad
{
    Q_OBJECT

public:
    // What the program owns and the road uses, beyond the job road's parts.
    struct Parts : TJobRoad::Parts
    {
        // The options handed to the engine (the ISO maker's road, which
        // derives from this one, has no burn settings).
        EngineOptionsProfile Profile = EngineOptions::DataDisc;
        QLineEdit *txt_DiscName = nullptr;
        const QString *str_Files1 = nullptr; // "files"
        const QString *str_MB = nullptr;
        const QString *str_GB = nullptr;
        // The media discs are written whole: only a blank disc (or one to
        // erase) takes them, and a refused disc is "not writable".
        bool NeedsBlankDisc = false;
        // The standard disc-size row chosen (0 CD 700 MB .. 6 Blu-ray XL
        // 128 GB), which names the disc the insert dialog asks for.
        std::function<int()> StandardDiscRow;
        // Opens the Prepare dialog (walk the compilation when addData, then
        // the engine's Prepare) and returns; `done` runs once it has closed.
        // Results in Job.int_PrepareErrors, Job.bool_CancelPrepare and the
        // engine's LastError.
        CompilationProject::RunPrepare RunPrepare;
        // Selects the continued session in the engine again and reloads its
        // files; false when the engine no longer accepts it.
        std::function<bool()> ReimportSession;

        // The controls, texts and exit flag from a program window's members
        // of the same names; the program adds its own callbacks.
        template <class Window>
        static Parts Of(Window &w)
        {
            Parts p;
            p.Take(w);
            p.txt_DiscName = w.txt_DiscName;
            p.str_Files1 = &w.str_Files1;
            p.str_MB = &w.str_MB;
            p.str_GB = &w.str_GB;
            if constexpr (requires { w.StandardDiscRow(); })
                p.StandardDiscRow = [&w] { return w.StandardDiscRow(); };
            return p;
        }
    };

    TBurnRoad(TMainWindowBase &window, Parts parts);
    ~TBurnRoad() override;

    // --- Session continuation state (set by the session import) -----------
    QString str_MultiLabel;
    bool MultiDVD = false;
    bool SuccessImport = false;
    int SessionToImport = 0;

    // The Burn command: asks about an empty folder, then starts the job.
    virtual void btn_BurnClick();

    static void sdk_BurnerCompareFilesForArrangement(const TFileEntry &File1, const TFileEntry &File2,
                                                     bool &ShouldFirstFileGoBeforeSecond);

protected:
    bool ApplyJobOptions() override;
    bool PreBurnCheck() override;
    void BeginCopy() override;
    QString HeaderLine() override;
    BuildFailure BuildProject() override;
    bool StartPreparing(std::function<void()> ended) override;
    void StopPreparing() override;
    BuildFailure AfterPrepare() override;
    QString FirstProgressLine(double ImageSize) override;
    // The compilation's files, those of a continued session included.
    qint64 FilesToVerify() const override;

private:
    QString RequiredDiscText() const;
    // Re-selects a continued session and replays the edits of its items;
    // a failure as the copy's end.
    BuildFailure ReimportSession();

    Parts m_parts;
    CompilationProject m_project;
};
