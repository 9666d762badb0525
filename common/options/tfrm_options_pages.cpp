// The pages of the Options dialog and their controls; the values a new
// dialog starts from are the settings table's defaults (FormCreate).
#include "common/options/tfrm_options.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTimeEdit>

#include "common/mainwindow/mainwindowbase.h"
#include "common/options/tupdown.h"
#include "common/style/named.h"

namespace {

QLineEdit *digitBox(QWidget *parent, const char *name, int maxLength)
{
    auto *box = named(new QLineEdit(parent), name);
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    return box;
}

QLineEdit *textBox(QWidget *parent, const char *name, int maxLength, const QString &text = QString())
{
    auto *box = named(new QLineEdit(text, parent), name);
    box->setMaxLength(maxLength);
    return box;
}

} // namespace

void Tfrm_Options::BuildBurnPage()
{
    tab_Burn = named(new QWidget, "tab_Burn");
    lbl_Copies = named(new QLabel(tab_Burn), "lbl_Copies");
    txt_Copies = digitBox(tab_Burn, "txt_Copies", 2);
    ud_Copies = named(new TUpDown(txt_Copies, 1, 99, tab_Burn), "ud_Copies");
    lbl_Cache = named(new QLabel(tab_Burn), "lbl_Cache");
    Edit1 = digitBox(tab_Burn, "Edit1", 4);
    ud_Cache = named(new TUpDown(Edit1, 0, TBurnSettings::MaxBuffer, tab_Burn), "ud_Cache");
    chk_BurnProof = named(new QCheckBox(tab_Burn), "chk_BurnProof");
    chk_Eject = named(new QCheckBox(tab_Burn), "chk_Eject");
    // A program whose discs are always closed has no finalize choice.
    if (Binds("chk_Finalize"))
        chk_Finalize = named(new QCheckBox(tab_Burn), "chk_Finalize");
    chk_OPC = named(new QCheckBox(tab_Burn), "chk_OPC");
    chk_Verify = named(new QCheckBox(tab_Burn), "chk_Verify");
    chk_Lowest = named(new QCheckBox(tab_Burn), "chk_Lowest");

    auto *grid = new QGridLayout(tab_Burn);
    grid->addWidget(lbl_Copies, 0, 0);
    grid->addWidget(txt_Copies, 0, 1);
    grid->addWidget(ud_Copies, 0, 2);
    grid->addWidget(lbl_Cache, 1, 0);
    grid->addWidget(Edit1, 1, 1);
    grid->addWidget(ud_Cache, 1, 2);
    int row = 2;
    for (QCheckBox *box : {chk_BurnProof, chk_Eject, chk_Finalize, chk_OPC, chk_Verify, chk_Lowest}) {
        if (box)
            grid->addWidget(box, row++, 0, 1, 4);
    }
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(row, 1);
    pc_Main->addTab(tab_Burn, QString());
}

void Tfrm_Options::BuildDvdPage()
{
    tab_DVD = named(new QWidget, "tab_DVD");
    cb_NTSC = named(new QComboBox(tab_DVD), "cb_NTSC");
    cb_NTSC->addItems({QStringLiteral("NTSC"), QStringLiteral("PAL")});
    chk_Video = named(new QCheckBox(tab_DVD), "chk_Video");
    chk_Video->setChecked(true);
    auto *grid = new QGridLayout(tab_DVD);
    grid->addWidget(cb_NTSC, 0, 0);
    grid->addWidget(chk_Video, 1, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);
    pc_Main->addTab(tab_DVD, QStringLiteral("DVD-Video"));
    // Shown only for a video DVD that converts its files (the program
    // decides).
    pc_Main->setTabVisible(pc_Main->indexOf(tab_DVD), false);
}

