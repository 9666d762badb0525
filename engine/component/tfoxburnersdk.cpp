#include "engine/component/tfoxburnersdk.h"

#include "engine/cue/cuesheet.h"

#include <QFile>
#include <QMetaObject>
#include <QThread>

#include "engine/component/preparedjob.h"
#include "engine/component/sourceprobes.h"
#include "engine/component/rawproject.h"
#include "engine/devices/devicefactory.h"
#include "engine/devices/driveuse.h"
#include "engine/devices/deviceerrors.h"
#include "engine/devices/imagewriterdevice.h"
#include "engine/playback/audioplayer.h"
#include "engine/project/projecttree.h"

using namespace corvanth::engine;

// The codes the programs see are the engine's own.
static_assert(seDestinationNotFound == errc::DestinationNotFound && seNotEnoughSpace == errc::NotEnoughSpace
              && seFileTooBigForIso == errc::FileTooBigForIso && seDeviceBusy == derr::DeviceBusy
              && seBadState == derr::BadState);

namespace {

QString q(const std::string &s)
{
    return QString::fromStdString(s);
}

TDeviceCapabilities capabilitiesOf(const Capabilities &c)
{
    auto has = [&](Capability cap) { return c.test(size_t(cap)); };
    TDeviceCapabilities t;
    t.WriteTest = has(Capability::WriteTest);
    t.UnderrunProtection = has(Capability::UnderrunProtection);
    t.ReadCDR = has(Capability::ReadCDR);
    t.WriteCDR = has(Capability::WriteCDR);
    t.ReadCDRW = has(Capability::ReadCDRW);
    t.WriteCDRW = has(Capability::WriteCDRW);
    t.ReadDVD = has(Capability::ReadDVD);
    t.ReadDVDR = has(Capability::ReadDVDR);
    t.WriteDVDR = has(Capability::WriteDVDR);
    t.ReadDVDRW = has(Capability::ReadDVDRW);
    t.WriteDVDRW = has(Capability::WriteDVDRW);
    t.ReadDVDRPlus = has(Capability::ReadDVDRPlus);
    t.WriteDVDRPlus = has(Capability::WriteDVDRPlus);
    t.ReadDVDRWPlus = has(Capability::ReadDVDRWPlus);
    t.WriteDVDRWPlus = has(Capability::WriteDVDRWPlus);
    t.ReadDVDDL = has(Capability::ReadDVDDL);
    t.WriteDVDDL = has(Capability::WriteDVDDL);
    t.ReadDVDMRDL = has(Capability::ReadDVDMRDL);
    t.WriteDVDMRDL = has(Capability::WriteDVDMRDL);
    t.ReadDVDRDLPlus = has(Capability::ReadDVDRDLPlus);
    t.WriteDVDRDLPlus = has(Capability::WriteDVDRDLPlus);
    t.ReadDVDRWDLPlus = has(Capability::ReadDVDRWDLPlus);
    t.WriteDVDRWDLPlus = has(Capability::WriteDVDRWDLPlus);
    t.ReadBlurayROM = has(Capability::ReadBlurayROM);
    t.ReadBlurayR = has(Capability::ReadBlurayR);
    t.WriteBlurayR = has(Capability::WriteBlurayR);
    t.ReadBlurayRE = has(Capability::ReadBlurayRE);
    t.WriteBlurayRE = has(Capability::WriteBlurayRE);
    t.ReadBlurayRXL = has(Capability::ReadBlurayRXL);
    t.WriteBlurayRXL = has(Capability::WriteBlurayRXL);
    t.ReadBlurayREXL = has(Capability::ReadBlurayREXL);
    t.WriteBlurayREXL = has(Capability::WriteBlurayREXL);
    t.ReadDVDRAM = has(Capability::ReadDVDRAM);
    t.WriteDVDRAM = has(Capability::WriteDVDRAM);
    return t;
}

} // namespace

TFoxBurnerSDK::TFoxBurnerSDK(QObject *parent)
    : QObject(parent), m_imageWriter(std::make_shared<ImageWriterDevice>()), m_tree(std::make_unique<ProjectTree>()),
      m_raw(std::make_unique<RawProject>())
{
}

TFoxBurnerSDK::~TFoxBurnerSDK()
{
    // A running burn reads this component until its call returns, so the
    // component is never freed under it: the burn is stopped and waited for
    // to its end. An owner that cannot wait that long keeps the component
    // until the burn's worker has ended (TWorkerThread::KeepUntilEnded)
    // instead of freeing it.
    {
        m_abort = true;
        std::unique_lock lock(m_burnCallMutex);
        m_burnCallEnded.wait(lock, [this] { return m_burnCalls == 0; });
    }
    dropDevices();
    if (m_eraseThread.joinable())
        EndErase(true, nullptr);
}

