/*
 * Edits the CD-Text, ISRC and pause of the first selected track row, plus the disc's CD-Text and
 * catalogue number held on the main window. The constructor builds the two pages and loads the
 * fields from the row and the main window. OK checks the two codes, then writes every field back
 * and accepts; Cancel changes nothing. Without a selected row, only the disc page is shown and no
 * row is touched. While the dialog lives, frm_CDText points at it.
 */
#include "audiocompiler/cdtext/tfrm_cdtext.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "audiocompiler/tracklist/trackrow.h"
#include "audiocompiler/tunewright/tfrm_main.h"
#include "common/lang/language.h"
#include "common/options/tupdown.h"
#include "common/style/named.h"
#include "engine/component/sdksheets.h"
#include "platform/uiseam.h"

// The dialog last constructed; the destructor clears it only when it still points at that dialog,
// so a newer one stays registered.
Tfrm_CDText *frm_CDText = nullptr;

namespace {

// Maximum lengths typed into the ISRC and MCN boxes; the full checks run in btn_OKClick.
constexpr int IsrcLength = 12;
constexpr int McnLength = 13;
// The arrow control's upper bound, the largest value two digits hold.
constexpr int MaxPause = 99;

QString Label(const char *key)
{
    // The key is also the fallback text, and a colon follows: "Performer" gives "Performer:".
    return GetLangString(QStringLiteral("v7.7"), QString::fromLatin1(key), QString::fromLatin1(key)) + QLatin1Char(':');
}

} // namespace

Tfrm_CDText::Tfrm_CDText(Tfrm_Main &main) : TFormDialog(&main), m_main(main)
{
    frm_CDText = this;
    FormCreate();
}

Tfrm_CDText::~Tfrm_CDText()
{
    if (frm_CDText == this)
        frm_CDText = nullptr;
}

QLineEdit *Tfrm_CDText::AddField(QWidget *page, QGridLayout *grid, const char *name, const char *label,
                                 const QString &text)
{
    auto *box = named(new QLineEdit(page), name);
    auto *caption = new QLabel(text, page);
    caption->setObjectName(QString::fromLatin1(label));
    // The caption's shortcut moves focus to its box.
    caption->setBuddy(box);
    const int row = grid->rowCount();
    grid->addWidget(caption, row, 0);
    // Each field takes the grid's next row, its box spanning columns 1 and 2.
    grid->addWidget(box, row, 1, 1, 2);
    return box;
}

