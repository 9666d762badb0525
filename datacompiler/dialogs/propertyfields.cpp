/*
 * Builds the widgets both property dialogs share and sets their translated texts. createChoices
 * makes the priority and hidden controls and the OK button; translateChoices must follow it,
 * because it fills the priority rows that the dialogs then index.
 */
#include "datacompiler/dialogs/propertyfields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/lang/language.h"
#include "datacompiler/dialogs/prioritylevels.h"

namespace PropertyFields {

QLineEdit *readOnlyEdit(QWidget *parent, const char *name)
{
    // A frameless read-only edit looks like a label, but its value can still be selected and
    // copied.
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    edit->setFrame(false);
    return edit;
}

QLabel *caption(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

Choices createChoices(QWidget *parent)
{
    Choices c;
    c.lbl_Priority = caption(parent, "lbl_Priority");
    c.cb_Priority = new QComboBox(parent);
    c.cb_Priority->setObjectName(QStringLiteral("cb_Priority"));
    c.chk_Hidden = new QCheckBox(parent);
    c.chk_Hidden->setObjectName(QStringLiteral("chk_Hidden"));
    c.btn_OK = new QPushButton(parent);
    c.btn_OK->setObjectName(QStringLiteral("btn_OK"));
    // As the default button, OK is pressed by Enter in the dialog.
    c.btn_OK->setDefault(true);
    return c;
}

void translateChoices(QDialog *dialog, const Choices &c)
{
    dialog->setWindowTitle(
        GetLangString(QStringLiteral("v2.1.2"), QStringLiteral("Properties2"), QStringLiteral("Properties")));
    c.btn_OK->setText(GetLangString(QStringLiteral("Buttons"), QStringLiteral("OK"), QStringLiteral("OK")));
    c.chk_Hidden->setText(
        GetLangString(QStringLiteral("v2.1.2"), QStringLiteral("Hidden"), QStringLiteral("Hidden")));
    c.lbl_Priority->setText(
        GetLangString(QStringLiteral("v6.2"), QStringLiteral("Priority"), QStringLiteral("Priority")) +
        QLatin1Char(':'));
    // Rows are appended in PriorityLevels order, so the combo index equals the priority row.
    // PriorityLevels::storedValue of that index gives the attribute value.
    c.cb_Priority->addItems(PriorityLevels::rowTexts());
}

bool confirms(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace PropertyFields
