#pragma once
// Tfrm_Verify (objectName "frm_Verify"): walks every folder of the selected
// drive with the shared read-back walk, which reads each file to its end;
// the main window lists each file that could not be read completely. It
// starts 100 ms after it is shown and closes itself when the walk ends;
// Cancel sets the main window's Job.bool_StopVerify, which stops the walk after
// the block being read. User-interface thread; the walk processes pending
// events between steps.
#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;
class Tfrm_Main;

class Tfrm_Verify : public QDialog
{
    Q_OBJECT

public:
    explicit Tfrm_Verify(QWidget *owner);

    // How the walk ended.
    enum class Outcome { Walked, Cancelled, DiscUnreadable, DiscChanged };

    QLabel *lbl_File = nullptr;
    QLabel *lbl_Name = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *lbl_SizeValue = nullptr;
    QLabel *lbl_Files = nullptr;
    QLabel *lbl_FilesCount = nullptr;
    QLabel *lbl_Errors = nullptr;
    QLabel *lbl_ErrorCount = nullptr;
    QPushButton *btn_Cancel = nullptr;
    QTimer *tmr_Verify = nullptr;
    QTimer *Timer1 = nullptr;

    int int_FilesChecked = 0;
    Outcome WalkOutcome = Outcome::Walked;

    // Walks the disc below `root` ("E:"); the dialog runs it from its
    // timer, the benchmark directly.
    void VerifyDisc(const QString &root);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void tmr_VerifyTimer();
    void btn_CancelClick();
    Tfrm_Main *m_main = nullptr;
};

extern Tfrm_Verify *frm_Verify;
