// Prepare, Burn, Abort, the image writer, Erase and CloseSession.
#include "engine/component/tfoxburnersdk.h"

#include <QMetaObject>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <memory>

#include "engine/audio/audiodecoder.h"
#include "engine/component/arrangemententries.h"
#include "engine/component/imageoptionsmapper.h"
#include "engine/component/preparedjob.h"
#include "engine/component/sourceprobes.h"
#include "engine/component/progressmailbox.h"
#include "engine/devices/deviceerrors.h"
#include "engine/devices/imagewriterdevice.h"
#include "engine/project/projecttree.h"
#include "engine/stream/filesectorstream.h"
#include "engine/stream/readaheadstream.h"

using namespace corvanth::engine;

// Turns the device's progress into OnProcess/OnFinalize on the component's
// thread. Neither makes the writing thread wait: progress goes through a
// mailbox that keeps only the newest values, thinned to whole percent steps
// or four a second so the window is not flooded.
class TFoxBurnerSDK::BurnObserver : public WriteObserver {
public:
    BurnObserver(TFoxBurnerSDK &sdk, SectorStream *stream)
        : m_sdk(sdk), m_stream(stream),
          m_mailbox([&sdk](std::function<void()> f) { sdk.post(std::move(f)); },
                    [&sdk](const BurnProgress &p) {
                        Q_EMIT sdk.OnProcess(&sdk, p.percent, p.deviceBuffer, p.cache, p.bytesWritten, p.imageSize);
                    })
    {
    }

    void progress(uint64_t bytesWritten, uint64_t totalBytes) override
    {
        using Clock = std::chrono::steady_clock;
        const int percent = totalBytes ? int(bytesWritten * 100 / totalBytes) : 100;
        const auto now = Clock::now();
        const bool first = !m_any;
        if (!first && percent == m_lastPercent && bytesWritten != totalBytes
            && now - m_lastTime < std::chrono::milliseconds(250))
            return;
        m_any = true;
        m_lastPercent = percent;
        m_lastTime = now;
        BurnProgress p;
        p.percent = float(percent);
        p.cache = m_stream ? float(m_stream->fillPercent()) : 0.0f;
        p.deviceBuffer = float(m_deviceBuffer.load());
        p.bytesWritten = double(bytesWritten);
        p.imageSize = double(totalBytes);
        // The first event announces the size; it is never merged into a later one.
        m_mailbox.post(p, !first);
    }

    void driveBuffer(int percent) override { m_deviceBuffer = std::clamp(percent, 0, 100); }

    void finalizing() override
    {
        m_sdk.post([&sdk = m_sdk] { Q_EMIT sdk.OnFinalize(&sdk); });
    }

    bool canceled() const override { return m_sdk.m_abort.load(); }

private:
    TFoxBurnerSDK &m_sdk;
    SectorStream *m_stream;
    ProgressMailbox m_mailbox;
    bool m_any = false;
    int m_lastPercent = -1;
    // Drives that do not tell their buffer's fill show it full.
    std::atomic<int> m_deviceBuffer{100};
    std::chrono::steady_clock::time_point m_lastTime;
};

void TFoxBurnerSDK::Prepare()
{
    m_job.reset();
    m_probes.reset();
    // Cleared here rather than in Burn: a cancel that comes between Prepare
    // and the burn worker starting must still stop that burn.
    m_abort = false;
    try {
        auto device = deviceForIndex(0);
        if (!device)
            return;
        if (auto r = device->acceptJob(); !r)
            return fail(r.error());
        if (m_projectType == ptNone)
            return fail(derr::InvalidArgument, QStringLiteral("No project type was chosen"));
        if (auto r = device->readyToWrite(); !r)
            return fail(r.error());
        if (m_projectType == ptAudio)
            return prepareAudio(device);
        if (m_projectType == ptCue)
            return prepareCue(device);
        if (m_projectType == ptRaw)
            return prepareRaw(device);
        auto plan = device->planWrite();
        if (!plan)
            return fail(plan.error());
        if (auto r = keepImportedDataFrom(plan->startLba); !r)
            return failPrepare(r.error());
        auto options = ImageOptionsMapper::map(m_projectType, m_options, m_isoInfo, m_udfOptions, m_bootInfo,
                                               uint64_t(plan->startLba));
        if (!options)
            return fail(derr::NotSupportedYet, QStringLiteral("This project type is not supported yet"));

        ArrangementOrder order;
        // Kept here too, so that the entries are freed on the release thread
        // once the layout no longer needs them. The tree cannot change while
        // the job holds the order.
        std::shared_ptr<ArrangementEntries> arranged;
        if (m_compareFiles) {
            arranged = std::make_shared<ArrangementEntries>([this](const ProjectNode &node) { return entryOf(node); });
            order = [this, entries = arranged](const ProjectNode &a, const ProjectNode &b) {
                const auto [ea, eb] = entries->pair(a, b);
                bool first = false;
                m_compareFiles(this, ea, eb, first);
                return first;
            };
        }
        auto job = std::make_unique<PreparedJob>();
        job->device = device;
        job->plan = plan.value();
        auto builder = ImageBuilder::forProject(*m_tree, std::move(*options), std::move(order), CancelToken(&m_abort));
        if (!builder)
            return failPrepare(builder.error());
        job->builder = std::move(builder.value());
        const auto prepared = job->builder->prepare();
        m_release.hand(std::move(arranged));
        if (!prepared)
            return failPrepare(prepared.error());
        if (plan->freeSectors >= 0 && job->builder->sizeInSectors() > uint64_t(plan->freeSectors))
            return fail(errc::NotEnoughSpace, QStringLiteral("There is not enough space on the disc"));
        m_job = std::move(job);
        succeed();
    } catch (const std::exception &e) {
        // Nothing below the component may take the program down with it.
        fail(derr::Internal, QStringLiteral("Internal error: ") + QString::fromUtf8(e.what()));
    }
}

