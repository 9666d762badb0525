#pragma once
// Tfrm_Input (objectName "frm_Input"): asks for one line of text, the name of
// a new folder or the new name of an item. The caller sets the window title,
// Label1 and, for a rename, Edit1; the run's result is Accepted only through
// OK or Enter, and the caller then reads Edit1. Escape and the close button
// give Rejected. Run it with Seam::execDialog; the caller frees it.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class Tfrm_Input : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrm_Input(QWidget *owner);

    QLabel *Label1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *btn_OK = nullptr;
    QPushButton *btn_Cancel = nullptr;
};
