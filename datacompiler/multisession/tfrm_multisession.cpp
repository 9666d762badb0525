/*
 * Lets the user choose which session of a multisession disc to use. The constructor builds the
 * widgets and the layout, and FormCreate sets the fonts and translated texts. The first
 * non-spontaneous show starts a 100 ms single-shot timer, and its handler fills the list through
 * LoadSessions. OK and a double click turn the selected row into SessionToImport and set
 * session_Yes. Cancel and every rejection clear session_Yes.
 */
#include "datacompiler/multisession/tfrm_multisession.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "common/lang/language.h"


Tfrm_Multisession::Tfrm_Multisession(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frm_Multisession"));
    // Title bar and close box only, with a fixed-size frame and no minimize or maximize buttons.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_DriveCDIcon).pixmap(48, 48));
    lbl_Message = new QLabel(this);
    lbl_Message->setObjectName(QStringLiteral("lbl_Message"));
    lb_Sessions = new QListWidget(this);
    lb_Sessions->setObjectName(QStringLiteral("lb_Sessions"));
    lbl_Media = new QLabel(this);
    lbl_Media->setObjectName(QStringLiteral("lbl_Media"));
    btn_OK = new QPushButton(this);
    btn_OK->setObjectName(QStringLiteral("btn_OK"));
    // Enter in the dialog triggers OK.
    btn_OK->setDefault(true);
    btn_Cancel = new QPushButton(this);
    btn_Cancel->setObjectName(QStringLiteral("btn_Cancel"));
    tmr_Load = new QTimer(this);
    tmr_Load->setObjectName(QStringLiteral("tmr_Load"));
    tmr_Load->setInterval(100);
    tmr_Load->setSingleShot(true);

    auto *text = new QVBoxLayout;
    text->addWidget(lbl_Message);
    text->addWidget(lb_Sessions);
    text->addWidget(lbl_Media);
    auto *top = new QHBoxLayout;
    top->addWidget(Image1, 0, Qt::AlignTop);
    top->addLayout(text, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btn_OK);
    buttons->addWidget(btn_Cancel);
    auto *column = new QVBoxLayout(this);
    column->addLayout(top);
    column->addLayout(buttons);

    connect(tmr_Load, &QTimer::timeout, this, [this] {
        tmr_Load->stop();
        LoadSessions();
    });
    connect(btn_OK, &QPushButton::clicked, this, [this] { btn_OKClick(); });
    // A double click on a row behaves exactly like OK.
    connect(lb_Sessions, &QListWidget::itemDoubleClicked, this, [this] { btn_OKClick(); });
    connect(btn_Cancel, &QPushButton::clicked, this, [this] { btn_CancelClick(); });
    // Esc and the close box end as Cancel does, so that no earlier choice
    // is taken for this disc.
    connect(this, &QDialog::rejected, this, [this] { session_Yes = false; });
    FormCreate();
    // The size is fixed after FormCreate has set the fonts, so the layout cannot grow the window
    // past 420x260.
    setFixedSize(420, 260);
    // Centres the dialog on the owner's frame; with no owner, the default placement is kept.
    if (owner)
        move(owner->geometry().center() - rect().center());
}

void Tfrm_Multisession::FormCreate()
{
    setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    QFont bold = lbl_Message->font();
    bold.setBold(true);
    lbl_Message->setFont(bold);
    setWindowTitle(GetLangString("Captions2", "Multisession", "Multisession"));
    lbl_Message->setText(GetLangString("v3.0", "MultisessionDisc", "The inserted disc contains data."));
    lbl_Media->setText(GetLangString("v3.0", "OkSession", "Click OK to continue multisession disc.") + QLatin1Char('\n')
                       + GetLangString("v3.0", "OkSession2", "Click Cancel to start new session."));
    btn_OK->setText(GetLangString("Buttons", "OK", "OK"));
    btn_Cancel->setText(GetLangString("Buttons", "Cancel", "Cancel"));
}

void Tfrm_Multisession::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Shows that come from the window system, such as a restore from minimized, do not rebuild the
    // list or reset the selection.
    if (event->spontaneous())
        return;
    // The list fills once the modal run is under way; working from inside
    // the show would let a close happen before the run began.
    tmr_Load->start();
}

void Tfrm_Multisession::LoadSessions()
{
    lb_Sessions->clear();
    // With FirstSession 1 and LastSession 3 the rows are "Load data from session #1", "...#2" and
    // "Continue multisession disc", and row 2 is selected. If LastSession is below FirstSession,
    // the list stays empty.
    for (int i = FirstSession; i <= LastSession; ++i) {
        // Pumps events before each entry so the dialog keeps responding while a long list is
        // built.
        QApplication::processEvents();
        if (i == LastSession)
            lb_Sessions->addItem(GetLangString("v3.1.2", "Continue", "Continue multisession disc"));
        else
            lb_Sessions->addItem(GetLangString("v3.1.2", "LoadData", "Load data from session #") + QString::number(i));
    }
    if (lb_Sessions->count() > 0)
        lb_Sessions->setCurrentRow(lb_Sessions->count() - 1);
}

void Tfrm_Multisession::btn_OKClick()
{
    const int row = lb_Sessions->currentRow();
    // Before the list is filled there is nothing to continue.
    if (row < 0)
        return;
    // The row maps back by offset: row 2 with FirstSession 1 gives session 3.
    SessionToImport = FirstSession + row;
    session_Yes = true;
    accept();
}

void Tfrm_Multisession::btn_CancelClick()
{
    // The rejected handler clears the flag as well; it is cleared here explicitly too.
    session_Yes = false;
    reject();
}