bool TFoxBurnerSDK::EndErase(bool leaving, QString *error)
{
    // Stop the erase first, then wait for it, but not for ever: a drive that
    // hangs must not hang the program with it.
    const std::shared_ptr<EraseJob> job = m_eraseJob;
    job->cancel = true;
    bool done;
    {
        std::unique_lock lock(job->mutex);
        done = job->doneChanged.wait_for(lock, kEraseStopWait, [&] { return job->done; });
        if (leaving)
            job->ownerGone = true;
        if (done && error)
            *error = job->error;
    }
    if (done) {
        m_eraseThread.join();
        m_eraseJob.reset();
    } else if (leaving) {
        m_eraseThread.detach();
    }
    return done;
}

bool TFoxBurnerSDK::StopErase(QString &Error)
{
    if (!m_eraseThread.joinable() || !m_eraseJob)
        return false;
    if (!EndErase(false, &Error))
        Error = QStringLiteral("The erase did not stop");
    return true;
}

TFoxBurnerSDK::BurnCall::BurnCall(TFoxBurnerSDK &owner) : sdk(owner)
{
    std::lock_guard lock(sdk.m_burnCallMutex);
    ++sdk.m_burnCalls;
}

TFoxBurnerSDK::BurnCall::~BurnCall()
{
    // Notified under the lock: the waiting destructor may free the
    // component as soon as it has the lock back.
    std::lock_guard lock(sdk.m_burnCallMutex);
    --sdk.m_burnCalls;
    sdk.m_burnCallEnded.notify_all();
}

void TFoxBurnerSDK::succeed()
{
    m_lastError = 0;
    m_lastErrorText.clear();
}

void TFoxBurnerSDK::fail(int code, const QString &text)
{
    m_lastError = code;
    m_lastErrorText = text.isEmpty() ? QStringLiteral("Error %1").arg(code) : text;
}

void TFoxBurnerSDK::fail(const EngineError &error)
{
    fail(error.code, q(error.text));
}

bool TFoxBurnerSDK::requireActive()
{
    if (m_active)
        return true;
    fail(derr::NotActive, QStringLiteral("The burning engine is not active"));
    return false;
}

void TFoxBurnerSDK::post(std::function<void()> f)
{
    if (QThread::currentThread() == thread()) {
        f();
        return;
    }
    {
        std::lock_guard lock(m_eventMutex);
        m_events.push_back(std::move(f));
    }
    QMetaObject::invokeMethod(this, [this] { deliverEvents(); }, Qt::QueuedConnection);
}

void TFoxBurnerSDK::RunAfterEvents(std::function<void()> fn)
{
    post(std::move(fn));
}

void TFoxBurnerSDK::deliverEvents()
{
    // The programs' handlers run nested event loops (processEvents, modal
    // dialogs); the next engine event waits until the running handler has
    // returned, as it did when every event made the engine wait.
    if (m_delivering)
        return;
    m_delivering = true;
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_delivering};
    for (;;) {
        std::function<void()> next;
        {
            std::lock_guard lock(m_eventMutex);
            if (m_events.empty())
                return;
            next = std::move(m_events.front());
            m_events.pop_front();
        }
        next();
    }
}

// --- Activation and drives

void TFoxBurnerSDK::dropDevices()
{
    m_devices.clear();
    m_deviceInfos.clear();
    m_deviceProblems.clear();
}

void TFoxBurnerSDK::enumerate(bool explicitScan)
{
    dropDevices();
    if (m_enableImageDevice)
        m_devices.push_back(m_imageWriter);
    auto drives = DeviceFactory::drives(m_burningDevicesOnly, explicitScan);
    if (!drives)
        return fail(drives.error());
    // A drive that can never be taken is left out, and the user can learn
    // why; one that another program holds now is listed.
    for (auto &d : drives.value()) {
        if (auto r = d->usable(); r)
            m_devices.push_back(std::move(d));
        else
            m_deviceProblems << QString::fromStdString(r.error().text);
    }
    m_deviceInfos.resize(int(m_devices.size()));
    succeed();
}

void TFoxBurnerSDK::SetActive(bool value)
{
    if (!value) {
        m_active = false;
        dropDevices();
        succeed();
        return;
    }
    if (auto r = DeviceFactory::activate(); !r) {
        m_active = false;
        return fail(r.error());
    }
    m_active = true;
    enumerate(false);
    if (m_lastError != 0) {
        m_active = false;
        fail(derr::ActivationFailed, QStringLiteral("Unable to initialize the burning engine: ") + m_lastErrorText);
    }
}

