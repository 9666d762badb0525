#include "audiocompiler/options/tfrm_audiooptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/lang/language.h"
#include "common/mainwindow/mainwindowbase.h"
#include "common/options/settingcontrols.h"
#include "common/options/tupdown.h"
#include "common/settings/inifile.h"
#include "platform/appfolders.h"
#include "platform/uiseam.h"
#include "common/style/named.h"

namespace Tunewright {

namespace {

QLineEdit *digitBox(QWidget *parent, const char *name, int maxLength)
{
    auto *box = named(new QLineEdit(parent), name);
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
    box->setMaxLength(maxLength);
    box->setFixedWidth(60);
    return box;
}

void addNumber(QGridLayout *grid, QLabel *label, QLineEdit *box, TUpDown *arrows)
{
    const int row = grid->rowCount();
    grid->addWidget(label, row, 0);
    auto *pair = new QHBoxLayout;
    pair->setSpacing(0);
    pair->addWidget(box);
    pair->addWidget(arrows);
    pair->addStretch(1);
    grid->addLayout(pair, row, 1);
}

} // namespace

Tfrm_Options::Tfrm_Options(TMainWindowBase &main) : TFormDialog(&main), m_main(main)
{
    FormCreate();
}

void Tfrm_Options::FormCreate()
{
    setObjectName(QStringLiteral("frm_Options"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    setFixedSize(516, 381);
    pnl_Form = named(new QWidget(this), "pnl_Form");
    PageControl1 = named(new QTabWidget(pnl_Form), "PageControl1");

    tab_Burn = named(new QWidget, "tab_Burn");
    auto *burn = new QGridLayout(tab_Burn);
    for (QCheckBox **box : {&chk_Lowest, &chk_Eject, &chk_BurnProof, &chk_OPC})
        *box = new QCheckBox(tab_Burn);
    chk_Lowest->setObjectName(QStringLiteral("chk_Lowest"));
    chk_Eject->setObjectName(QStringLiteral("chk_Eject"));
    chk_BurnProof->setObjectName(QStringLiteral("chk_BurnProof"));
    chk_OPC->setObjectName(QStringLiteral("chk_OPC"));
    for (QCheckBox *box : {chk_Lowest, chk_Eject, chk_BurnProof, chk_OPC})
        burn->addWidget(box, burn->rowCount(), 0, 1, 2);
    lbl_WriteMethod = named(new QLabel(tab_Burn), "lbl_WriteMethod");
    cb_Method = named(new QComboBox(tab_Burn), "cb_Method");
    cb_Method->addItems({QStringLiteral("Track-at-once"), QStringLiteral("Disc-at-once"),
                         QStringLiteral("Disc-at-once /96")});
    const int methodRow = burn->rowCount();
    burn->addWidget(lbl_WriteMethod, methodRow, 0);
    burn->addWidget(cb_Method, methodRow, 1, Qt::AlignLeft);
    lbl_Cache = named(new QLabel(tab_Burn), "lbl_Cache");
    txt_Cache = digitBox(tab_Burn, "txt_Cache", 4);
    ud_Cache = named(new TUpDown(txt_Cache, 0, TBurnSettings::MaxBuffer, tab_Burn), "ud_Cache");
    addNumber(burn, lbl_Cache, txt_Cache, ud_Cache);
    lbl_Copies = named(new QLabel(tab_Burn), "lbl_Copies");
    txt_Copies = digitBox(tab_Burn, "txt_Copies", 2);
    ud_Copies = named(new TUpDown(txt_Copies, 1, 99, tab_Burn), "ud_Copies");
    addNumber(burn, lbl_Copies, txt_Copies, ud_Copies);
    burn->setColumnStretch(1, 1);
    burn->setRowStretch(burn->rowCount(), 1);

    tab_Audio = named(new QWidget, "tab_Audio");
    auto *audio = new QGridLayout(tab_Audio);
    chk_CDTEXT = named(new QCheckBox(tab_Audio), "chk_CDTEXT");
    chk_Filename = named(new QCheckBox(tab_Audio), "chk_Filename");
    chk_Unicode = named(new QCheckBox(tab_Audio), "chk_Unicode");
    for (QCheckBox *box : {chk_CDTEXT, chk_Filename, chk_Unicode})
        audio->addWidget(box, audio->rowCount(), 0, 1, 2);
    // What the switch can do here: a CD's text has no Unicode form that
    // players read, so the user learns why the box changes nothing.
    lbl_UnicodeNote = named(new QLabel(tab_Audio), "lbl_UnicodeNote");
    lbl_UnicodeNote->setWordWrap(true);
    lbl_UnicodeNote->setContentsMargins(20, 0, 0, 0);
    audio->addWidget(lbl_UnicodeNote, audio->rowCount(), 0, 1, 2);
    lbl_Pause = named(new QLabel(tab_Audio), "lbl_Pause");
    txt_Pause = digitBox(tab_Audio, "txt_Pause", 2);
    UpDown1 = named(new TUpDown(txt_Pause, 0, TBurnSettings::MaxPause, tab_Audio), "UpDown1");
    addNumber(audio, lbl_Pause, txt_Pause, UpDown1);
    // Kept and stored, but nothing uses them: hidden.
    chk_Temp = named(new QCheckBox(tab_Audio), "chk_Temp");
    chk_Normalize = named(new QCheckBox(tab_Audio), "chk_Normalize");
    lbl_Volume = named(new QLabel(tab_Audio), "lbl_Volume");
    txt_Volume = digitBox(tab_Audio, "txt_Volume", 3);
    ud_Volume = named(new TUpDown(txt_Volume, 0, 999, tab_Audio), "ud_Volume");
    for (QWidget *hidden : std::initializer_list<QWidget *>{chk_Temp, chk_Normalize, lbl_Volume, txt_Volume, ud_Volume})
        hidden->hide();
    audio->setColumnStretch(1, 1);
    audio->setRowStretch(audio->rowCount(), 1);
    PageControl1->addTab(tab_Burn, QString());
    PageControl1->addTab(tab_Audio, QString());

    auto *form = new QVBoxLayout(pnl_Form);
    form->setContentsMargins(8, 8, 8, 0);
    form->addWidget(PageControl1);
    pnl_Bottom = SettingControls::buttonRow(*this, btn_OK, btn_Cancel, btn_Default);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pnl_Form, 1);
    layout->addWidget(pnl_Bottom);

    SetTexts();
    ud_Cache->setPosition(m_main.Settings.Buffer);
    connect(btn_OK, &QPushButton::clicked, this, &Tfrm_Options::btn_OKClick);
    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btn_Default, &QPushButton::clicked, this, &Tfrm_Options::btn_DefaultClick);
    connect(chk_Normalize, &QCheckBox::toggled, this, &Tfrm_Options::chk_NormalizeClick);
}

void Tfrm_Options::SetTexts()
{
    lbl_Cache->setText(GetLangString("v6.0", "CacheMB", "Cache size (MB):"));
    PageControl1->setTabText(0, GetLangString("Settings", "Burn", "Burn"));
    PageControl1->setTabText(1, GetLangString("v2.3.0", "Audio", "Audio"));
    chk_Lowest->setText(GetLangString("v7.1", "LowSpeed", "Use lowest write speed"));
    lbl_WriteMethod->setText(GetLangString("v3.0", "WriteMethod", "Write method") + QLatin1Char(':'));
    lbl_Pause->setText(GetLangString("v2.3.6", "Pause", "Pause (in seconds):"));
    chk_Eject->setText(GetLangString("Settings", "Eject", "Eject disc after burn process is complete"));
    setWindowTitle(GetLangString("v2.3.3", "Options", "Options"));
    btn_OK->setText(GetLangString("Buttons", "OK", "OK"));
    btn_Cancel->setText(GetLangString("Buttons", "Cancel", "Cancel"));
    btn_Default->setText(GetLangString("v2.3.3", "Default", "Default"));
    chk_BurnProof->setText(GetLangString("Settings", "Buffer", "Buffer underrun protection (BurnProof, JustLink etc.)"));
    chk_CDTEXT->setText(GetLangString("v4.0", "WriteOnCD", "Write CD-Text"));
    chk_Unicode->setText(GetLangString("v4.0", "Unicode", "Allow Unicode characters in CD-Text"));
    lbl_UnicodeNote->setText(GetLangString(
        "v4.0", "UnicodeNote",
        "CD-Text is written in ISO 8859-1 (Western European), the only character set players read, with or "
        "without this option: other letters lose their accents or become \"?\", and the burn's log names "
        "each text that changes."));
    chk_OPC->setText(GetLangString("v3.0", "UseOPC", "Use optimum power calibration (OPC)"));
    lbl_Copies->setText(GetLangString("v3.1.2", "Copies", "Number of copies:"));
    chk_Normalize->setText(GetLangString("v12.0", "Normalize", "Normalize audio tracks"));
    lbl_Volume->setText(GetLangString("v12.0", "Volume", "Volume level") + QLatin1Char(':'));
    chk_Filename->setText(GetLangString("v12.4", "CDText", "Use file name as track CD-Text"));
    chk_Temp->setText(GetLangString("v12.4", "Temp", "Convert tracks before burning"));
}

std::vector<const BurnSettings::Row *> Tfrm_Options::BoundRows() const
{
    return SettingControls::boundRows(*this, m_main.SettingsProgram(), QString());
}

void Tfrm_Options::FormShow()
{
    for (const BurnSettings::Row *row : BoundRows())
        SettingControls::show(*this, *row, BurnSettings::get(m_main.Settings, *row));
    chk_NormalizeClick();
}

void Tfrm_Options::chk_NormalizeClick()
{
    const bool on = chk_Normalize->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{lbl_Volume, txt_Volume, ud_Volume})
        w->setEnabled(on);
}

