#pragma once
// The data disc program's main window: the tool bar, the project view (the
// compilation list with its size display) and the process view (the job log
// and progress), the menus, the command-line fields and the window's life
// from creation to close.
//
// The compilation controls are laid out here; what they do is the compilation
// editing's (datacompiler/). User-interface thread only.
#include <QString>

#include "datacompiler/disccompilation/tdisccompilationwindow.h"
#include "datacompiler/multisession/sessionstate.h"

class QAction;

class Tfrm_Main : public TDiscCompilationWindow
{
    Q_OBJECT

public:
    explicit Tfrm_Main(QWidget *parent = nullptr);
    ~Tfrm_Main() override;

    // Command-line fields (ReadCommandLine fills them before the window is
    // shown); they keep their values for the life of the process.
    // (ParamPath and ParamExit are TCompilationWindow's.)
    QString ParamDrive;
    QString ParamBurn;
    QString ParamName;
    bool CommandLineJob() const override
    {
        return !ParamPath.isEmpty() && (ParamBurn == QStringLiteral("-B") || ParamBurn == QStringLiteral("-BM"));
    }

    bool bool_SkipDriveChange = false;
    // Whether the compilation continues the data on the disc; the burn road
    // gets its copy of the burn's part (PublishSessionState).
    SessionState Session;

    // The Recorder menu's own item of this program.
    QAction *Closesession1 = nullptr;

    SuiteProgram SettingsProgram() const override { return SuiteProgram::Data; }

    void StartUp() override;
    // A new compilation, which offers to continue the data on the disc.
    void StartNewCompilation() override;
    // The erase command; afterwards a continuation of the erased data ends.
    void btn_EraseClick() override;

    // The Options command: the Options dialog, then the options to the engine
    // whatever button closed it.
    void Options1Click() override;

protected:
    void FormShow() override;
    QList<QAction *> MoreRecorderItems() override;

private:
    void CreateBurnRoad();
    void PublishSessionState();
    // The command line's "-M": the disc's last session into the compilation,
    // silently a new session when the engine refuses it.
    void ImportCommandLineSession();
    // int_UsedSize for a continued disc or a new session after its data:
    // the bytes the disc keeps.
    void CountKeptSpace();
    // The command line's drive letter, the disc size of the medium in it and
    // the options handed to the engine (the path road of the start-up).
    // True when a drive has the letter; otherwise the drive from the
    // settings stays selected.
    bool SelectCommandLineDrive();
};