void TFoxBurnerSDK::SetBurningDevicesOnly(bool value)
{
    m_burningDevicesOnly = value;
    succeed();
}

void TFoxBurnerSDK::SetInitASPIType(TASPIType value)
{
    m_initAspiType = value;
    succeed();
}

void TFoxBurnerSDK::SetASPIType(TASPIType value)
{
    // There is one drive access layer here; the choice only matters for the
    // programs' retry logic, which rescans afterwards.
    m_aspiType = value;
    succeed();
}

void TFoxBurnerSDK::GetDevices()
{
    if (!requireActive())
        return;
    enumerate(true);
}

QString TFoxBurnerSDK::Devices(int i) const
{
    if (i < 1 || i > int(m_devices.size()))
        return {};
    const DriveInfo info = m_devices[size_t(i - 1)]->info();
    return QString(QChar::fromLatin1(info.letter)) + QStringLiteral(": ") + q(info.vendor) + QLatin1Char(' ')
        + q(info.product);
}

void TFoxBurnerSDK::GetDeviceInfo(int Device)
{
    auto device = listedDevice(Device);
    if (!device)
        return;
    const DriveInfo d = device->info();
    if (m_deviceInfos.size() < int(m_devices.size()))
        m_deviceInfos.resize(int(m_devices.size()));
    TDeviceInfo &t = m_deviceInfos[Device - 1];
    t.VendorID = q(d.vendor);
    t.ProductID = q(d.product);
    t.Revision = q(d.revision);
    t.SerialNumber = q(d.serialNumber);
    t.ConnectionInterface = q(d.connectionInterface);
    t.PhysicalInterface = q(d.physicalInterface);
    t.BufferSize = d.bufferSizeKB;
    t.RegionCode = d.regionCode;
    t.RegionCodeChangesLeft = d.regionChangesLeft;
    t.Capabilities = capabilitiesOf(d.capabilities);
    succeed();
}

TDeviceInfo TFoxBurnerSDK::DeviceInfo(int i) const
{
    if (i < 1 || i > m_deviceInfos.size())
        return {};
    return m_deviceInfos[i - 1];
}

void TFoxBurnerSDK::SetEnableImageDevice(bool value)
{
    m_enableImageDevice = value;
    if (m_active)
        enumerate(false);
    succeed();
}

void TFoxBurnerSDK::SetAutoGetDeviceInfo(bool value)
{
    m_autoGetDeviceInfo = value;
    succeed();
}

void TFoxBurnerSDK::SetMediaChangeNotification(bool value)
{
    // No media-change events are raised; the flag is kept for the programs.
    m_mediaChangeNotification = value;
    succeed();
}

void TFoxBurnerSDK::SetTempPath(const QString &Path)
{
    m_tempPath = Path;
    // Image writes note their parts here; what a killed writer left is
    // removed as the next program starts and names the folder.
    const std::string folder = QFile::encodeName(Path).toStdString();
    m_imageWriter->setNoteFolder(folder);
    if (!folder.empty())
        ImageWriterDevice::removeEndedWritersParts(folder);
    succeed();
}

std::shared_ptr<Device> TFoxBurnerSDK::listedDevice(int number)
{
    if (!requireActive())
        return nullptr;
    if (number < 1 || number > int(m_devices.size())) {
        fail(derr::InvalidDevice, QStringLiteral("There is no device %1").arg(number));
        return nullptr;
    }
    return m_devices[size_t(number - 1)];
}

std::shared_ptr<Device> TFoxBurnerSDK::deviceAt(int number)
{
    auto listed = listedDevice(number);
    if (!listed)
        return nullptr;
    auto held = DriveUse::held(std::move(listed));
    if (!held) {
        fail(held.error());
        return nullptr;
    }
    return std::move(held.value());
}

std::shared_ptr<void> TFoxBurnerSDK::UseDevice(int DeviceIndex)
{
    auto device = deviceForIndex(DeviceIndex);
    if (device)
        succeed();
    return device;
}

std::shared_ptr<Device> TFoxBurnerSDK::deviceForIndex(int deviceIndex)
{
    return deviceAt(deviceIndex == 0 ? m_burnDevice : deviceIndex);
}

bool TFoxBurnerSDK::mediumForIndex(int deviceIndex, MediumState *medium, std::shared_ptr<Device> *device)
{
    if (sourceImageMedium(deviceIndex, medium))
        return true;
    auto found = deviceForIndex(deviceIndex);
    if (!found)
        return false;
    auto state = found->medium();
    if (!state) {
        fail(state.error());
        return false;
    }
    *medium = std::move(state.value());
    if (device)
        *device = std::move(found);
    return true;
}
