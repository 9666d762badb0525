#include "datacompiler/dialogs/tfrm_properties.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/lang/language.h"
#include "datacompiler/dialogs/prioritylevels.h"
#include "datacompiler/dialogs/propertyfields.h"
#include "common/mainwindow/filetypes.h"

using PropertyFields::caption;
using PropertyFields::readOnlyEdit;

Tfrm_Properties::Tfrm_Properties(QWidget *owner) : QDialog(owner, Qt::Tool)
{
    setObjectName(QStringLiteral("frm_Properties"));
    Image1 = caption(this, "Image1");
    Image1->setFixedSize(32, 32);
    txt_Name = readOnlyEdit(this, "txt_Name");
    txt_Type = readOnlyEdit(this, "txt_Type");
    txt_Size = readOnlyEdit(this, "txt_Size");
    txt_Source = readOnlyEdit(this, "txt_Source");
    txt_Modified = readOnlyEdit(this, "txt_Modified");
    Label1 = caption(this, "Label1");
    Label2 = caption(this, "Label2");
    Label3 = caption(this, "Label3");
    Label4 = caption(this, "Label4");
    const PropertyFields::Choices choices = PropertyFields::createChoices(this);
    lbl_Priority = choices.lbl_Priority;
    cb_Priority = choices.cb_Priority;
    chk_Hidden = choices.chk_Hidden;
    btn_OK = choices.btn_OK;
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::HLine);

    auto *head = new QHBoxLayout;
    head->addWidget(Image1);
    head->addWidget(txt_Name, 1);
    auto *form = new QFormLayout;
    form->addRow(Label1, txt_Type);
    form->addRow(Label2, txt_Source);
    form->addRow(Label3, txt_Size);
    form->addRow(Label4, txt_Modified);
    form->addRow(lbl_Priority, cb_Priority);
    form->addRow(QString(), chk_Hidden);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(Panel1);
    layout->addLayout(form);
    layout->addWidget(btn_OK, 0, Qt::AlignRight);
    setMinimumWidth(420);

    connect(btn_OK, &QPushButton::clicked, this, &Tfrm_Properties::btn_OKClick);
    FormCreate();
}

void Tfrm_Properties::FormCreate()
{
    PropertyFields::translateChoices(this, {lbl_Priority, cb_Priority, chk_Hidden, btn_OK});
    Label1->setText(GetLangString(QStringLiteral("Captions2"), QStringLiteral("DataColumn3"), QStringLiteral("Type")) +
                    QLatin1Char(':'));
    Label2->setText(GetLangString(QStringLiteral("Strings2"), QStringLiteral("Source"), QStringLiteral("Source:")));
    Label3->setText(GetLangString(QStringLiteral("Captions2"), QStringLiteral("DataColumn2"), QStringLiteral("Size")) +
                    QLatin1Char(':'));
    Label4->setText(GetLangString(QStringLiteral("v5.2"), QStringLiteral("Modified"), QStringLiteral("Modified:")));
}

void Tfrm_Properties::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FileTypes types;
    QIcon icon;
    if (IsFolder)
        icon = types.folderIcon();
    else if (QFileInfo::exists(txt_Source->text()))
        icon = types.iconOfExistingFile(txt_Source->text());
    else
        icon = types.fileIcon(txt_Name->text());
    Image1->setPixmap(icon.pixmap(32, 32));
}

void Tfrm_Properties::keyPressEvent(QKeyEvent *event)
{
    if (PropertyFields::confirms(event)) {
        btn_OKClick();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Tfrm_Properties::btn_OKClick()
{
    if (Element) {
        const QString priority = PriorityLevels::storedValue(cb_Priority->currentIndex());
        if (!priority.isEmpty())
            Element.attribute("priority").set_value(priority.toUtf8().constData());
        Element.attribute("hidden").set_value(chk_Hidden->isChecked() ? "1" : "0");
    }
    accept();
}