void Tfrm_Options::BuildBootPage()
{
    tab_Boot = named(new QWidget, "tab_Boot");
    lbl_BootImage = named(new QLabel(tab_Boot), "lbl_BootImage");
    txt_BootImage = named(new QLineEdit(tab_Boot), "txt_BootImage");
    txt_BootImage->setFocusPolicy(Qt::ClickFocus);
    btn_Browse = named(new QPushButton(QStringLiteral("..."), tab_Boot), "btn_Browse");
    btn_Browse->setFixedWidth(28);
    lbl_Emulation = named(new QLabel(tab_Boot), "lbl_Emulation");
    cb_Emulation = named(new QComboBox(tab_Boot), "cb_Emulation");
    lbl_Platform = named(new QLabel(tab_Boot), "lbl_Platform");
    cb_Platform = named(new QComboBox(tab_Boot), "cb_Platform");
    cb_Platform->addItems({QStringLiteral("80x86"), QStringLiteral("PowerPC"), QStringLiteral("Mac")});
    lbl_Sector = named(new QLabel(tab_Boot), "lbl_Sector");
    txt_Sector = digitBox(tab_Boot, "txt_Sector", 0);
    lbl_Segment = named(new QLabel(tab_Boot), "lbl_Segment");
    txt_Segment = digitBox(tab_Boot, "txt_Segment", 0);
    chk_AutoBoot = named(new QCheckBox(tab_Boot), "chk_AutoBoot");
    lbl_BootMessage = named(new QLabel(tab_Boot), "lbl_BootMessage");
    txt_BootMessage = named(new QLineEdit(tab_Boot), "txt_BootMessage");

    auto *grid = new QGridLayout(tab_Boot);
    grid->addWidget(lbl_BootImage, 0, 0);
    grid->addWidget(txt_BootImage, 0, 1);
    grid->addWidget(btn_Browse, 0, 2);
    grid->addWidget(chk_AutoBoot, 1, 0, 1, 3);
    const std::pair<QLabel *, QWidget *> rows[] = {{lbl_Emulation, cb_Emulation}, {lbl_Platform, cb_Platform},
                                                   {lbl_Sector, txt_Sector},       {lbl_Segment, txt_Segment},
                                                   {lbl_BootMessage, txt_BootMessage}};
    int row = 2;
    for (const auto &[label, control] : rows) {
        grid->addWidget(label, row, 0);
        grid->addWidget(control, row++, 1);
    }
    grid->setRowStretch(row, 1);
    pc_Main->addTab(tab_Boot, QString());
}

void Tfrm_Options::BuildIsoPage()
{
    tab_ISO = named(new QWidget, "tab_ISO");
    lbl_FileSystem = named(new QLabel(tab_ISO), "lbl_FileSystem");
    cb_FileSystem = named(new QComboBox(tab_ISO), "cb_FileSystem");
    cb_FileSystem->addItems({QStringLiteral("ISO 9660"), QStringLiteral("ISO 9660 + Joliet")});
    lbl_Length = named(new QLabel(tab_ISO), "lbl_Length");
    cb_Length = named(new QComboBox(tab_ISO), "cb_Length");
    cb_Length->addItems({QStringLiteral("ISO Level 1 (11 chars)"), QStringLiteral("ISO Level 2 (31 chars)"),
                         QStringLiteral("ISO Level 3 (128 chars)")});
    chk_AutoISO = named(new QCheckBox(tab_ISO), "chk_AutoISO");
    chk_Depth = named(new QCheckBox(tab_ISO), "chk_Depth");
    chk_Ext = named(new QCheckBox(tab_ISO), "chk_Ext");

    auto *grid = new QGridLayout(tab_ISO);
    grid->addWidget(chk_AutoISO, 0, 0, 1, 2);
    grid->addWidget(lbl_FileSystem, 1, 0);
    grid->addWidget(cb_FileSystem, 1, 1);
    grid->addWidget(lbl_Length, 2, 0);
    grid->addWidget(cb_Length, 2, 1);
    grid->addWidget(chk_Depth, 3, 0, 1, 2);
    grid->addWidget(chk_Ext, 4, 0, 1, 2);
    grid->setRowStretch(5, 1);
    pc_Main->addTab(tab_ISO, QStringLiteral("ISO 9660"));
}

void Tfrm_Options::BuildUdfPage()
{
    tab_UDF = named(new QWidget, "tab_UDF");
    lbl_UDFPartition = named(new QLabel(tab_UDF), "lbl_UDFPartition");
    cb_UDFPartition = named(new QComboBox(tab_UDF), "cb_UDFPartition");
    lbl_UDFVersion = named(new QLabel(tab_UDF), "lbl_UDFVersion");
    cb_UDFVersion = named(new QComboBox(tab_UDF), "cb_UDFVersion");
    cb_UDFVersion->addItems({QStringLiteral("1.02"), QStringLiteral("1.50"), QStringLiteral("2.00"),
                             QStringLiteral("2.01"), QStringLiteral("2.50"), QStringLiteral("2.60")});
    chk_AutoUDF = named(new QCheckBox(tab_UDF), "chk_AutoUDF");

    auto *grid = new QGridLayout(tab_UDF);
    grid->addWidget(chk_AutoUDF, 0, 0, 1, 2);
    grid->addWidget(lbl_UDFPartition, 1, 0);
    grid->addWidget(cb_UDFPartition, 1, 1);
    grid->addWidget(lbl_UDFVersion, 2, 0);
    grid->addWidget(cb_UDFVersion, 2, 1);
    grid->setRowStretch(3, 1);
    pc_Main->addTab(tab_UDF, QStringLiteral("UDF"));
}

