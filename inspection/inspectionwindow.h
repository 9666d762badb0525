#pragma once
// What the two disc inspection programs' main windows share: every optical
// drive is listed (readers too), the base's burning controls stay hidden,
// and the window opens with the drive row (pnl_Top: lbl_Drive, cb_Drive)
// above the program's own controls. User-interface thread only.
#include "common/mainwindow/mainwindowbase.h"

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

class TInspectionWindow : public TMainWindowBase
{
    Q_OBJECT

public:
    QWidget *pnl_Top = nullptr;
    QLabel *lbl_Drive = nullptr;

protected:
    explicit TInspectionWindow(QWidget *parent);

    // The program adds its controls to the drive row after the drive box,
    // and its pages below the row.
    QHBoxLayout *TopRow = nullptr;
    QVBoxLayout *ClientColumn = nullptr;
};
