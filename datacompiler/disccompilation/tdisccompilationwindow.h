#pragma once
// A compilation window that burns to a drive: the data disc program and the
// media disc program. On top of the compilation (TCompilationWindow) it has
// the drive and write-speed boxes with the disc information and erase
// buttons, the read-back choice of the process view, the Recorder menu, the
// drive index of the settings file and the burn job (a TBurnRoad or a road
// derived from it) with the commands forwarded to it.
//
// The program's constructor calls BuildDiscCompilationForm() instead of
// BuildCompilationForm(), then InstallBurnRoad() with its road.
// User-interface thread only.
#include <QString>

#include "datacompiler/compilationwindow/tcompilationwindow.h"

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QTimer;
class QToolButton;
class TBurnRoad;

class TDiscCompilationWindow : public TCompilationWindow
{
    Q_OBJECT

public:
    explicit TDiscCompilationWindow(QWidget *parent = nullptr);
    ~TDiscCompilationWindow() override;

    // Texts looked up by the translation (the compilation's own are
    // TCompilationWindow's).
    QString str_Verify, str_Checked, str_Disc;

    // Process view: the read-back choice beside the shutdown choice.
    QCheckBox *chk_Verify = nullptr;
    QLabel *lbl_Verify = nullptr;
    QTimer *tmr_Verify = nullptr;

    // The Recorder menu.
    QAction *Platelore1 = nullptr, *EjectDisc1 = nullptr, *Refresh1 = nullptr, *EraseDisc1 = nullptr;

    // The burn job, installed by the program's constructor.
    TBurnRoad *BurnRoad = nullptr;
    void FinishProcess() override;
    void btn_CancelClick() override;

    // The disc name from the template for copy Job.int_Copy + 1, into the
    // disc-name box.
    void PrepareDiscLabel() override;

protected:
    // Builds the form with the drive controls, the read-back choice and the
    // Recorder menu; the program's constructor calls it once.
    void BuildDiscCompilationForm();
    // Takes `road` as the window's burn job and connects the Burn and
    // Advance commands to it.
    void InstallBurnRoad(TBurnRoad *road);

    bool JobAllowsClose() override;
    QList<QToolButton *> ToolbarButtons() const override;
    void AddToolbarExtras(QHBoxLayout *row) override;
    void AddProcessOptions(QGridLayout *options) override;
    QList<QMenu *> ProgramMenus() override;
    // Items a program adds to the Recorder menu after its separator.
    virtual QList<QAction *> MoreRecorderItems() { return {}; }
    void LoadProgramWindowSettings(const IniFile &ini) override;
    void SaveProgramWindowSettings(IniFile &ini) override;
};
