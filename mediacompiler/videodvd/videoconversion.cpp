#include "mediacompiler/videodvd/videoconversion.h"

#include "common/settings/colorvalue.h"
#include "mediacompiler/encoder/dvdsettings.h"
#include "mediacompiler/videodvd/videopairs.h"
#include "platform/uiseam.h"

bool ConvertCompilationVideos(VideoPairs &pairs, const VideoConversionRequest &request)
{
    pairs.Clear();
    pairs.CheckForVOB(request.root);
    if (pairs.count() == 0)
        return true;
    request.log(QString(), ColorValue::Black);
    const QString options = QString::fromStdString(Encoder::DvdOptionString(request.pal, request.resize));
    Tfrm_Video dialog(request.owner, pairs, options, request.log);
    Seam::execDialog(&dialog);
    return !dialog.bool_ConvertErr;
}
