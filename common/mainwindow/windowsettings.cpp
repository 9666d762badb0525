// What a burning window without a compilation keeps in corvanth.ini: its
// placement in its own section, and the drive, disc colour and look in
// section "Corvanth"; the burn settings are the program's rows of the
// settings table.
#include "common/mainwindow/mainwindowbase.h"

#include <QComboBox>
#include <QTreeWidget>

#include "common/settings/inifile.h"
#include "common/settings/settingstable.h"
#include "common/settings/windowplacement.h"
#include "engine/component/tfoxburnersdk.h"
#include "platform/appfolders.h"

namespace {

const QString MainSection = QStringLiteral("Corvanth");

} // namespace

void TMainWindowBase::LoadBurnWindowSettings(const QString &Section, QTreeWidget *List, int Columns,
                                             quint32 DefaultDiscColor)
{
    AppFolders::ensureSettingsFolder();
    const IniFile ini(AppFolders::settingsFilePath());
    WindowPlacement::Load(ini, Section, this, List, Columns);
    int_Device = ini.readInteger(MainSection, QStringLiteral("Device"), 0);
    BurnSettings::load(ini, Settings, SettingsProgram(), BurnSettings::When::Create);
    od_Color.Color = ini.readColor(MainSection, QStringLiteral("DiscColor"), DefaultDiscColor);
    LoadLook(ini, MainSection);
}

void TMainWindowBase::SaveBurnWindowSettings(const QString &Section, QTreeWidget *List, int Columns)
{
    AppFolders::ensureSettingsFolder();
    IniFile ini(AppFolders::settingsFilePath());
    WindowPlacement::Save(ini, Section, this, List, Columns);
    ini.writeInteger(MainSection, QStringLiteral("Device"), cb_Drive->currentIndex());
    ini.writeColor(MainSection, QStringLiteral("DiscColor"), od_Color.Color);
}

void TMainWindowBase::LoadRunSettings()
{
    AppFolders::ensureSettingsFolder();
    sdk_Burner->SetTempPath(AppFolders::settingsFolder());
    BurnSettings::load(IniFile(AppFolders::settingsFilePath()), Settings, SettingsProgram(), BurnSettings::When::Show);
    Settings.int_Copies = 1;
}