void Tfrm_CDText::FormCreate()
{
    setObjectName(QStringLiteral("frm_CDText"));
    setWindowTitle(QStringLiteral("CD-Text"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    setFixedSize(465, 411);

    PageControl1 = named(new QTabWidget(this), "PageControl1");
    tab_Track = named(new QWidget, "tab_Track");
    auto *track = new QGridLayout(tab_Track);
    txt_Name = AddField(tab_Track, track, "txt_Name", "Label2",
                        GetLangString("Captions2", "DataColumn1", "Name") + QLatin1Char(':'));
    // The name can only be read: it cannot be edited, Tab skips it, and it is painted in the
    // button colour so it looks fixed.
    txt_Name->setReadOnly(true);
    txt_Name->setFocusPolicy(Qt::NoFocus);
    QPalette face = txt_Name->palette();
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    txt_Name->setPalette(face);
    txt_performer = AddField(tab_Track, track, "txt_performer", "lbl_Performer", Label("Performer"));
    txt_Title = AddField(tab_Track, track, "txt_Title", "lbl_Title", Label("Title"));
    txt_Songwriter = AddField(tab_Track, track, "txt_Songwriter", "lbl_Songwriter", Label("Songwriter"));
    txt_Composer = AddField(tab_Track, track, "txt_Composer", "lbl_Composer", Label("Composer"));
    txt_Arranger = AddField(tab_Track, track, "txt_Arranger", "lbl_Arranger", Label("Arranger"));
    txt_Message = AddField(tab_Track, track, "txt_Message", "lbl_Message", Label("Message"));
    txt_ISRC = AddField(tab_Track, track, "txt_ISRC", "lbl_ISRC", QStringLiteral("ISRC:"));
    txt_ISRC->setMaxLength(IsrcLength);
    txt_Pause = AddField(tab_Track, track, "txt_Pause", "Label6",
                         GetLangString("v2.3.6", "Pause", "Pause (in seconds):"));
    txt_Pause->setMaxLength(2);
    txt_Pause->setFixedWidth(60);
    // Only digits, at most two, so the field holds 0 to 99 or nothing.
    txt_Pause->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), txt_Pause));
    UpDown1 = named(new TUpDown(txt_Pause, 0, MaxPause, tab_Track), "UpDown1");
    // Taken back out of the grid so the box and its arrows sit side by side in the pause row, the
    // grid's last.
    track->removeWidget(txt_Pause);
    auto *pause = new QHBoxLayout;
    pause->setSpacing(0);
    pause->addWidget(txt_Pause);
    pause->addWidget(UpDown1);
    pause->addStretch(1);
    track->addLayout(pause, track->rowCount() - 1, 1, 1, 2);
    // An empty stretching row below the last field keeps the fields at the top of the page.
    track->setRowStretch(track->rowCount(), 1);

    tab_Disc = named(new QWidget, "tab_Disc");
    auto *disc = new QGridLayout(tab_Disc);
    txt_DiscPerformer = AddField(tab_Disc, disc, "txt_DiscPerformer", "lbl_DiscPerformer", Label("Performer"));
    txt_DiscTitle = AddField(tab_Disc, disc, "txt_DiscTitle", "lbl_DiscTitle", Label("Title"));
    txt_DiscSongWriter = AddField(tab_Disc, disc, "txt_DiscSongWriter", "lbl_DiscSongwriter", Label("Songwriter"));
    txt_DiscComposer = AddField(tab_Disc, disc, "txt_DiscComposer", "lbl_DiscComposer", Label("Composer"));
    txt_DiscArranger = AddField(tab_Disc, disc, "txt_DiscArranger", "lbl_DiscArranger", Label("Arranger"));
    txt_DiscMessage = AddField(tab_Disc, disc, "txt_DiscMessage", "lbl_DiscMessage", Label("Message"));
    txt_MCN = AddField(tab_Disc, disc, "txt_MCN", "lbl_MCN", QStringLiteral("MCN:"));
    txt_MCN->setMaxLength(McnLength);
    disc->setRowStretch(disc->rowCount(), 1);

    PageControl1->addTab(tab_Track, GetLangString("v2.3.0", "Track", "Track"));
    PageControl1->addTab(tab_Disc, GetLangString("Menus", "Disc", "Disc"));

    btn_OK = named(new QPushButton(GetLangString("Buttons", "OK", "OK"), this), "btn_OK");
    btn_OK->setDefault(true);
    btn_Cancel = named(new QPushButton(GetLangString("Buttons", "Cancel", "Cancel"), this), "btn_Cancel");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btn_OK);
    buttons->addWidget(btn_Cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);
    connect(btn_OK, &QPushButton::clicked, this, &Tfrm_CDText::btn_OKClick);
    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The first selected row in list order.
    QTreeWidget *list = m_main.lw_Files;
    // Stops at the first selected row; m_row stays null when none is selected.
    for (int i = 0; i < list->topLevelItemCount() && !m_row; ++i) {
        if (list->topLevelItem(i)->isSelected())
            m_row = list->topLevelItem(i);
    }
    if (m_row) {
        txt_Arranger->setText(TrackRow::text(*m_row, TrackRow::Arranger));
        txt_Composer->setText(TrackRow::text(*m_row, TrackRow::Composer));
        txt_Songwriter->setText(TrackRow::text(*m_row, TrackRow::Songwriter));
        txt_performer->setText(TrackRow::text(*m_row, TrackRow::Performer));
        txt_Message->setText(TrackRow::text(*m_row, TrackRow::Message));
        txt_Title->setText(TrackRow::text(*m_row, TrackRow::Title));
        txt_ISRC->setText(TrackRow::text(*m_row, TrackRow::Isrc));
        // The row's pause, in whole seconds, goes to the arrows, which also fill the box.
        UpDown1->setPosition(int(TrackRow::seconds(*m_row, TrackRow::Pause)));
        txt_Name->setText(m_row->text(0));
    } else {
        // Without a row, the track page is hidden and only the disc's texts can be edited.
        PageControl1->setTabVisible(PageControl1->indexOf(tab_Track), false);
        PageControl1->setCurrentWidget(tab_Disc);
    }
    txt_DiscArranger->setText(m_main.str_Arranger);
    txt_DiscComposer->setText(m_main.str_Composer);
    txt_DiscSongWriter->setText(m_main.str_Songwriter);
    txt_DiscPerformer->setText(m_main.str_Performer);
    txt_DiscMessage->setText(m_main.str_Message);
    txt_DiscTitle->setText(m_main.str_Title);
    // The catalogue number is kept as str_EAN on the main window.
    txt_MCN->setText(m_main.str_EAN);
}

