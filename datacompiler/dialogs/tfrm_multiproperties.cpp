/*
 * Properties dialog for several selected items at once. It shows a folder icon and read-only name,
 * file, folder and size fields, which the caller fills. On confirmation, the hidden flag and
 * priority row are written back through the references given to the constructor, so the caller's
 * variables must outlive the dialog.
 */
#include "datacompiler/dialogs/tfrm_multiproperties.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileIconProvider>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/lang/language.h"
#include "datacompiler/dialogs/propertyfields.h"

using PropertyFields::caption;
using PropertyFields::readOnlyEdit;

Tfrm_MultiProperties::Tfrm_MultiProperties(QWidget *owner, bool &selHidden, int &selPriority)
    : QDialog(owner, Qt::Tool), m_selHidden(selHidden), m_selPriority(selPriority)
{
    setObjectName(QStringLiteral("frm_MultiProperties"));
    Image1 = caption(this, "Image1");
    Image1->setPixmap(QFileIconProvider().icon(QFileIconProvider::Folder).pixmap(32, 32));
    txt_Name = readOnlyEdit(this, "txt_Name");
    txt_Files = readOnlyEdit(this, "txt_Files");
    txt_Folders = readOnlyEdit(this, "txt_Folders");
    txt_Size = readOnlyEdit(this, "txt_Size");
    Label1 = caption(this, "Label1");
    Label2 = caption(this, "Label2");
    Label3 = caption(this, "Label3");
    const PropertyFields::Choices choices = PropertyFields::createChoices(this);
    lbl_Priority = choices.lbl_Priority;
    cb_Priority = choices.cb_Priority;
    chk_Hidden = choices.chk_Hidden;
    btn_OK = choices.btn_OK;

    auto *head = new QHBoxLayout;
    head->addWidget(Image1);
    head->addWidget(txt_Name, 1);
    auto *form = new QFormLayout;
    form->addRow(Label1, txt_Files);
    form->addRow(Label2, txt_Folders);
    form->addRow(Label3, txt_Size);
    form->addRow(lbl_Priority, cb_Priority);
    form->addRow(QString(), chk_Hidden);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addLayout(form);
    layout->addWidget(btn_OK, 0, Qt::AlignRight);
    setMinimumWidth(360);

    connect(btn_OK, &QPushButton::clicked, this, &Tfrm_MultiProperties::btn_OKClick);
    // Runs after every widget exists, since it sets their texts and the priority rows.
    FormCreate();
}

void Tfrm_MultiProperties::FormCreate()
{
    PropertyFields::translateChoices(this, {lbl_Priority, cb_Priority, chk_Hidden, btn_OK});
    // Starts on row 0, Very Low (stored as "0"), unless changed after construction.
    cb_Priority->setCurrentIndex(0);
    Label1->setText(GetLangString(QStringLiteral("Strings"), QStringLiteral("Files"), QStringLiteral("Files:")));
    Label2->setText(GetLangString(QStringLiteral("Strings"), QStringLiteral("Folders"), QStringLiteral("Folders:")));
    Label3->setText(GetLangString(QStringLiteral("Captions2"), QStringLiteral("DataColumn2"), QStringLiteral("Size")) +
                    QLatin1Char(':'));
}

void Tfrm_MultiProperties::keyPressEvent(QKeyEvent *event)
{
    // Escape, Return and Enter run the OK path, so the choices are written back; every other key
    // takes the default handling.
    if (PropertyFields::confirms(event)) {
        btn_OKClick();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Tfrm_MultiProperties::btn_OKClick()
{
    m_selHidden = chk_Hidden->isChecked();
    // Stores the combo row (0 to 4), not the attribute string; PriorityLevels::storedValue
    // converts it.
    m_selPriority = cb_Priority->currentIndex();
    accept();
}
