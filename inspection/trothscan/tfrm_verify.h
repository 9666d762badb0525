#pragma once
// Tfrm_Verify (objectName "frm_Verify"): reads back every file of the
// selected drive's disc with the shared read-back (ReadBackRun, on worker
// threads); the main window lists each file that could not be read
// completely and each folder that could not be listed. It starts 100 ms
// after it is shown and closes itself when the read-back ends; Cancel sets
// the main window's Job.bool_StopVerify, which stops the reads after the
// blocks in hand. User-interface thread; the dialog shows the newest
// progress the read-back reports.
#include <QDialog>

#include "engine/component/sdkrecords.h"

class ReadBackRun;
struct ReadBackProgress;
struct ReadBackResult;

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
    enum class Outcome { Walked, Cancelled, NoFiles, DiscUnreadable, DiscChanged };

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

    int int_FilesChecked = 0;
    Outcome WalkOutcome = Outcome::Walked;

    // Starts reading back the disc below `root` ("E:"); the dialog runs it
    // from its timer. `WalkEnded` follows, with WalkOutcome set.
    void VerifyDisc(const QString &root);

Q_SIGNALS:
    void WalkEnded();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void tmr_VerifyTimer();
    void btn_CancelClick();
    void ShowProgress(const ReadBackProgress &progress);
    void ReadBackEnded(const ReadBackResult &result);
    bool NothingToVerify() const;
    Tfrm_Main *m_main = nullptr;
    TMediumInfo m_before;
    ReadBackRun *m_readBack = nullptr;
};

extern Tfrm_Verify *frm_Verify;
