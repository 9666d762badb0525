#pragma once
// The ISO maker's main window: the compilation of the data disc program
// written to an image file through the engine's image writer. The same tool
// bar, compilation view and process view as the data disc program, without
// drives, write speeds, copies or verification; the make job replaces the
// burn job.
//
// User-interface thread only.
#include <QString>

#include "datacompiler/compilationwindow/tcompilationwindow.h"

class TMakeRoad;

class Tfrm_Main : public TCompilationWindow
{
    Q_OBJECT

public:
    explicit Tfrm_Main(QWidget *parent = nullptr);
    ~Tfrm_Main() override;

    // The command line's image file, made at once after the path (ReadCommandLine
    // fills it and TCompilationWindow's ParamPath and ParamExit).
    QString ParamDest;
    bool CommandLineJob() const override { return !ParamPath.isEmpty() && !ParamDest.isEmpty(); }

    // The make job (isocompiler/makeroad), created with the window.
    TMakeRoad *MakeRoad = nullptr;

    void StartUp() override;
    void StartNewCompilation() override;
    void FinishProcess() override;
    void btn_CancelClick() override;
    QString CancelQuestion() const override;

    // The Options command: the Options dialog without the burn page, then
    // the options to the engine whatever button closed it.
    void Options1Click() override;
    // The disc name from the template, without a copy number.
    void PrepareDiscLabel() override;
    // The image options to the engine (false, after an error box, when the
    // boot numbers are not whole numbers).
    bool ApplyOptions();

    // "Make ISO" or "Make Boot ISO" followed by " - Corvanth".
    static QString Title(bool boot);

protected:
    void FormShow() override;
    bool JobAllowsClose() override;
    bool HasBufferDisplay() const override { return false; }
    bool TracksImportedItems() const override { return false; }
    bool ReplacesEmptyFoldersSilently() const override { return true; }
    SuiteProgram SettingsProgram() const override { return SuiteProgram::Iso; }
    void SettingsLoaded() override;
    void SaveProgramWindowSettings(IniFile &ini) override;

private:
    void CreateMakeRoad();
};
