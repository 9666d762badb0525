// The looked-up texts of the Options dialog.
#include "common/options/tfrm_options.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "common/lang/language.h"

namespace {

QString lang(const char *section, const char *key, const QString &fallback)
{
    return GetLangString(QString::fromLatin1(section), QString::fromLatin1(key), fallback);
}

} // namespace

void Tfrm_Options::SetTexts()
{
    setWindowTitle(lang("v2.3.3", "Options", QStringLiteral("Options")));
    pc_Main->setTabText(pc_Main->indexOf(tab_Burn), lang("Settings", "Burn", QStringLiteral("Burn")));
    pc_Main->setTabText(pc_Main->indexOf(tab_Dates), lang("Settings", "Dates", QStringLiteral("Dates")));
    pc_Main->setTabText(pc_Main->indexOf(tab_Labels), lang("Settings", "Labels", QStringLiteral("Labels")));

    lbl_Copies->setText(lang("v3.1.2", "Copies", QStringLiteral("Number of copies:")));
    lbl_Cache->setText(lang("v6.0", "CacheMB", QStringLiteral("Cache size (MB):")));
    chk_Lowest->setText(lang("v7.1", "LowSpeed", QStringLiteral("Use lowest write speed")));
    chk_OPC->setText(lang("v3.0", "UseOPC", QStringLiteral("Use optimum power calibration (OPC)")));
    chk_BurnProof->setText(
        lang("Settings", "Buffer", QStringLiteral("Buffer underrun protection (BurnProof, JustLink etc.)")));
    chk_Eject->setText(lang("Settings", "Eject", QStringLiteral("Eject disc after burn process is complete")));
    chk_Finalize->setText(lang("Settings", "Finalize", QStringLiteral("Finalize disc (No further writing possible)")));
    chk_Verify->setText(lang("Settings", "Verify", QStringLiteral("Verify data on disc after burning")));

    lbl_BootImage->setText(lang("Settings", "BootImage", QStringLiteral("Boot image file:")));
    lbl_Emulation->setText(lang("Settings", "Emulation", QStringLiteral("Emulation type:")));
    lbl_Segment->setText(lang("Settings", "Segment", QStringLiteral("Load segment:")));
    lbl_Sector->setText(lang("Settings", "Sectors", QStringLiteral("Sectors:")));
    lbl_BootMessage->setText(lang("v6.0", "BootMsg", QStringLiteral("Boot message:")));
    lbl_Platform->setText(lang("v6.0", "Platform", QStringLiteral("Platform:")));
    cb_Emulation->addItems({lang("Settings", "NoEmulation", QStringLiteral("No emulation")),
                            lang("Settings", "Floppy1", QStringLiteral("Floppy emulation 1.20MB")),
                            lang("Settings", "Floppy2", QStringLiteral("Floppy emulation 1.44MB")),
                            lang("Settings", "Floppy3", QStringLiteral("Floppy emulation 2.88MB")),
                            lang("Settings", "HDDEmulation", QStringLiteral("Hard drive emulation"))});

    lbl_FileSystem->setText(lang("Settings", "FileSystem", QStringLiteral("File system")) + QLatin1Char(':'));
    lbl_Length->setText(lang("v3.1.3", "Length", QStringLiteral("File name length:")));
    const QString automatic = lang("v3.1.3", "Auto", QStringLiteral("Use automatic settings"));
    chk_AutoISO->setText(automatic);
    chk_AutoUDF->setText(automatic);
    chk_AutoBoot->setText(automatic);
    chk_Depth->setText(lang("v3.1.3", "AllowDirs", QStringLiteral("Allow path depth of more than 8 directories")));
    chk_Ext->setText(lang("v3.1.3", "Add", QStringLiteral("Add \";1\" ISO file version extension")));
    lbl_UDFPartition->setText(lang("v3.1.3", "Partition", QStringLiteral("UDF partition type:")));
    lbl_UDFVersion->setText(lang("v3.1.3", "FSVersion", QStringLiteral("File system version:")));
    cb_UDFPartition->addItems({lang("v6.4", "Physical", QStringLiteral("Physical")),
                               lang("v6.4", "Virtual", QStringLiteral("Virtual")),
                               lang("v6.4", "Sparable", QStringLiteral("Sparable"))});

    lbl_Created->setText(lang("v5.2", "Created", QStringLiteral("Created:")));
    lbl_Modified->setText(lang("v5.2", "Modified", QStringLiteral("Modified:")));
    lbl_Accessed->setText(lang("v5.2", "Accessed", QStringLiteral("Accessed:")));
    chk_Original->setText(lang("v5.2", "Original", QStringLiteral("Use original file dates")));
    chk_Compilation->setText(lang("v5.2", "Compilation", QStringLiteral("Use compilation date as file dates")));
    chk_Custom->setText(lang("v5.2", "Custom", QStringLiteral("Use custom file dates:")));

    Label1->setText(lang("v3.1.2", "Abstract", QStringLiteral("Abstract file:")));
    Label3->setText(lang("v3.1.2", "Bibliography", QStringLiteral("Bibliography file:")));
    Label4->setText(lang("v3.1.2", "Copyright", QStringLiteral("Copyright file:")));
    Label7->setText(lang("v3.1.2", "Set", QStringLiteral("Set:")));
    Label8->setText(lang("v3.1.2", "System", QStringLiteral("System:")));
    Label2->setText(lang("Settings", "Application", QStringLiteral("Application:")));
    Label5->setText(lang("Settings", "Preparer", QStringLiteral("Data preparer:")));
    Label6->setText(lang("Settings", "Publisher", QStringLiteral("Publisher:")));
    lbl_DiscName->setText(lang("Captions2", "DiscName1", QStringLiteral("Disc name:")));
    lbl_Time->setText(lang("v15.5", "Time", QStringLiteral("Time")));
    lbl_Day->setText(lang("v15.5", "Day", QStringLiteral("Day")));
    lbl_Month->setText(lang("v15.5", "Month", QStringLiteral("Month")));
    lbl_Year->setText(lang("v15.5", "Year", QStringLiteral("Year")));
    lbl_DiscNumber->setText(lang("v15.5", "DiscNumber", QStringLiteral("Disc number")));
    for (QLabel *label : {lbl_Time, lbl_Day, lbl_Month, lbl_Year, lbl_DiscNumber})
        label->adjustSize();
    chk_Multilabel->setText(lang("v11.0", "MultiLabel", QStringLiteral("Use original disc name for new sessions")));

    btn_Default->setText(lang("v2.3.3", "Default", QStringLiteral("Default")));
    btn_OK->setText(lang("Buttons", "OK", QStringLiteral("OK")));
    btn_Cancel->setText(lang("Buttons", "Cancel", QStringLiteral("Cancel")));
}
