/*
 * Builds the disc request dialog in code, then each program-made show turns the two labels'
 * carriage returns into line breaks and starts a 10 ms single-shot timer. The timer's run unlocks
 * and ejects the drive selected in frm_Main->cb_Drive and only then enables Cancel. OK and Cancel
 * store the answer in frm_Main->Drives.ModalOK and end the modal run with Accepted or Rejected.
 * Until Cancel is enabled, reject() ignores Esc and close, so the dialog can end only by OK.
 */
#include "common/drives/tfrm_insert.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>

#include "common/drives/burneraccess.h"
#include "common/lang/language.h"

Tfrm_Insert *frm_Insert = nullptr;

Tfrm_Insert::Tfrm_Insert(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frm_Insert"));
    // A title bar without buttons: the dialog ends by OK or Cancel only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(384, 185);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(16, 16, 32, 32);
    Image1->setPixmap(QApplication::style()->standardIcon(QStyle::SP_DriveCDIcon).pixmap(32, 32));
    lbl_Message = new QLabel(this);
    lbl_Message->setObjectName(QStringLiteral("lbl_Message"));
    lbl_Message->setGeometry(64, 16, 300, 32);
    lbl_Message->setWordWrap(true);
    lbl_Message->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lbl_Media = new QLabel(this);
    lbl_Media->setObjectName(QStringLiteral("lbl_Media"));
    lbl_Media->setGeometry(64, 56, 300, 65);
    lbl_Media->setWordWrap(true);
    lbl_Media->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    btn_OK = new QPushButton(this);
    btn_OK->setObjectName(QStringLiteral("btn_OK"));
    btn_OK->setGeometry(196, 140, 80, 27);
    btn_OK->setDefault(true);
    btn_Cancel = new QPushButton(this);
    btn_Cancel->setObjectName(QStringLiteral("btn_Cancel"));
    btn_Cancel->setGeometry(284, 140, 80, 27);
    // Starts disabled: tmr_StartTimer enables it after the eject, and reject() tests this same
    // flag.
    btn_Cancel->setEnabled(false);
    tmr_Start = new QTimer(this);
    tmr_Start->setObjectName(QStringLiteral("tmr_Start"));
    tmr_Start->setInterval(10);
    tmr_Start->setSingleShot(true);
    connect(tmr_Start, &QTimer::timeout, this, [this] { tmr_StartTimer(); });
    connect(btn_OK, &QPushButton::clicked, this, [this] { btn_OKClick(); });
    connect(btn_Cancel, &QPushButton::clicked, this, [this] { btn_CancelClick(); });
    FormCreate();
}

void Tfrm_Insert::FormCreate()
{
    setFont(QApplication::font("QMenu"));
    QFont bold = lbl_Message->font();
    bold.setBold(true);
    lbl_Message->setFont(bold);
    // Only the first character of the combo entry goes into the title: an entry starting "E" gives
    // "... [E:]". Without a main window or combo the entry is empty and the title ends " [:]".
    const QString entry = frm_Main && frm_Main->cb_Drive ? frm_Main->cb_Drive->currentText() : QString();
    setWindowTitle(GetLangString(QStringLiteral("Captions"), QStringLiteral("Insert"), QStringLiteral("Waiting for disc"))
                   + QStringLiteral(" [") + entry.left(1) + QStringLiteral(":]"));
    btn_OK->setText(GetLangString(QStringLiteral("Buttons"), QStringLiteral("OK"), QStringLiteral("OK")));
    btn_Cancel->setText(GetLangString(QStringLiteral("Buttons"), QStringLiteral("Cancel"), QStringLiteral("Cancel")));
}

void Tfrm_Insert::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Shows from the window system, such as a restore, are spontaneous and skip FormShow, so the
    // tray is not ejected again.
    if (!event->spontaneous())
        FormShow();
}

void Tfrm_Insert::FormShow()
{
    // Callers break their lines with carriage returns.
    for (QLabel *label : {lbl_Message, lbl_Media})
        label->setText(label->text().replace(QLatin1Char('\r'), QLatin1Char('\n')));
    // The window paints from the modal loop before the timer fires.
    tmr_Start->start();
}

void Tfrm_Insert::tmr_StartTimer()
{
    tmr_Start->stop();
    if (TFoxBurnerSDK *sdk = MainBurner()) {
        // The combo index counts from 0 and engine devices from 1: the first entry, index 0, is
        // device 1.
        const int device = frm_Main->cb_Drive->currentIndex() + 1;
        // Their results are not checked: the request is shown all the same.
        sdk->UnlockDevice(device);
        sdk->EjectDevice(device);
    }
    // Pending events, paints included, run after the eject calls return and before Cancel becomes
    // usable.
    QApplication::processEvents();
    btn_Cancel->setEnabled(true);
}

void Tfrm_Insert::reject()
{
    // Esc and the window manager's close act as Cancel, once it is usable.
    if (btn_Cancel->isEnabled())
        btn_CancelClick();
}

void Tfrm_Insert::btn_OKClick()
{
    // Stored before done(), so the caller finds the answer as soon as the modal run returns.
    frm_Main->Drives.ModalOK = true;
    done(QDialog::Accepted);
}

void Tfrm_Insert::btn_CancelClick()
{
    frm_Main->Drives.ModalOK = false;
    done(QDialog::Rejected);
}
