// The video DVD's steps in the media disc window: the mode of a new
// compilation, the conversion of a burn run and the converted files in the
// engine's project.
#include "mediacompiler/vivarrow/tfrm_main.h"

#include "engine/component/tfoxburnersdk.h"
#include "mediacompiler/videodvd/tfrm_dvd.h"
#include "mediacompiler/videodvd/videoconversion.h"
#include "platform/uiseam.h"

void Tfrm_Main::ChooseVideoMode()
{
    Tfrm_DVD dialog(this, *sdk_Burner, drop_List->Files);
    Seam::execDialog(&dialog);
    bool_ConvertDVD = dialog.bool_ConvertDVD;
}

bool Tfrm_Main::ConvertVideos()
{
    // A run converts once; its later copies burn the same files.
    if (bool_Converted)
        return !bool_ConvertErr;
    OwnLoop converting(*this);
    const bool converted = ConvertCompilationVideos(
        Videos, {this, RootElement, Settings.PAL, Settings.ResizeVideo,
                 [this](const QString &line, quint32 color) { AddToLog(line, color); }});
    bool_Converted = Videos.count() > 0;
    bool_ConvertErr = !converted;
    return converted;
}

std::optional<SubstitutedFile> Tfrm_Main::ConvertedSource(const QString &source, const QString &itemName) const
{
    return Videos.Substitute(source, itemName);
}
