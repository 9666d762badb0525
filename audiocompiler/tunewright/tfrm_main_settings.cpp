// What the audio CD window keeps in corvanth.ini: its geometry and column
// widths in section "Tunewright", its drive, gauge colour, style and icons
// in section "Corvanth"; the burn settings come from the settings table.
#include "audiocompiler/tunewright/tfrm_main.h"

#include <QComboBox>
#include <QLabel>
#include <QTreeWidget>

#include "common/settings/inifile.h"
#include "common/settings/settingstable.h"
#include "common/settings/windowplacement.h"
#include "engine/component/tfoxburnersdk.h"
#include "platform/appfolders.h"

namespace {

const QString WindowSection = QStringLiteral("Tunewright");
const QString MainSection = QStringLiteral("Corvanth");
constexpr quint32 DefaultDiscColor = 0x00BAA601;
constexpr int ColumnKeys = 4;

} // namespace

void Tfrm_Main::LoadWindowSettings()
{
    AppFolders::ensureSettingsFolder();
    const IniFile ini(AppFolders::settingsFilePath());
    WindowPlacement::Load(ini, WindowSection, this, lw_Files, ColumnKeys);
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
    // The only place the cache size reaches the engine: a change in the
    // options takes effect at the next start.
    sdk_Burner->Options().CacheSize = Settings.Buffer * 1048576;
}

void Tfrm_Main::SaveWindowSettings()
{
    AppFolders::ensureSettingsFolder();
    IniFile ini(AppFolders::settingsFilePath());
    WindowPlacement::Save(ini, WindowSection, this, lw_Files, ColumnKeys);
    ini.writeInteger(MainSection, QStringLiteral("Device"), cb_Drive->currentIndex());
    ini.writeColor(MainSection, QStringLiteral("DiscColor"), od_Color.Color);
}

void Tfrm_Main::ApplyTheme(const QString &Name)
{
    const auto style = ApplyBurnWindowTheme(Name, ToolbarButtons(), {lbl_Total, lbl_Free});
    if (!style)
        return;
    lbl_Note->setAutoFillBackground(true);
    QPalette note = lbl_Note->palette();
    note.setColor(QPalette::Window, style->window);
    lbl_Note->setPalette(note);
}
