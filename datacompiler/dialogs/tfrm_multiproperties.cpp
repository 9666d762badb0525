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
#include "datacompiler/dialogs/prioritylevels.h"

namespace {

QLineEdit *readOnlyEdit(QWidget *parent, const char *name)
{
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

} // namespace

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
    lbl_Priority = caption(this, "lbl_Priority");
    cb_Priority = new QComboBox(this);
    cb_Priority->setObjectName(QStringLiteral("cb_Priority"));
    chk_Hidden = new QCheckBox(this);
    chk_Hidden->setObjectName(QStringLiteral("chk_Hidden"));
    btn_OK = new QPushButton(this);
    btn_OK->setObjectName(QStringLiteral("btn_OK"));
    btn_OK->setDefault(true);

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
    FormCreate();
}

void Tfrm_MultiProperties::FormCreate()
{
    setWindowTitle(
        GetLangString(QStringLiteral("v2.1.2"), QStringLiteral("Properties2"), QStringLiteral("Properties")));
    btn_OK->setText(GetLangString(QStringLiteral("Buttons"), QStringLiteral("OK"), QStringLiteral("OK")));
    chk_Hidden->setText(GetLangString(QStringLiteral("v2.1.2"), QStringLiteral("Hidden"), QStringLiteral("Hidden")));
    lbl_Priority->setText(
        GetLangString(QStringLiteral("v6.2"), QStringLiteral("Priority"), QStringLiteral("Priority")) +
        QLatin1Char(':'));
    cb_Priority->addItems(PriorityLevels::rowTexts());
    cb_Priority->setCurrentIndex(0);
    Label1->setText(GetLangString(QStringLiteral("Strings"), QStringLiteral("Files"), QStringLiteral("Files:")));
    Label2->setText(GetLangString(QStringLiteral("Strings"), QStringLiteral("Folders"), QStringLiteral("Folders:")));
    Label3->setText(GetLangString(QStringLiteral("Captions2"), QStringLiteral("DataColumn2"), QStringLiteral("Size")) +
                    QLatin1Char(':'));
}

void Tfrm_MultiProperties::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        btn_OKClick();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Tfrm_MultiProperties::btn_OKClick()
{
    m_selHidden = chk_Hidden->isChecked();
    m_selPriority = cb_Priority->currentIndex();
    accept();
}
