// The video DVD's steps in the media disc window: the mode of a new
// compilation, the conversion of a burn run and the converted files in the
// engine's project.
#include "mediacompiler/vivarrow/tfrm_main.h"

#include <QFileInfo>

#include "engine/component/tfoxburnersdk.h"

void Tfrm_Main::ChooseVideoMode()
{
    // The files are burned as they are, as ISO 9660 level 3 with long and
    // lower-case names beside UDF.
    bool_ConvertDVD = false;
    sdk_Burner->SetProjectType(ptISOUDF);
    sdk_Burner->ISOInfo().Level = ilLevel3;
    sdk_Burner->ISOInfo().AllowLowercaseNames = true;
    sdk_Burner->ISOInfo().AllowLongISO9660Names = true;
}

bool Tfrm_Main::ConvertVideos()
{
    return true;
}

std::optional<SubstitutedFile> Tfrm_Main::ConvertedSource(const QString &source, const QString &itemName) const
{
    Q_UNUSED(itemName)
    const int index = lst_Source.indexOf(source, 0);
    if (index < 0 || index >= lst_Convert.size())
        return std::nullopt;
    const QString converted = lst_Convert.at(index);
    return SubstitutedFile{converted, QFileInfo(converted).fileName()};
}
