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

#include "common/mainwindow/mainwindowbase.h"
#include "common/options/settingcontrols.h"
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
    for (const BurnSettings::Row *row : BoundRows()) {
        // The custom date pickers keep their values, and so do controls the
        // program's Default leaves alone.
        if (row->condition != BurnSettings::Condition::CustomDates
            && !contains(row->defaultKeeps, m_main.SettingsProgram()))
            SettingControls::show(*this, *row, BurnSettings::dialogDefaultFor(*row, m_main.SettingsProgram()));
    }
    chk_AutoUDFClick();
    chk_AutoBootClick();
    chk_AutoISOClick();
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
