#pragma once
// The parts Tfrm_Properties and Tfrm_MultiProperties share: read-only text
// rows, captions, the priority/hidden choices with their OK button and their
// texts, and the keys that confirm the dialog.
#include <QtGlobal>

class QCheckBox;
class QComboBox;
class QDialog;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace PropertyFields {

QLineEdit *readOnlyEdit(QWidget *parent, const char *name);
QLabel *caption(QWidget *parent, const char *name);

// lbl_Priority, cb_Priority, chk_Hidden and the default btn_OK.
struct Choices
{
    QLabel *lbl_Priority = nullptr;
    QComboBox *cb_Priority = nullptr;
    QCheckBox *chk_Hidden = nullptr;
    QPushButton *btn_OK = nullptr;
};
Choices createChoices(QWidget *parent);
// The dialog title, the choices' texts and the priority rows.
void translateChoices(QDialog *dialog, const Choices &c);

// Escape confirms as Enter does; only the close button leaves the items alone.
bool confirms(const QKeyEvent *event);

} // namespace PropertyFields
