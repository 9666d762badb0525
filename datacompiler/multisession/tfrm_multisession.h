#pragma once
// Tfrm_Multisession (objectName "frm_Multisession"): the session choice for
// a disc with several sessions and an open last one. Lists one entry per
// session once shown, the last ("Continue multisession disc") selected.
// OK or a double click chooses the selected session; Cancel, Esc and the
// close box choose a new session without importing. The caller sets
// FirstSession and LastSession and reads session_Yes and SessionToImport.
// User-interface thread.
#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;
class QTimer;

class Tfrm_Multisession : public QDialog
{
    Q_OBJECT

public:
    explicit Tfrm_Multisession(QWidget *owner);

    int FirstSession = 1;
    int LastSession = 1;
    // Results.
    bool session_Yes = false;
    int SessionToImport = 0;

    QLabel *lbl_Message = nullptr;
    QListWidget *lb_Sessions = nullptr;
    QLabel *lbl_Media = nullptr;
    QPushButton *btn_OK = nullptr;
    QPushButton *btn_Cancel = nullptr;
    QLabel *Image1 = nullptr;
    QTimer *tmr_Load = nullptr;

    void LoadSessions();
    void btn_OKClick();
    void btn_CancelClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
};
