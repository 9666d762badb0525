// Default, the enabling rules, the placeholders of the disc-name template
// and the boot image browser of the Options dialog.
#include "common/options/tfrm_options.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimeEdit>

#include "common/options/tupdown.h"
#include "platform/uiseam.h"

namespace {

constexpr int DiscNameLimit = 64;

} // namespace

void Tfrm_Options::btn_CancelClick()
{
    reject();
}

void Tfrm_Options::btn_DefaultClick()
{
    ud_Cache->setPosition(128);
    chk_Lowest->setChecked(false);
    chk_Original->setChecked(true);
    chk_Finalize->setChecked(false);
    chk_Verify->setChecked(false);
    chk_OPC->setChecked(true);
    chk_BurnProof->setChecked(true);
    chk_Eject->setChecked(true);
    chk_Multilabel->setChecked(false);
    txt_BootImage->clear();
    chk_AutoBoot->setChecked(true);
    cb_Emulation->setCurrentIndex(2);
    cb_Platform->setCurrentIndex(0);
    txt_Sector->setText(QStringLiteral("1"));
    txt_Segment->setText(QStringLiteral("1984"));
    txt_BootMessage->setText(QStringLiteral("Corvanth Boot Loader"));
    chk_AutoISO->setChecked(true);
    cb_FileSystem->setCurrentIndex(1);
    cb_Length->setCurrentIndex(2);
    chk_Depth->setChecked(true);
    chk_Ext->setChecked(false);
    chk_AutoUDF->setChecked(true);
    cb_UDFVersion->setCurrentIndex(3);
    cb_UDFPartition->setCurrentIndex(0);
    txt_Abstr->clear();
    txt_App->setText(QStringLiteral("Corvanth"));
    for (QLineEdit *box : {txt_Bibl, txt_Copyr, txt_DataPrep, txt_Publisher, txt_VolumeSet, txt_SystemID})
        box->clear();
    txt_DiscName->setText(QStringLiteral("%time%_%dd%%mm%%yyyy%"));
    chk_AutoUDFClick();
    chk_AutoBootClick();
    chk_AutoISOClick();
    ud_Copies->setPosition(1);
}

void Tfrm_Options::chk_AutoBootClick()
{
    const bool manual = !chk_AutoBoot->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{lbl_Emulation, lbl_Platform, lbl_Sector, lbl_Segment,
                                                       lbl_BootMessage, cb_Emulation, cb_Platform, txt_Sector,
                                                       txt_Segment, txt_BootMessage})
        w->setEnabled(manual);
}

void Tfrm_Options::chk_AutoISOClick()
{
    const bool manual = !chk_AutoISO->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{lbl_FileSystem, cb_FileSystem, lbl_Length, cb_Length,
                                                       chk_Depth, chk_Ext})
        w->setEnabled(manual);
}

void Tfrm_Options::chk_AutoUDFClick()
{
    const bool manual = !chk_AutoUDF->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{lbl_UDFPartition, cb_UDFPartition, lbl_UDFVersion,
                                                       cb_UDFVersion})
        w->setEnabled(manual);
}

void Tfrm_Options::chk_CustomClick()
{
    const bool custom = chk_Custom->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{dt_Created, dt_Modified, dt_Accessed, dt_Created2,
                                                       dt_Modified2, dt_Accessed2})
        w->setEnabled(custom);
}

void Tfrm_Options::InsertPlaceholder(const QString &Text)
{
    QString text = txt_DiscName->text();
    int caret = txt_DiscName->cursorPosition();
    if (txt_DiscName->hasSelectedText()) {
        caret = txt_DiscName->selectionStart();
        text.remove(caret, txt_DiscName->selectedText().size());
    }
    text.insert(caret, Text);
    // The limit guards typing only; an inserted placeholder may pass it, and
    // the limit returns once the name is short enough again.
    txt_DiscName->setMaxLength(std::max<int>(DiscNameLimit, text.size()));
    txt_DiscName->setText(text);
    txt_DiscName->setCursorPosition(caret + Text.size());
}

void Tfrm_Options::btn_BrowseClick()
{
    const QString file = Seam::getOpenFileName(this, QStringLiteral("dlg_BootImage"), QString(),
                                               QFileInfo(txt_BootImage->text()).absolutePath(),
                                               QStringLiteral("Boot Image File (*.ima *.img *.bin)"));
    if (!file.isEmpty() && QFileInfo::exists(file))
        txt_BootImage->setText(QFileInfo(file).absoluteFilePath());
}
