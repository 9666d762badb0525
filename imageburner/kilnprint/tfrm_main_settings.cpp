// What the image burner window keeps in corvanth.ini: its geometry in
// section "Image", its drive, gauge colour, style and icons in section
// "Corvanth"; the burn settings come from the settings table.
#include "imageburner/kilnprint/tfrm_main.h"

#include <QComboBox>
#include <QLabel>
#include <QTextEdit>
#include <QToolButton>

#include "common/progresswheel/tprogresswheel.h"
#include "common/settings/inifile.h"
#include "common/settings/windowplacement.h"
#include "common/settings/settingstable.h"
#include "common/style/visualstyle.h"
#include "engine/component/tfoxburnersdk.h"
#include "platform/appfolders.h"

namespace {

const QString WindowSection = QStringLiteral("Image");
const QString MainSection = QStringLiteral("Corvanth");
constexpr quint32 DefaultDiscColor = 0x00ABA601;

} // namespace

void Tfrm_Main::LoadWindowSettings()
{
    AppFolders::ensureSettingsFolder();
    const IniFile ini(AppFolders::settingsFilePath());
    WindowPlacement::Load(ini, WindowSection, this, nullptr, 0);
    int_Device = ini.readInteger(MainSection, QStringLiteral("Device"), 0);
    BurnSettings::load(ini, Settings, SettingsProgram(), BurnSettings::When::Create);
    od_Color.Color = ini.readColor(MainSection, QStringLiteral("DiscColor"), DefaultDiscColor);

    LoadLook(ini, MainSection);
}

void Tfrm_Main::LoadSettings()
{
    AppFolders::ensureSettingsFolder();
    sdk_Burner->SetTempPath(AppFolders::settingsFolder());
    BurnSettings::load(IniFile(AppFolders::settingsFilePath()), Settings, SettingsProgram(), BurnSettings::When::Show);
    // Copies are chosen per run, never saved.
    Settings.int_Copies = 1;
}

void Tfrm_Main::SaveWindowSettings()
{
    AppFolders::ensureSettingsFolder();
    IniFile ini(AppFolders::settingsFilePath());
    WindowPlacement::Save(ini, WindowSection, this, nullptr, 0);
    ini.writeInteger(MainSection, QStringLiteral("Device"), cb_Drive->currentIndex());
    ini.writeColor(MainSection, QStringLiteral("DiscColor"), od_Color.Color);
}

void Tfrm_Main::ApplyTheme(const QString &Name)
{
    ApplyBurnWindowTheme(Name, ToolbarButtons(), {lbl_Total, lbl_Free});
}
