#pragma once
// Tfrm_Import (objectName "frm_Import"): "Loading session..." while the
// session int_SessionNumber of the disc in the burn device is selected in
// the engine with the first file system it accepts (UDF, else ISO, else
// ISO+UDF; cb_FS follows). Unless bool_ImportOnly, the session's folders
// and files are then read into the compilation's root as items of the disc
// (parameter "m"), counted in the folder and file totals. Closes itself
// when done. Run it with Seam::execDialog. User-interface thread.
#include "common/itemtree/itemtree.h"

#include "common/drives/tsplashdialog.h"
#include "datacompiler/multisession/importdates.h"

class QLabel;
class QTimer;
class TCompilationWindow;
class TFoxBurnerSDK;

class Tfrm_Import : public TSplashDialog
{
    Q_OBJECT

public:
    Tfrm_Import(TCompilationWindow &main);

    // Set by the caller.
    int int_SessionNumber = 0;
    bool bool_ImportOnly = false;
    // Results: the engine accepted the session (import-only runs too) and,
    // for a full import, the session was read into the compilation.
    bool Accepted = false;
    bool SuccessImport = false;
    QString str_MultiLabel;

    QLabel *pnl_Scan = nullptr;
    QLabel *Image1 = nullptr;
    QTimer *tmr_Refresh = nullptr;
    QTimer *tmr_Start = nullptr;

    // Reads the engine's folder Path ("\" for the root) into Element.
    void ImportDirectory(QString Path, ItemNode Element);

protected:
    void FormShow() override;

private:
    void tmr_StartTimer();

    TCompilationWindow &m_main;
    ImportDates m_dates;
};
