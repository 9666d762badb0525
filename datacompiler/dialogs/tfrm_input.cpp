/*
 * Lays out the dialog as the label over the edit, then OK and Cancel pushed to the right by a
 * stretch. OK accepts and Cancel rejects, which gives the result the caller checks before reading
 * Edit1.
 */
#include "datacompiler/dialogs/tfrm_input.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/lang/language.h"

Tfrm_Input::Tfrm_Input(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frm_Input"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    btn_OK = new QPushButton(GetLangString(QStringLiteral("Buttons"), QStringLiteral("OK"), QStringLiteral("OK")), this);
    btn_OK->setObjectName(QStringLiteral("btn_OK"));
    // Making OK the default lets Enter in Edit1 accept the dialog.
    btn_OK->setDefault(true);
    btn_Cancel = new QPushButton(
        GetLangString(QStringLiteral("Buttons"), QStringLiteral("Cancel"), QStringLiteral("Cancel")), this);
    btn_Cancel->setObjectName(QStringLiteral("btn_Cancel"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btn_OK);
    buttons->addWidget(btn_Cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Edit1);
    layout->addLayout(buttons);
    // Keeps the edit wide enough for a typical folder name.
    setMinimumWidth(340);

    connect(btn_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}
