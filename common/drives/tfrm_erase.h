#pragma once
// Tfrm_Erase (objectName "frm_Erase"): "Erasing disc, please wait..." (or
// formatting, for a full erase) with the elapsed minutes and seconds. It
// starts the engine's erase 10 ms after it is shown and is closed by the
// main window's erase-done handler through `frm_Erase`; closed before
// that, it stops the erase, and the window's erase text says how it ended
// (cancelled when it never began). The caller sets
// QuickErase before the modal run; run it with RunForm so the form
// variable is set.
#include "common/drives/tsplashdialog.h"

class QLabel;
class QTimer;

class Tfrm_Erase : public TSplashDialog
{
    Q_OBJECT

public:
    explicit Tfrm_Erase(QWidget *owner);

    QLabel *pnl_Main = nullptr;
    QLabel *Image1 = nullptr;
    QTimer *Timer1 = nullptr;
    QTimer *tmr_Refresh = nullptr;
    QTimer *tmr_Start = nullptr;

    // True: quick erase; false: full erase (format).
    bool QuickErase = true;

    // "mm:ss" of whole seconds; minutes are not wrapped into hours.
    static QString ElapsedText(int seconds);

private:
    void FormCreate();
    void FormShow() override;
    void tmr_StartTimer();
    void Timer1Timer();
    void tmr_RefreshTimer();
    void StopUnfinishedErase();

    QString str_Erase;
    QString str_Format;
    QString str_Message;
    int int_Seconds = 0;
    bool m_started = false;
};

extern Tfrm_Erase *frm_Erase;
