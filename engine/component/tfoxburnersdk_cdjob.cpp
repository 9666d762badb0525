// The last step of Prepare for the projects written through the CD layer
// (CUE sheets, raw images): the session placed on the CD in the drive,
// sized against its free space, and kept as the job Burn writes.
#include "engine/component/tfoxburnersdk.h"

#include "engine/component/preparedjob.h"
#include "engine/devices/deviceerrors.h"
#include "engine/devices/mediumtype.h"

using namespace corvanth::engine;

void TFoxBurnerSDK::prepareCdJob(const std::shared_ptr<Device> &device, cd::CdWriteJob cdJob, const QString &kind,
                                 bool fromDiscStart)
{
    auto medium = device->medium();
    if (!medium)
        return fail(medium.error());
    if (MediumTypeTraits::mediumClass(medium->typeCode) != MediumClass::CD)
        return fail(derr::MediumNotWritable, kind + QStringLiteral(" can only be written to a CD"));
    if (auto r = device->readyToWrite(); !r)
        return fail(r.error());
    auto plan = device->planWrite();
    if (!plan)
        return fail(plan.error());
    // Tracks that address their own sectors read as garbage anywhere else.
    if (fromDiscStart && plan->startLba != 0)
        return fail(derr::MediumNotWritable, kind + QStringLiteral(" can only be written to an empty disc"));
    const int firstTrack = int(medium->tracks.size()) + 1;
    auto placed = cd::planCdSession(cdJob.disc, cdJob.method, plan->startLba, firstTrack);
    if (!placed)
        return fail(placed.error());
    const cd::Session &session = placed->sessions.back();
    if (plan->freeSectors >= 0 && session.end() - plan->startLba > plan->freeSectors)
        return fail(errc::NotEnoughSpace, QStringLiteral("There is not enough space on the disc"));
    auto job = std::make_unique<PreparedJob>();
    job->device = device;
    job->plan = plan.value();
    // Written as the audio road writes its session: burnAudio opens no
    // decoder for it, the sources are already there.
    job->cdJob = std::move(cdJob);
    m_job = std::move(job);
    succeed();
}
