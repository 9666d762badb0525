#pragma once
// The main window's colour dialog `od_Color`: it remembers the colour last
// chosen for the size gauge. The dialog itself runs through the platform
// seam when the gauge is clicked. The colour is kept as the settings file
// stores it, a 0x00BBGGRR value (common/settings/colorvalue.h).
#include <QtGlobal>

struct TColorChoice
{
    quint32 Color = 0x00ABA601;
};
