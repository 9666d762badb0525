// Showing the main window's settings in the Options dialog, and OK with
// writing the settings file, both through the settings table.
#include "common/options/tfrm_options.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>

#include "common/lang/language.h"
#include "common/mainwindow/mainwindowbase.h"
#include "common/options/settingcontrols.h"
#include "common/options/tupdown.h"
#include "common/settings/inifile.h"
#include "platform/appfolders.h"
#include "platform/uiseam.h"

void Tfrm_Options::FormShow()
{
    // Every bound control from its setting; the date choice first, so the
    // custom pickers follow it (checking a radio button runs chk_CustomClick).
    for (const BurnSettings::Row *row : BoundRows())
        SettingControls::show(*this, *row, BurnSettings::get(m_main.Settings, *row));
    chk_CustomClick();
    // Placeholder labels in one row, then the enabling rules.
    LayOutPlaceholders();
    chk_AutoUDFClick();
    chk_AutoBootClick();
    chk_AutoISOClick();
}

std::vector<const BurnSettings::Row *> Tfrm_Options::BoundRows() const
{
    return SettingControls::boundRows(*this, m_main.SettingsProgram(), m_main.CompilationType);
}

bool Tfrm_Options::Binds(const char *control) const
{
    for (const BurnSettings::Row &row : BurnSettings::rows()) {
        if (row.control && qstrcmp(row.control, control) == 0
            && BurnSettings::appliesTo(row, m_main.SettingsProgram(), m_main.CompilationType))
            return true;
    }
    return false;
}

void Tfrm_Options::LayOutPlaceholders()
{
    // Translated captions have other widths, so the row is laid out anew.
    const int gap = 2 * lbl_Time->x();
    QLabel *previous = lbl_Time;
    for (QLabel *label : {lbl_Day, lbl_Month, lbl_Year, lbl_DiscNumber}) {
        label->move(previous->x() + previous->width() + gap, previous->y());
        previous = label;
    }
}

bool Tfrm_Options::ReadNumber(QLineEdit *box, const QString &what, int *value)
{
    bool ok = false;
    *value = box->text().trimmed().toInt(&ok);
    if (ok)
        return true;
    Seam::showError(this, GetLangString(QStringLiteral("Messages"), QStringLiteral("NotANumber"),
                                        QStringLiteral("Please enter a whole number for \"%1\"."))
                              .arg(what));
    box->setFocus();
    return false;
}

void Tfrm_Options::btn_OKClick()
{
    // Both number boxes are checked before any setting changes, so a bad
    // entry leaves the main window exactly as it was and the dialog open.
    int cache = 0;
    int copies = 0;
    if (tab_Burn
        && (!ReadNumber(Edit1, lbl_Cache->text(), &cache) || !ReadNumber(txt_Copies, lbl_Copies->text(), &copies)))
        return;
    TBurnSettings &settings = m_main.Settings;
    for (const BurnSettings::Row *row : BoundRows()) {
        // The custom dates are taken only when chosen; the date choice
        // comes first in the table.
        if (row->condition == BurnSettings::Condition::CustomDates && settings.int_Date != 2)
            continue;
        BurnSettings::set(settings, *row, SettingControls::read(*this, *row));
    }
    // The disc name made from the template.
    m_main.PrepareDiscLabel();
    SaveSettings();
}

void Tfrm_Options::SaveSettings()
{
    // The settings file; its folder is created when missing. The number of
    // copies stays with the window.
    AppFolders::ensureSettingsFolder();
    IniFile ini(AppFolders::settingsFilePath());
    BurnSettings::save(ini, m_main.Settings, m_main.SettingsProgram(), m_main.CompilationType);
    accept();
}
