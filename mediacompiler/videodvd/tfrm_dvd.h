#pragma once
// Tfrm_DVD (objectName "frm_DVD"): how a new video DVD compilation is made.
// Convert the added videos and burn them, burn a ready VIDEO_TS folder, or
// burn the files as they are. OK applies the choice to the engine (project
// type and ISO names) and, for a VIDEO_TS folder, puts the chosen folder
// into the drop list, which the caller's add timer then adds to the
// compilation. The dialog has neither a close box nor a Cancel: Escape and
// the window manager's close do nothing (a stop of the program closes it
// all the same, as every prompt).
//
// The caller runs it with Seam::execDialog, reads bool_ConvertDVD
// afterwards and frees it. User-interface thread only.
#include <QStringList>

#include "common/formdialog/tformdialog.h"

class QLabel;
class QPushButton;
class QRadioButton;
class TFoxBurnerSDK;

class Tfrm_DVD : public TFormDialog
{
    Q_OBJECT

public:
    // `dropped` is the main window's drop list (drop_List->Files).
    Tfrm_DVD(QWidget *owner, TFoxBurnerSDK &sdk, QStringList &dropped);

    QRadioButton *chk_Convert = nullptr;
    QLabel *lbl_Convert = nullptr;
    QRadioButton *chk_TS = nullptr;
    QLabel *lbl_TS = nullptr;
    QRadioButton *chk_AsIS = nullptr;
    QPushButton *btn_OK = nullptr;

    // The mode chosen was "Convert files and burn"; valid after OK.
    bool bool_ConvertDVD = false;

    void btn_OKClick();
    void reject() override;

protected:
    void FormShow() override {}

private:
    void FormCreate();

    TFoxBurnerSDK &m_sdk;
    QStringList &m_dropped;
};