void Tfrm_Options::BuildDatesPage()
{
    tab_Dates = named(new QWidget, "tab_Dates");
    chk_Original = named(new QRadioButton(tab_Dates), "chk_Original");
    chk_Compilation = named(new QRadioButton(tab_Dates), "chk_Compilation");
    chk_Custom = named(new QRadioButton(tab_Dates), "chk_Custom");
    lbl_Created = named(new QLabel(tab_Dates), "lbl_Created");
    lbl_Modified = named(new QLabel(tab_Dates), "lbl_Modified");
    lbl_Accessed = named(new QLabel(tab_Dates), "lbl_Accessed");
    const QString longDate = QLocale().dateFormat(QLocale::LongFormat);
    auto datePicker = [&](const char *name) {
        auto *picker = named(new QDateEdit(tab_Dates), name);
        picker->setDisplayFormat(longDate);
        picker->setCalendarPopup(true);
        picker->setEnabled(false);
        return picker;
    };
    auto timePicker = [&](const char *name) {
        auto *picker = named(new QTimeEdit(tab_Dates), name);
        picker->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        picker->setEnabled(false);
        return picker;
    };
    dt_Created = datePicker("dt_Created");
    dt_Modified = datePicker("dt_Modified");
    dt_Accessed = datePicker("dt_Accessed");
    dt_Created2 = timePicker("dt_Created2");
    dt_Modified2 = timePicker("dt_Modified2");
    dt_Accessed2 = timePicker("dt_Accessed2");

    auto *grid = new QGridLayout(tab_Dates);
    grid->addWidget(chk_Original, 0, 0, 1, 3);
    grid->addWidget(chk_Compilation, 1, 0, 1, 3);
    grid->addWidget(chk_Custom, 2, 0, 1, 3);
    const std::tuple<QLabel *, QDateEdit *, QTimeEdit *> rows[] = {{lbl_Created, dt_Created, dt_Created2},
                                                                   {lbl_Modified, dt_Modified, dt_Modified2},
                                                                   {lbl_Accessed, dt_Accessed, dt_Accessed2}};
    int row = 3;
    for (const auto &[label, date, time] : rows) {
        grid->addWidget(label, row, 0);
        grid->addWidget(date, row, 1);
        grid->addWidget(time, row++, 2);
    }
    grid->setRowStretch(row, 1);
    pc_Main->addTab(tab_Dates, QString());
}

void Tfrm_Options::BuildLabelsPage()
{
    tab_Labels = named(new QWidget, "tab_Labels");
    auto *grid = new QGridLayout(tab_Labels);
    const std::tuple<QLabel **, const char *, QLineEdit **, const char *, int> rows[] = {
        {&Label1, "Label1", &txt_Abstr, "txt_Abstr", 35},         {&Label2, "Label2", &txt_App, "txt_App", 128},
        {&Label3, "Label3", &txt_Bibl, "txt_Bibl", 36},           {&Label4, "Label4", &txt_Copyr, "txt_Copyr", 36},
        {&Label5, "Label5", &txt_DataPrep, "txt_DataPrep", 128},  {&Label6, "Label6", &txt_Publisher, "txt_Publisher", 128},
        {&Label7, "Label7", &txt_VolumeSet, "txt_VolumeSet", 128}, {&Label8, "Label8", &txt_SystemID, "txt_SystemID", 31},
    };
    int row = 0;
    for (const auto &[label, labelName, box, boxName, length] : rows) {
        *label = named(new QLabel(tab_Labels), labelName);
        *box = textBox(tab_Labels, boxName, length);
        grid->addWidget(*label, row, 0);
        grid->addWidget(*box, row++, 1);
    }
    lbl_DiscName = named(new QLabel(tab_Labels), "lbl_DiscName");
    txt_DiscName = textBox(tab_Labels, "txt_DiscName", 64);
    grid->addWidget(lbl_DiscName, row, 0);
    grid->addWidget(txt_DiscName, row++, 1);

    // The placeholder labels are placed by hand in one row (LayOutPlaceholders).
    auto *placeholders = named(new QWidget(tab_Labels), "pnl_Placeholders");
    placeholders->setMinimumHeight(18);
    lbl_Time = named(new QLabel(placeholders), "lbl_Time");
    lbl_Time->move(8, 0);
    lbl_Day = named(new QLabel(placeholders), "lbl_Day");
    lbl_Month = named(new QLabel(placeholders), "lbl_Month");
    lbl_Year = named(new QLabel(placeholders), "lbl_Year");
    lbl_DiscNumber = named(new QLabel(placeholders), "lbl_DiscNumber");
    grid->addWidget(placeholders, row++, 1);
    if (Binds("chk_Multilabel")) {
        chk_Multilabel = named(new QCheckBox(tab_Labels), "chk_Multilabel");
        grid->addWidget(chk_Multilabel, row++, 0, 1, 2);
    }
    grid->setRowStretch(row, 1);
    pc_Main->addTab(tab_Labels, QString());
}