void TFoxBurnerSDK::failPrepare(const EngineError &error)
{
    if (error.code == errc::Canceled)
        return fail(derr::Aborted, QStringLiteral("Aborted by user"));
    fail(error);
}

void TFoxBurnerSDK::finishBurn(const QString &error)
{
    m_burning = false;
    post([this, error] { Q_EMIT OnBurnDone(this, error); });
}

void TFoxBurnerSDK::Burn()
{
    const BurnCall call(*this);
    m_burning = true;
    std::unique_ptr<PreparedJob> job = std::move(m_job);
    if (!job) {
        fail(derr::NotPrepared, m_lastError != 0 ? m_lastErrorText : QStringLiteral("The compilation was not prepared"));
        return finishBurn(m_lastErrorText);
    }
    Result<void> result;
    try {
        result = job->cdJob.disc.sessions.empty() ? burnImage(*job) : burnAudio(*job);
    } catch (const std::exception &e) {
        result = makeError(derr::Internal, std::string("Internal error: ") + e.what());
    }
    // The drive is given back before anyone hears that the burn ended.
    job.reset();
    if (!result) {
        fail(result.error());
        return finishBurn(m_lastErrorText);
    }
    succeed();
    finishBurn(QString());
}

Result<void> TFoxBurnerSDK::burnImage(PreparedJob &job)
{
    std::unique_ptr<SectorStream> stream = std::move(job.stream);
    if (!stream) {
        // More buffer than the image is never filled; a small image keeps a
        // large configured buffer from being allocated at all.
        const std::uint64_t configured = job.device->cacheBytes(std::uint64_t(std::max(m_options.CacheSize, 1 << 20)));
        const std::uint64_t cache = std::min<std::uint64_t>(std::max<std::uint64_t>(configured, 1 << 20),
                                                            std::max<std::uint64_t>(job.builder->sizeInBytes(), 1 << 20));
        stream = job.builder->open(std::size_t(cache));
    }
    BurnObserver observer(*this, stream.get());
    return job.device->write(*stream, writeRequest(job), observer);
}

Result<void> TFoxBurnerSDK::burnAudio(PreparedJob &job)
{
    // Every file is opened once before anything is written: one that went
    // or changed since Prepare fails here instead of burning noise. Each
    // file's decoder then opens when its first track is reached and closes
    // after its last, the tracks that cut one file reading on from one
    // another: a burn decodes each file once, however many tracks cut it,
    // and never holds a whole album in memory.
    audio::DecodedRegions decoded;
    for (std::size_t i = 0; i < job.audioFiles.size(); ++i) {
        auto dec = audio::AudioDecoder::open(job.audioFiles[i]);
        if (!dec)
            return makeError(dec.error().code, "Track " + std::to_string(i + 1) + ": " + dec.error().text);
        auto pcm = decoded.region(job.audioFiles[i], job.audioSkips[i],
                                  job.audioFiles[i] + " ends before the track begins");
        const int64_t gap = job.audioGapSectors[i], tail = job.audioTailSectors[i];
        auto own = cd::pcmTrackSource(std::move(pcm), job.audioSectors[i] - gap - tail);
        if (gap > 0) {
            auto gapPcm = decoded.region(job.audioGapFiles[i], job.audioGapSkips[i],
                                         job.audioGapFiles[i] + " ends before the track's pregap begins");
            own = cd::chainedSource(cd::pcmTrackSource(std::move(gapPcm), gap), std::move(own));
        }
        if (tail > 0)
            own = cd::chainedSource(std::move(own),
                                    cd::pcmTrackSource(decoded.region(job.audioTailFiles[i], 0,
                                                                      job.audioTailFiles[i] + " ends before the track's end"),
                                                       tail));
        job.cdJob.sources.push_back(std::move(own));
    }
    BurnObserver observer(*this, nullptr);
    return job.device->writeCd(std::move(job.cdJob), writeRequest(job), observer);
}

