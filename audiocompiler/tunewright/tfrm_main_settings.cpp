// What the audio CD window keeps in corvanth.ini: its geometry and column
// widths in section "Tunewright", its drive, gauge colour, style and icons
// in section "Corvanth"; the burn settings come from the settings table.
#include "audiocompiler/tunewright/tfrm_main.h"


#include "engine/component/tfoxburnersdk.h"

namespace {

const QString WindowSection = QStringLiteral("Tunewright");
constexpr quint32 DefaultDiscColor = 0x00BAA601;
constexpr int ColumnKeys = 4;

} // namespace

void Tfrm_Main::LoadWindowSettings()
{
    LoadBurnWindowSettings(WindowSection, lw_Files, ColumnKeys, DefaultDiscColor);
}

void Tfrm_Main::LoadSettings()
{
    LoadRunSettings();
    // The only place the cache size reaches the engine: a change in the
    // options takes effect at the next start.
    sdk_Burner->Options().CacheSize = Settings.Buffer * 1048576;
}

void Tfrm_Main::SaveWindowSettings()
{
    SaveBurnWindowSettings(WindowSection, lw_Files, ColumnKeys);
}

void Tfrm_Main::ApplyTheme(const QString &Name)
{
    ApplyThemeWithNote(Name);
}
