#pragma once
// Tfrm_Properties (objectName "frm_Properties"): one compilation item (name,
// type, size, source, date, icon); OK, Enter or Escape write the chosen
// priority and hidden flag into the item's element, the close button
// changes nothing. The caller fills the texts, `IsFolder` and `Element` (the
// element of the selected row) before the run. Run it with
// Seam::execDialog; the caller frees it.
#include <QDialog>

#include "common/itemtree/itemtree.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class Tfrm_Properties : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrm_Properties(QWidget *owner);

    bool IsFolder = false;
    ItemNode Element;

    QLabel *Image1 = nullptr;
    QLineEdit *txt_Name = nullptr;
    QLineEdit *txt_Type = nullptr;
    QLineEdit *txt_Size = nullptr;
    QLineEdit *txt_Source = nullptr;
    QLineEdit *txt_Modified = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *lbl_Priority = nullptr;
    QComboBox *cb_Priority = nullptr;
    QCheckBox *chk_Hidden = nullptr;
    QPushButton *btn_OK = nullptr;
    QFrame *Panel1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormCreate();
    void btn_OKClick();
};