void Tfrm_CDText::btn_OKClick()
{
    // Codes a disc cannot carry are refused here, naming the field, rather
    // than when the burn starts. Letters of an ISRC are upper case on a disc.
    const QString isrc = txt_ISRC->text().trimmed().toUpper();
    // The MCN is trimmed but otherwise kept as typed.
    const QString mcn = txt_MCN->text().trimmed();
    // Shows the page holding the bad field, focuses it and warns; the caller then returns, leaving
    // the dialog open with nothing saved.
    auto refuse = [this](QWidget *page, QLineEdit *field, const QString &why) {
        PageControl1->setCurrentWidget(page);
        field->setFocus();
        Seam::showWarning(this, why);
    };
    // An empty code is allowed and means none; the ISRC is checked only when a row is being
    // edited.
    if (m_row && !isrc.isEmpty() && !Sdk::validIsrc(isrc.toStdString())) {
        refuse(tab_Track, txt_ISRC,
               GetLangString("v4.0", "BadISRC",
                             "ISRC: an ISRC has 12 characters: the country (two letters), the owner (three letters "
                             "or digits), the year (two digits) and the number (five digits), as DEA012600001."));
        return;
    }
    if (!mcn.isEmpty() && !Sdk::validMcn(mcn.toStdString())) {
        refuse(tab_Disc, txt_MCN,
               GetLangString("v4.0", "BadMCN",
                             "MCN: the catalogue number (EAN) has 13 digits; a 12-digit UPC takes a 0 in front."));
        return;
    }
    // Every check passed, so the row and the disc are written only now; a refusal changes neither.
    if (m_row) {
        TrackRow::setText(*m_row, TrackRow::Arranger, txt_Arranger->text());
        TrackRow::setText(*m_row, TrackRow::Composer, txt_Composer->text());
        TrackRow::setText(*m_row, TrackRow::Songwriter, txt_Songwriter->text());
        TrackRow::setText(*m_row, TrackRow::Performer, txt_performer->text());
        TrackRow::setText(*m_row, TrackRow::Message, txt_Message->text());
        TrackRow::setText(*m_row, TrackRow::Title, txt_Title->text());
        // Stored trimmed and upper-cased, as checked above.
        TrackRow::setText(*m_row, TrackRow::Isrc, isrc);
        // An emptied pause field is no pause; the row keeps a whole number
        // the length meter and the burn can count on.
        TrackRow::setText(*m_row, TrackRow::Pause, QString::number(UpDown1->position()));
    }
    m_main.str_Arranger = txt_DiscArranger->text();
    m_main.str_Composer = txt_DiscComposer->text();
    m_main.str_Songwriter = txt_DiscSongWriter->text();
    m_main.str_Performer = txt_DiscPerformer->text();
    m_main.str_Message = txt_DiscMessage->text();
    m_main.str_Title = txt_DiscTitle->text();
    // The disc's texts are stored as typed, untrimmed; only the MCN is trimmed.
    m_main.str_EAN = mcn;
    accept();
}
