// CUE projects: a cue sheet added with AddFile becomes one CD session of
// tracks read from its BIN files; Prepare places it on the disc in the
// drive, Burn writes it through the device's CD path.
#include "engine/component/tfoxburnersdk.h"

#include "engine/cd/cdsession.h"
#include "engine/cd/cuesheet.h"
#include "engine/component/cdwritemethod.h"
#include "engine/component/preparedjob.h"
#include "engine/devices/deviceerrors.h"
#include "engine/devices/mediumtype.h"

using namespace corvanth::engine;

bool TFoxBurnerSDK::addCueSheet(const QString &SourceFilePath)
{
    if (m_cueSheet) {
        fail(derr::InvalidArgument, QStringLiteral("A CUE project holds one cue sheet"));
        return false;
    }
    auto sheet = cd::readCueSheet(SourceFilePath.toStdString());
    if (!sheet) {
        fail(sheet.error());
        return false;
    }
    m_cueSheet = std::make_unique<cd::CueSheet>(std::move(sheet.value()));
    succeed();
    return true;
}

void TFoxBurnerSDK::prepareCue(const std::shared_ptr<Device> &device)
{
    if (!m_cueSheet)
        return fail(derr::InvalidArgument, QStringLiteral("No cue sheet was added"));
    auto medium = device->medium();
    if (!medium)
        return fail(medium.error());
    if (MediumTypeTraits::mediumClass(medium->typeCode) != MediumClass::CD)
        return fail(derr::MediumNotWritable, QStringLiteral("A CUE image can only be written to a CD"));
    if (auto r = device->readyToWrite(); !r)
        return fail(r.error());
    auto plan = device->planWrite();
    if (!plan)
        return fail(plan.error());
    const int firstTrack = int(medium->tracks.size()) + 1;
    auto placed = cd::planCdSession(m_cueSheet->disc, cdWriteMethod(m_options.WriteMethod), plan->startLba, firstTrack);
    if (!placed)
        return fail(placed.error());
    const cd::Session &session = placed->sessions.back();
    if (plan->freeSectors >= 0 && session.end() - plan->startLba > plan->freeSectors)
        return fail(errc::NotEnoughSpace, QStringLiteral("There is not enough space on the disc"));
    auto job = std::make_unique<PreparedJob>();
    job->device = device;
    job->plan = plan.value();
    // Written as the audio road writes its session: burnAudio opens no
    // decoder for it, the sources are the sheet's files.
    job->cdJob.disc = m_cueSheet->disc;
    job->cdJob.method = cdWriteMethod(m_options.WriteMethod);
    job->cdJob.sources = cd::cueTrackSources(*m_cueSheet);
    m_job = std::move(job);
    succeed();
}
