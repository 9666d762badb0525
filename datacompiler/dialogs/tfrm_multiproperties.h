#pragma once
// Tfrm_MultiProperties (objectName "frm_MultiProperties"): the summary of a
// multiple selection and one priority and hidden flag for all of it. OK,
// Enter or Escape store the choice in the two result fields given to the
// constructor (the main window's b_SelHidden and int_SelPriority) and end
// the run with Accepted; the close button stores nothing and gives
// Rejected, and the caller then changes nothing. Opens with "Very Low" and
// Hidden unticked. Run it with Seam::execDialog; the caller frees it.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class Tfrm_MultiProperties : public QDialog
{
    Q_OBJECT
public:
    Tfrm_MultiProperties(QWidget *owner, bool &selHidden, int &selPriority);

    QLabel *Image1 = nullptr;
    QLineEdit *txt_Name = nullptr;
    QLineEdit *txt_Files = nullptr;
    QLineEdit *txt_Folders = nullptr;
    QLineEdit *txt_Size = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *lbl_Priority = nullptr;
    QComboBox *cb_Priority = nullptr;
    QCheckBox *chk_Hidden = nullptr;
    QPushButton *btn_OK = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormCreate();
    void btn_OKClick();

    bool &m_selHidden;
    int &m_selPriority;
};