WriteRequest TFoxBurnerSDK::writeRequest(const PreparedJob &job) const
{
    WriteRequest request;
    request.startLba = job.plan.startLba;
    request.finalize = m_options.Switches.testFlag(osFinalize);
    request.speedKBps = m_burnSpeed;
    return request;
}

bool TFoxBurnerSDK::BurnISO(const QString &FilePath)
{
    const BurnCall call(*this);
    m_burning = true;
    // No Prepare runs before this call, so a stop asked for before it is
    // taken as belonging to an earlier job.
    m_abort = false;
    auto failed = [this](const EngineError &e) {
        fail(e);
        finishBurn(m_lastErrorText);
        return false;
    };
    Result<void> result;
    try {
        auto device = deviceForIndex(0);
        if (!device) {
            finishBurn(m_lastErrorText);
            return false;
        }
        auto stream = FileSectorStream::open(FilePath.toStdString());
        if (!stream)
            return failed(stream.error());
        auto plan = device->planWrite();
        if (!plan)
            return failed(plan.error());
        // The image's file system points at sectors counted from the disc's
        // start; written anywhere else it would read as garbage.
        if (plan->startLba != 0)
            return failed(EngineError{derr::MediumNotWritable,
                                      "An ISO image can only be written to an empty disc"});
        if (plan->freeSectors >= 0 && stream.value()->size() > uint64_t(plan->freeSectors))
            return failed(EngineError{errc::NotEnoughSpace, "There is not enough space on the disc"});
        WriteRequest request;
        request.startLba = plan->startLba;
        request.finalize = m_options.Switches.testFlag(osFinalize);
        request.speedKBps = m_burnSpeed;
        BurnObserver observer(*this, stream.value().get());
        // The image is read while the last sectors are written.
        ReadAheadStream ahead(*stream.value(), 2048);
        result = device->write(ahead, request, observer);
    } catch (const std::exception &e) {
        result = makeError(derr::Internal, std::string("Internal error: ") + e.what());
    }
    if (!result)
        return failed(result.error());
    succeed();
    finishBurn(QString());
    return true;
}

void TFoxBurnerSDK::Abort()
{
    // Only a flag: the prepare (layout, arrangement sort, copy of imported
    // files) and the burn notice it between steps.
    m_abort = true;
}

void TFoxBurnerSDK::Erase(bool Fast, bool EjectAfterErase)
{
    // The end always arrives through the event loop, never inside this call:
    // the erase dialog may only be listening once Erase has returned.
    auto postDone = [this](const QString &error) {
        QMetaObject::invokeMethod(this, [this, error] { Q_EMIT OnEraseDone(this, error); }, Qt::QueuedConnection);
    };
    // An ended erase is no one's any more: StopErase must not take its
    // outcome for this one's.
    if (!m_erasing && m_eraseThread.joinable()) {
        m_eraseThread.join();
        m_eraseJob.reset();
    }
    auto device = deviceForIndex(0);
    if (!device)
        return postDone(m_lastErrorText);
    if (m_erasing) {
        fail(derr::DeviceBusy, QStringLiteral("An erase is already running"));
        return postDone(m_lastErrorText);
    }
    auto medium = device->medium();
    if (!medium) {
        fail(medium.error());
        return postDone(m_lastErrorText);
    }
    if (!MediumTypeTraits::rewritable(medium->typeCode)) {
        fail(derr::MediumNotErasable, QStringLiteral("The disc in the drive is not rewritable"));
        return postDone(m_lastErrorText);
    }
    if (m_eraseThread.joinable())
        m_eraseThread.join();
    m_erasing = true;
    auto job = std::make_shared<EraseJob>();
    m_eraseJob = job;
    m_eraseThread = std::thread([this, job, device, quick = Fast, EjectAfterErase]() mutable {
        auto r = device->erase(quick, &job->cancel);
        if (r && EjectAfterErase) {
            (void)device->setTrayLocked(false);
            (void)device->eject();
        }
        // The drive is given back before anyone hears that the erase ended.
        device.reset();
        const QString error = r ? QString() : QString::fromStdString(r.error().text);
        std::lock_guard lock(job->mutex);
        job->error = error;
        job->done = true;
        job->doneChanged.notify_all();
        // A component that gave up waiting is gone: nothing to tell.
        if (job->ownerGone)
            return;
        m_erasing = false;
        QMetaObject::invokeMethod(this, [this, error] { Q_EMIT OnEraseDone(this, error); }, Qt::QueuedConnection);
    });
    succeed();
}

bool TFoxBurnerSDK::CloseSession(int Device)
{
    auto device = deviceAt(Device);
    if (!device)
        return false;
    if (auto r = device->closeSession(); !r) {
        fail(r.error());
        return false;
    }
    succeed();
    return true;
}
