// Showing the main window's fields in the Options dialog, and OK with
// writing the settings file.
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
#include "common/options/tupdown.h"
#include "common/settings/inifile.h"
#include "platform/appfolders.h"
#include "platform/uiseam.h"

namespace {

const QString Section = QStringLiteral("Corvanth");

// A custom date is the date of one picker and the time of the other.
QDateTime combined(const QDateEdit *date, const QTimeEdit *time)
{
    return QDateTime(date->date(), time->time());
}

void showDateTime(const QDateTime &value, QDateEdit *date, QTimeEdit *time)
{
    if (!value.isValid())
        return;
    date->setDate(value.date());
    time->setTime(value.time());
}

} // namespace

void Tfrm_Options::FormShow()
{
    // The date choice; the custom pickers follow it.
    switch (m_main.int_Date) {
    case 0:
        chk_Original->setChecked(true);
        break;
    case 1:
        chk_Compilation->setChecked(true);
        break;
    default:
        chk_Custom->setChecked(true);
        break;
    }
    chk_CustomClick();
    // The custom dates, shown whatever the choice.
    showDateTime(m_main.date_CustomCreated, dt_Created, dt_Created2);
    showDateTime(m_main.date_CustomModified, dt_Modified, dt_Modified2);
    showDateTime(m_main.date_CustomAccessed, dt_Accessed, dt_Accessed2);
    // Every other control from its field.
    chk_Lowest->setChecked(m_main.bool_LowSpeed);
    chk_BurnProof->setChecked(m_main.BurnProof);
    chk_Eject->setChecked(m_main.Eject);
    chk_Finalize->setChecked(m_main.Finalize);
    chk_OPC->setChecked(m_main.OPC);
    chk_Verify->setChecked(m_main.Verify);
    chk_Multilabel->setChecked(m_main.MultiLabel);
    txt_BootImage->setText(m_main.BootImage);
    chk_AutoBoot->setChecked(m_main.AutoBoot);
    cb_Emulation->setCurrentIndex(m_main.Emulation);
    cb_Platform->setCurrentIndex(m_main.Bootplatform);
    txt_Sector->setText(m_main.Sectors);
    txt_Segment->setText(m_main.Segment);
    txt_BootMessage->setText(m_main.Bootmessage);
    chk_AutoISO->setChecked(m_main.AutoISO);
    cb_FileSystem->setCurrentIndex(m_main.ISOFileSystem);
    cb_Length->setCurrentIndex(m_main.FileLength);
    chk_Depth->setChecked(m_main.Depth);
    chk_Ext->setChecked(m_main.Ext);
    chk_AutoUDF->setChecked(m_main.AutoUDF);
    cb_UDFVersion->setCurrentIndex(m_main.UDFVersion);
    cb_UDFPartition->setCurrentIndex(m_main.UDFPartition);
    txt_Abstr->setText(m_main.Abstr);
    txt_App->setText(m_main.App);
    txt_Bibl->setText(m_main.Bibl);
    txt_Copyr->setText(m_main.Copyr);
    txt_DataPrep->setText(m_main.DataPrep);
    txt_Publisher->setText(m_main.Publisher);
    txt_VolumeSet->setText(m_main.VolumeSet);
    txt_SystemID->setText(m_main.SystemID);
    ud_Copies->setPosition(m_main.int_Copies);
    txt_DiscName->setText(m_main.str_DiscTitle);
    // Placeholder labels in one row, then the enabling rules.
    LayOutPlaceholders();
    chk_AutoUDFClick();
    chk_AutoBootClick();
    chk_AutoISOClick();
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
    // Both number boxes are checked before any field changes, so a bad entry
    // leaves the main window exactly as it was and the dialog open.
    int cache = 0;
    int copies = 0;
    if (!ReadNumber(Edit1, lbl_Cache->text(), &cache) || !ReadNumber(txt_Copies, lbl_Copies->text(), &copies))
        return;

    // Speed and cache.
    m_main.bool_LowSpeed = chk_Lowest->isChecked();
    m_main.Buffer = cache;
    // Dates: the custom ones are taken only when chosen.
    if (chk_Original->isChecked()) {
        m_main.int_Date = 0;
    } else if (chk_Compilation->isChecked()) {
        m_main.int_Date = 1;
    } else {
        m_main.int_Date = 2;
        m_main.date_CustomCreated = combined(dt_Created, dt_Created2);
        m_main.date_CustomModified = combined(dt_Modified, dt_Modified2);
        m_main.date_CustomAccessed = combined(dt_Accessed, dt_Accessed2);
    }
    // The disc name template, and the name made from it.
    m_main.str_DiscTitle = txt_DiscName->text();
    m_main.PrepareDiscLabel();
    // Burn switches.
    m_main.Finalize = chk_Finalize->isChecked();
    m_main.Verify = chk_Verify->isChecked();
    m_main.OPC = chk_OPC->isChecked();
    m_main.BurnProof = chk_BurnProof->isChecked();
    m_main.Eject = chk_Eject->isChecked();
    m_main.MultiLabel = chk_Multilabel->isChecked();
    // Boot, ISO 9660 and UDF settings.
    m_main.BootImage = txt_BootImage->text();
    m_main.AutoBoot = chk_AutoBoot->isChecked();
    m_main.Emulation = std::int16_t(cb_Emulation->currentIndex());
    m_main.Bootplatform = std::int16_t(cb_Platform->currentIndex());
    m_main.Sectors = txt_Sector->text();
    m_main.Segment = txt_Segment->text();
    m_main.Bootmessage = txt_BootMessage->text();
    m_main.AutoISO = chk_AutoISO->isChecked();
    m_main.ISOFileSystem = std::int16_t(cb_FileSystem->currentIndex());
    m_main.FileLength = std::int16_t(cb_Length->currentIndex());
    m_main.Depth = chk_Depth->isChecked();
    m_main.Ext = chk_Ext->isChecked();
    m_main.AutoUDF = chk_AutoUDF->isChecked();
    m_main.UDFVersion = std::int16_t(cb_UDFVersion->currentIndex());
    m_main.UDFPartition = std::int16_t(cb_UDFPartition->currentIndex());
    // Volume descriptor texts.
    m_main.Abstr = txt_Abstr->text();
    m_main.App = txt_App->text();
    m_main.Bibl = txt_Bibl->text();
    m_main.Copyr = txt_Copyr->text();
    m_main.DataPrep = txt_DataPrep->text();
    m_main.Publisher = txt_Publisher->text();
    m_main.VolumeSet = txt_VolumeSet->text();
    m_main.SystemID = txt_SystemID->text();
    // Copies stay with the window; they are never stored.
    m_main.int_Copies = copies;
    SaveSettings();
}

