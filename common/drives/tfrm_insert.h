#pragma once
// Tfrm_Insert (objectName "frm_Insert"): asks for another disc. On show it
// unlocks the selected drive and opens its tray; Cancel (and Esc) work only
// after that. The caller sets lbl_Message (the problem) and lbl_Media (what
// to insert) before the modal run and reads frm_Main->Drives.ModalOK afterwards
// (true: OK). Run it with Seam::execDialog; the caller frees it.
#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;

class Tfrm_Insert : public QDialog
{
    Q_OBJECT

public:
    explicit Tfrm_Insert(QWidget *owner);

    QLabel *Image1 = nullptr;
    QLabel *lbl_Message = nullptr;
    QLabel *lbl_Media = nullptr;
    QPushButton *btn_OK = nullptr;
    QPushButton *btn_Cancel = nullptr;
    QTimer *tmr_Start = nullptr;

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void tmr_StartTimer();
    void btn_OKClick();
    void btn_CancelClick();
};

extern Tfrm_Insert *frm_Insert;
