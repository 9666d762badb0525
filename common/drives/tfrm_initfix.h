#pragma once
// Tfrm_InitFix (objectName "frm_InitFix"): the report shown when the drive
// initialisation failed. The caller sets the window title to the failure
// text (frm_Main->Drives.str_InitMessage) before the modal run; the show handler
// turns it into the report: what went wrong and what to try. "452" means no
// drive was found. Run it with Seam::execDialog; the caller frees it.
#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QTextEdit;

class Tfrm_InitFix : public QDialog
{
    Q_OBJECT

public:
    explicit Tfrm_InitFix(QWidget *owner);

    QLabel *Image1 = nullptr;
    QLabel *lbl_Message = nullptr;
    QTextEdit *mem_MainLog = nullptr;
    QPushButton *btn_Close = nullptr;

    // The report's own log writer: the main log's colour rules, navy kept.
    void AddToLog(const QString &Line, quint32 Color);

    // True when the machine has an optical drive (a "sr" device in the
    // device folder), whether or not the engine can reach it.
    bool OpticalDriveExists() const;

    // Where OpticalDriveExists looks; tests point it at a fixture.
    static QString DeviceFolder;
    // The rights check of the advice; tests replace it to stage a user
    // without them. Defaults to IsGroupMember.
    static std::function<bool(int Rid)> GroupCheck;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void btn_CloseClick();

    bool m_showing = false;
};

// The built-in group of administrators, the one group the advice asks about.
inline constexpr int DOMAIN_ALIAS_RID_ADMINS = 544;

// Whether the process has the rights of group `Rid`. The administrators'
// group stands for the rights the optical drives need: running as root, or
// membership of the group that owns the optical devices (else "cdrom").
bool IsGroupMember(int Rid);

extern Tfrm_InitFix *frm_InitFix;
