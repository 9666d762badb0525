// The looked-up texts of the Options dialog.
#include "common/options/tfrm_options.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "common/lang/language.h"


void Tfrm_Options::SetTexts()
{
    setWindowTitle(GetLangString("v2.3.3", "Options", "Options"));
    pc_Main->setTabText(pc_Main->indexOf(tab_Dates), GetLangString("Settings", "Dates", "Dates"));
    pc_Main->setTabText(pc_Main->indexOf(tab_Labels), GetLangString("Settings", "Labels", "Labels"));

    if (tab_Burn) {
        pc_Main->setTabText(pc_Main->indexOf(tab_Burn), GetLangString("Settings", "Burn", "Burn"));
        lbl_Copies->setText(GetLangString("v3.1.2", "Copies", "Number of copies:"));
        lbl_Cache->setText(GetLangString("v6.0", "CacheMB", "Cache size (MB):"));
        chk_Lowest->setText(GetLangString("v7.1", "LowSpeed", "Use lowest write speed"));
        chk_OPC->setText(GetLangString("v3.0", "UseOPC", "Use optimum power calibration (OPC)"));
        chk_BurnProof->setText(
            GetLangString("Settings", "Buffer", "Buffer underrun protection (BurnProof, JustLink etc.)"));
        chk_Eject->setText(GetLangString("Settings", "Eject", "Eject disc after burn process is complete"));
        if (chk_Finalize)
            chk_Finalize->setText(GetLangString("Settings", "Finalize", "Finalize disc (No further writing possible)"));
        chk_Verify->setText(GetLangString("Settings", "Verify", "Verify data on disc after burning"));
    }

    // The frame size is named for NTSC whichever standard is chosen.
    if (chk_Video)
        chk_Video->setText(GetLangString("v16.5", "DVDvideo", "Use standard DVD-Video resolution")
                           + QStringLiteral(" (720x480)"));

    lbl_BootImage->setText(GetLangString("Settings", "BootImage", "Boot image file:"));
    lbl_Emulation->setText(GetLangString("Settings", "Emulation", "Emulation type:"));
    lbl_Segment->setText(GetLangString("Settings", "Segment", "Load segment:"));
    lbl_Sector->setText(GetLangString("Settings", "Sectors", "Sectors:"));
    lbl_BootMessage->setText(GetLangString("v6.0", "BootMsg", "Boot message:"));
    lbl_Platform->setText(GetLangString("v6.0", "Platform", "Platform:"));
    cb_Emulation->addItems({GetLangString("Settings", "NoEmulation", "No emulation"),
                            GetLangString("Settings", "Floppy1", "Floppy emulation 1.20MB"),
                            GetLangString("Settings", "Floppy2", "Floppy emulation 1.44MB"),
                            GetLangString("Settings", "Floppy3", "Floppy emulation 2.88MB"),
                            GetLangString("Settings", "HDDEmulation", "Hard drive emulation")});

    lbl_FileSystem->setText(GetLangString("Settings", "FileSystem", "File system") + QLatin1Char(':'));
    lbl_Length->setText(GetLangString("v3.1.3", "Length", "File name length:"));
    const QString automatic = GetLangString("v3.1.3", "Auto", "Use automatic settings");
    chk_AutoISO->setText(automatic);
    chk_AutoUDF->setText(automatic);
    chk_AutoBoot->setText(automatic);
    chk_Depth->setText(GetLangString("v3.1.3", "AllowDirs", "Allow path depth of more than 8 directories"));
    chk_Ext->setText(GetLangString("v3.1.3", "Add", "Add \";1\" ISO file version extension"));
    lbl_UDFPartition->setText(GetLangString("v3.1.3", "Partition", "UDF partition type:"));
    lbl_UDFVersion->setText(GetLangString("v3.1.3", "FSVersion", "File system version:"));
    cb_UDFPartition->addItems({GetLangString("v6.4", "Physical", "Physical"),
                               GetLangString("v6.4", "Virtual", "Virtual"),
                               GetLangString("v6.4", "Sparable", "Sparable")});

    lbl_Created->setText(GetLangString("v5.2", "Created", "Created:"));
    lbl_Modified->setText(GetLangString("v5.2", "Modified", "Modified:"));
    lbl_Accessed->setText(GetLangString("v5.2", "Accessed", "Accessed:"));
    chk_Original->setText(GetLangString("v5.2", "Original", "Use original file dates"));
    chk_Compilation->setText(GetLangString("v5.2", "Compilation", "Use compilation date as file dates"));
    chk_Custom->setText(GetLangString("v5.2", "Custom", "Use custom file dates:"));

    Label1->setText(GetLangString("v3.1.2", "Abstract", "Abstract file:"));
    Label3->setText(GetLangString("v3.1.2", "Bibliography", "Bibliography file:"));
    Label4->setText(GetLangString("v3.1.2", "Copyright", "Copyright file:"));
    Label7->setText(GetLangString("v3.1.2", "Set", "Set:"));
    Label8->setText(GetLangString("v3.1.2", "System", "System:"));
    Label2->setText(GetLangString("Settings", "Application", "Application:"));
    Label5->setText(GetLangString("Settings", "Preparer", "Data preparer:"));
    Label6->setText(GetLangString("Settings", "Publisher", "Publisher:"));
    lbl_DiscName->setText(GetLangString("Captions2", "DiscName1", "Disc name:"));
    lbl_Time->setText(GetLangString("v15.5", "Time", "Time"));
    lbl_Day->setText(GetLangString("v15.5", "Day", "Day"));
    lbl_Month->setText(GetLangString("v15.5", "Month", "Month"));
    lbl_Year->setText(GetLangString("v15.5", "Year", "Year"));
    lbl_DiscNumber->setText(GetLangString("v15.5", "DiscNumber", "Disc number"));
    for (QLabel *label : {lbl_Time, lbl_Day, lbl_Month, lbl_Year, lbl_DiscNumber})
        label->adjustSize();
    if (chk_Multilabel)
        chk_Multilabel->setText(GetLangString("v11.0", "MultiLabel", "Use original disc name for new sessions"));

    btn_Default->setText(GetLangString("v2.3.3", "Default", "Default"));
    btn_OK->setText(GetLangString("Buttons", "OK", "OK"));
    btn_Cancel->setText(GetLangString("Buttons", "Cancel", "Cancel"));
}