void Tfrm_Options::SaveSettings()
{
    // The settings file; its folder is created when missing.
    AppFolders::ensureSettingsFolder();
    IniFile ini(AppFolders::settingsFilePath());
    // Dates: the custom ones are written only when chosen.
    const int dates = chk_Original->isChecked() ? 0 : chk_Compilation->isChecked() ? 1 : 2;
    ini.writeInteger(Section, QStringLiteral("Dates"), dates);
    if (dates == 2) {
        ini.writeDateTime(Section, QStringLiteral("Created"), combined(dt_Created, dt_Created2));
        ini.writeDateTime(Section, QStringLiteral("Modified"), combined(dt_Modified, dt_Modified2));
        ini.writeDateTime(Section, QStringLiteral("Accessed"), combined(dt_Accessed, dt_Accessed2));
    }
    // Everything else, in the order of the file.
    auto flag = [&](const char *key, const QCheckBox *box) {
        ini.writeBool(Section, QString::fromLatin1(key), box->isChecked());
    };
    auto index = [&](const char *key, const QComboBox *box) {
        ini.writeInteger(Section, QString::fromLatin1(key), box->currentIndex());
    };
    auto text = [&](const char *key, const QLineEdit *box) {
        ini.writeString(Section, QString::fromLatin1(key), box->text());
    };
    flag("MultiLabel", chk_Multilabel);
    flag("Finalize", chk_Finalize);
    flag("Verify", chk_Verify);
    flag("OPC", chk_OPC);
    flag("BurnProof", chk_BurnProof);
    flag("Eject", chk_Eject);
    text("BootImage", txt_BootImage);
    flag("AutoBoot", chk_AutoBoot);
    index("Emulation", cb_Emulation);
    index("Bootplatform", cb_Platform);
    text("Sectors", txt_Sector);
    text("Segment", txt_Segment);
    text("Bootmessage", txt_BootMessage);
    flag("AutoISO", chk_AutoISO);
    index("ISOFileSystem", cb_FileSystem);
    index("FileLength", cb_Length);
    flag("Depth", chk_Depth);
    flag("Ext", chk_Ext);
    flag("AutoUDF", chk_AutoUDF);
    index("UDFVersion", cb_UDFVersion);
    index("UDFPartition", cb_UDFPartition);
    text("Abstr", txt_Abstr);
    text("App", txt_App);
    text("Bibl", txt_Bibl);
    text("Copyr", txt_Copyr);
    text("DataPrep", txt_DataPrep);
    text("Publisher", txt_Publisher);
    text("VolumeSet", txt_VolumeSet);
    text("SystemID", txt_SystemID);
    text("LedgerineLabel", txt_DiscName);
    ini.writeInteger(Section, QStringLiteral("Cache"), m_main.Buffer);
    flag("LowSpeed", chk_Lowest);
    accept();
}
