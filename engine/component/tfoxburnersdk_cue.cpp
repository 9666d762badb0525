// CUE projects: a cue sheet added with AddFile becomes one CD session of
// tracks read from its BIN files; Prepare places it on the disc in the
// drive, Burn writes it through the device's CD path.
#include "engine/component/tfoxburnersdk.h"

#include "engine/cd/cdsession.h"
#include "engine/cue/cuesheet.h"
#include "engine/component/cdwritemethod.h"
#include "engine/devices/deviceerrors.h"

using namespace corvanth::engine;

bool TFoxBurnerSDK::addCueSheet(const QString &SourceFilePath)
{
    if (m_cueSheet) {
        fail(derr::InvalidArgument, QStringLiteral("A CUE project holds one cue sheet"));
        return false;
    }
    auto sheet = cue::readCueSheet(SourceFilePath.toStdString());
    if (!sheet) {
        fail(sheet.error());
        return false;
    }
    m_cueSheet = std::make_unique<cue::CueSheet>(std::move(sheet.value()));
    succeed();
    return true;
}

void TFoxBurnerSDK::prepareCue(const std::shared_ptr<Device> &device)
{
    if (!m_cueSheet)
        return fail(derr::InvalidArgument, QStringLiteral("No cue sheet was added"));
    cd::CdWriteJob job;
    job.disc = m_cueSheet->disc;
    job.method = cdWriteMethod(m_options.WriteMethod);
    job.sources = cue::cueTrackSources(*m_cueSheet);
    prepareCdJob(device, std::move(job), QStringLiteral("A CUE image"), false);
}
