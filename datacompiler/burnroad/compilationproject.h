#pragma once
// What a job of a file compilation does with the engine, whatever it writes
// to: the options of its profile, the project type of the file-system box,
// the header's file-system text, the Prepare dialog and its outcome, and the
// log line of the files about to be written. The data disc road
// (TBurnRoad) and the ISO maker's road (TMakeRoad) each compose one.
// User-interface thread.
#include <QString>

#include <functional>

#include "common/jobroad/tjobroad.h"
#include "common/engineoptions/engineoptions.h"
#include "engine/component/sdkrecords.h"

class TMainWindowBase;
class TFoxBurnerSDK;

class CompilationProject
{
public:
    struct Texts
    {
        const QString *files = nullptr; // "files"
        const QString *mb = nullptr;
        const QString *gb = nullptr;
    };

    // `runPrepare` opens the Prepare dialog (walking the compilation when
    // its first argument is true) and returns at once; its second argument
    // runs once the dialog has closed. Results in Job.int_PrepareErrors,
    // Job.bool_CancelPrepare and the engine's LastError.
    using RunPrepare = std::function<void(bool addData, std::function<void()> done)>;
    CompilationProject(TMainWindowBase &window, EngineOptionsProfile profile, RunPrepare runPrepare, Texts texts);

    // The profile's options to the engine; false when a setting is refused.
    bool ApplyOptions(const std::function<void(const QString &)> &refuse = {});
    // The project type chosen by the file-system box (a boot compilation is
    // always a data project) and the options again, for this copy.
    void BeginCopy();
    // "ISO Level 2 + Joliet", "UDF 2.01", ...
    QString FileSystemText() const;
    // Opens the Prepare dialog; `done` runs once it has closed.
    void StartPrepare(std::function<void()> done);
    // Stops the open Prepare dialog's walk and the engine's Prepare.
    void StopPrepare();
    // The Prepare's outcome as the copy's build result.
    TJobRoad::BuildFailure PrepareOutcome() const;
    // "<n> files (<size>)".
    QString FilesLine(double imageSize) const;
    // The engine arranges the files by their priority (UserParam), the
    // higher first.
    static void ArrangeByPriority(TFoxBurnerSDK &sdk);
    static void ComparePriority(const TFileEntry &File1, const TFileEntry &File2,
                                bool &ShouldFirstFileGoBeforeSecond);

private:
    TMainWindowBase &f;
    EngineOptionsProfile m_profile;
    RunPrepare m_runPrepare;
    Texts m_texts;
};
