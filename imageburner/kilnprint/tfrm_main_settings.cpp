// What the image burner window keeps in corvanth.ini: its geometry in
// section "Image", its drive, gauge colour, style and icons in section
// "Corvanth"; the burn settings come from the settings table.
#include "imageburner/kilnprint/tfrm_main.h"


#include "engine/component/tfoxburnersdk.h"

namespace {

const QString WindowSection = QStringLiteral("Image");
constexpr quint32 DefaultDiscColor = 0x00ABA601;

} // namespace

void Tfrm_Main::LoadWindowSettings()
{
    LoadBurnWindowSettings(WindowSection, nullptr, 0, DefaultDiscColor);
}

void Tfrm_Main::LoadSettings()
{
    LoadRunSettings();
}

void Tfrm_Main::SaveWindowSettings()
{
    SaveBurnWindowSettings(WindowSection, nullptr, 0);
}

void Tfrm_Main::ApplyTheme(const QString &Name)
{
    ApplyBurnWindowTheme(Name, ToolbarButtons(), {lbl_Total, lbl_Free});
}