void Tfrm_Options::btn_DefaultClick()
{
    // The copies are the run's, not a setting with a default.
    for (const BurnSettings::Row *row : BoundRows()) {
        if (row->key)
            SettingControls::show(*this, *row, BurnSettings::dialogDefaultFor(*row, m_main.SettingsProgram()));
    }
    chk_NormalizeClick();
}

bool Tfrm_Options::CheckNumber(TUpDown *arrows, const QString &what)
{
    bool ok = false;
    const int value = arrows->associate()->text().trimmed().toInt(&ok);
    if (ok && value >= arrows->minimum() && value <= arrows->maximum())
        return true;
    Seam::showError(this, GetLangString("Messages", "NotInRange", "Please enter a whole number from %1 to %2 for \"%3\".")
                              .arg(arrows->minimum())
                              .arg(arrows->maximum())
                              .arg(what));
    PageControl1->setCurrentWidget(arrows->parentWidget());
    arrows->associate()->setFocus();
    return false;
}

void Tfrm_Options::btn_OKClick()
{
    // Every number is checked before any setting changes, so a bad entry
    // leaves the window's settings as they were and the dialog open.
    if (!CheckNumber(ud_Cache, lbl_Cache->text()) || !CheckNumber(ud_Copies, lbl_Copies->text())
        || !CheckNumber(UpDown1, lbl_Pause->text()) || !CheckNumber(ud_Volume, lbl_Volume->text()))
        return;
    TBurnSettings &settings = m_main.Settings;
    for (const BurnSettings::Row *row : BoundRows())
        BurnSettings::set(settings, *row, SettingControls::read(*this, *row));
    AppFolders::ensureSettingsFolder();
    IniFile ini(AppFolders::settingsFilePath());
    BurnSettings::save(ini, settings, m_main.SettingsProgram());
    accept();
}

} // namespace Tunewright
