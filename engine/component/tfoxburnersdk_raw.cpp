// Raw projects: a disc image opened with SetImageFilePath answers the
// information calls of device 1 with its own sessions and tracks; the tracks
// declared with AddRawTrack are read from the image named by SetRawDataFile
// and burned through the CD layer as one session at the image's addresses.
#include "engine/component/tfoxburnersdk.h"

#include "engine/component/cdwritemethod.h"
#include "engine/component/preparedjob.h"
#include "engine/component/rawproject.h"
#include "engine/devices/deviceerrors.h"
#include "engine/devices/imagewriterdevice.h"
#include "engine/devices/mediumtype.h"
#include "engine/image/imagedatastream.h"
#include "engine/image/imagemedium.h"

using namespace corvanth::engine;

namespace {

image::RawFormat rawFormatOf(TRawwriteTrackFormat format)
{
    switch (format) {
    case rtfAudio: return image::RawFormat::Audio;
    case rtfMode2Formless: return image::RawFormat::Mode2Formless;
    case rtfMode2Form1: return image::RawFormat::Mode2Form1;
    case rtfMode2Form2: return image::RawFormat::Mode2Form2;
    case rtfMode1: break;
    }
    return image::RawFormat::Mode1;
}

} // namespace

void TFoxBurnerSDK::clearRawProject()
{
    m_raw = std::make_unique<RawProject>();
}

bool TFoxBurnerSDK::openRawImage(const QString &path, std::shared_ptr<image::SourceImage> &into)
{
    into.reset();
    auto opened = image::openSourceImage(path.toStdString());
    if (!opened) {
        fail(opened.error());
        return false;
    }
    into = std::move(opened.value());
    succeed();
    return true;
}

bool TFoxBurnerSDK::SetImageFilePath(const QString &Path)
{
    if (m_projectType == ptRaw) {
        m_raw->source.reset();
        if (!Path.isEmpty())
            return openRawImage(Path, m_raw->source);
    }
    m_imageWriter->setImagePath(Path.toStdString());
    succeed();
    return true;
}

bool TFoxBurnerSDK::SetRawDataFile(const QString &DataFile)
{
    if (m_projectType != ptRaw) {
        fail(derr::InvalidArgument, QStringLiteral("A raw data file belongs to a raw project"));
        return false;
    }
    m_job.reset();
    // Tracks declared for another file would read the wrong sectors.
    m_raw->entries.clear();
    return openRawImage(DataFile, m_raw->data);
}

bool TFoxBurnerSDK::AddRawTrack(int Number, int Index, TRawwriteTrackFormat Format, TRawwriteDataTypeFlags DataTypeMask,
                                TRawwriteDataTypeFlags, qint64 StartAddress, qint64 Length, qint64 Offset)
{
    if (m_projectType != ptRaw || !m_raw->data) {
        fail(derr::InvalidArgument, QStringLiteral("Raw tracks need a raw project with its data file"));
        return false;
    }
    if (!DataTypeMask.testFlag(rdtData)) {
        fail(derr::InvalidArgument, QStringLiteral("A raw track must carry its data"));
        return false;
    }
    const image::RawEntry entry{Number, Index, rawFormatOf(Format), StartAddress, Length, Offset};
    if (const std::string why = image::checkRawEntry(entry); !why.empty()) {
        fail(derr::InvalidArgument, QString::fromStdString(why));
        return false;
    }
    m_job.reset();
    m_raw->entries.push_back(entry);
    succeed();
    return true;
}

void TFoxBurnerSDK::prepareRaw(const std::shared_ptr<Device> &device)
{
    auto medium = device->medium();
    if (!medium)
        return fail(medium.error());
    if (MediumTypeTraits::mediumClass(medium->typeCode) != MediumClass::CD)
        return prepareRawDataSession(device);
    // An image keeps its own gaps and addresses, which only disc-at-once keeps.
    const cd::WriteMethod method =
        m_options.WriteMethod == wmDAO96 ? cd::WriteMethod::DAO96 : cd::WriteMethod::DAO;
    auto job = image::rawWriteJob(m_raw->entries, m_raw->data, method);
    if (!job)
        return fail(job.error());
    prepareCdJob(device, std::move(job.value()), QStringLiteral("A disc image"), true);
}

void TFoxBurnerSDK::prepareRawDataSession(const std::shared_ptr<Device> &device)
{
    auto data = image::rawDataTrack(m_raw->entries, m_raw->data);
    if (!data)
        return fail(data.error());
    auto plan = device->planWrite();
    if (!plan)
        return fail(plan.error());
    // The track's file system points at sectors counted from the disc's start.
    if (plan->startLba != 0)
        return fail(derr::MediumNotWritable, QStringLiteral("A disc image can only be written to an empty disc"));
    if (plan->freeSectors >= 0 && data->sectors > plan->freeSectors)
        return fail(errc::NotEnoughSpace, QStringLiteral("There is not enough space on the disc"));
    auto job = std::make_unique<PreparedJob>();
    job->device = device;
    job->plan = plan.value();
    job->stream = image::imageDataStream(m_raw->data, data->track, data->sectors);
    m_job = std::move(job);
    succeed();
}

bool TFoxBurnerSDK::sourceImageMedium(int deviceIndex, MediumState *medium) const
{
    if (deviceIndex != 1 || m_projectType != ptRaw || !m_raw->source)
        return false;
    *medium = image::mediumStateOf(*m_raw->source);
    return true;
}
