// Burn device, speeds, tray, and what the medium in a drive holds.
#include "engine/component/tfoxburnersdk.h"

#include "engine/devices/device.h"
#include "engine/devices/deviceerrors.h"
#include "engine/devices/driveuse.h"
#include "engine/devices/speedtable.h"
#include "engine/reader/sessionreader.h"

using namespace corvanth::engine;

namespace {

TMediumStatus statusOf(DiscStatus s)
{
    switch (s) {
    case DiscStatus::Empty: return mtEmptyDisk;
    case DiscStatus::Incomplete: return mtIncompleteDisk;
    case DiscStatus::Complete: return mtCompleteDisk;
    case DiscStatus::Other: break;
    }
    return mtOther;
}

TExtendedMediumType extendedTypeOf(const MediumState &m)
{
    bool audio = false, data = false;
    for (const TrackRecord &t : m.tracks)
        (t.format == TrackFormat::Audio ? audio : data) = true;
    if (audio && !data)
        return emtCD_Audio;
    if (audio && data)
        return emtMixed;
    return data ? emtData : emtNone;
}

} // namespace

// --- Burn device and speed

void TFoxBurnerSDK::SetBurnDevice(int Device)
{
    if (!listedDevice(Device))
        return;
    m_burnDevice = Device;
    succeed();
}

int TFoxBurnerSDK::GetBurnDevice()
{
    succeed();
    return m_burnDevice;
}

void TFoxBurnerSDK::SetBurnSpeed(int Speed)
{
    auto device = deviceForIndex(0);
    if (!device)
        return;
    m_burnSpeed = SpeedTable::settle(device->writeSpeeds(), Speed);
    succeed();
}

int TFoxBurnerSDK::GetBurnSpeed()
{
    succeed();
    return m_burnSpeed;
}

int TFoxBurnerSDK::mediumTypeOfBurnDevice()
{
    if (!m_active || m_burnDevice < 1 || m_burnDevice > int(m_devices.size()))
        return 0;
    auto device = DriveUse::held(m_devices[size_t(m_burnDevice - 1)]);
    if (!device)
        return 0;
    auto m = device.value()->medium();
    return m ? m->typeCode : 0;
}

const TMediumTraits &TFoxBurnerSDK::MediumTraits(int MediumTypeCode)
{
    return MediumTypeTraits::of(MediumTypeCode);
}

int TFoxBurnerSDK::StandardDiscSize(int MediumTypeCode, qint64 MediumSize)
{
    return MediumTypeTraits::discSizeRow(MediumTypeCode, MediumSize);
}

qint64 TFoxBurnerSDK::StandardDiscBytes(int Row)
{
    return MediumTypeTraits::discSizeBytes(Row);
}

int TFoxBurnerSDK::DiscLayers(int MediumTypeCode, qint64 MediumSize)
{
    return MediumTypeTraits::layers(MediumTypeCode, MediumSize);
}

QString TFoxBurnerSDK::SpeedToText(int Speed)
{
    // Without a disc the drive's speeds are its CD speeds.
    const int code = mediumTypeOfBurnDevice();
    const int unit = code == MediumCode::Unknown ? kCdSpeedUnit : MediumTypeTraits::speedUnit(code);
    const QString text = QString::fromStdString(SpeedTable::toText(Speed, unit));
    succeed();
    return text;
}

void TFoxBurnerSDK::UnlockDevice(int Device)
{
    auto device = deviceAt(Device);
    if (!device)
        return;
    if (auto r = device->setTrayLocked(false); !r)
        return fail(r.error());
    succeed();
}

void TFoxBurnerSDK::EjectDevice(int Device)
{
    auto device = deviceAt(Device);
    if (!device)
        return;
    if (auto r = device->eject(); !r)
        return fail(r.error());
    succeed();
}

// --- Medium, session, track

void TFoxBurnerSDK::GetMediumInformation(int DeviceIndex)
{
    m_mediumInfo = TMediumInfo{};
    MediumState m;
    if (!mediumForIndex(DeviceIndex, &m))
        return;
    m_mediumInfo.MediumTypeCode = TMediumTypeCode(m.typeCode);
    m_mediumInfo.MediumType = QString::fromStdString(MediumTypeTraits::name(m.typeCode));
    m_mediumInfo.ExtendedMediumType = extendedTypeOf(m);
    m_mediumInfo.MediumStatus = statusOf(m.status());
    m_mediumInfo.MediumSize = m.capacitySectors * 2048;
    m_mediumInfo.MediumUsedSize = m.usedSectors() * 2048;
    m_mediumInfo.MediumFreeSize = m.freeSectors() * 2048;
    m_mediumInfo.FirstSession = m.sessions.empty() ? 0 : 1;
    m_mediumInfo.LastSession = int(m.sessions.size());
    m_mediumInfo.LastTrack = int(m.tracks.size());
    succeed();
}

void TFoxBurnerSDK::GetSessionInformation(int DeviceIndex, int Session)
{
    m_sessionInfo = TSessionInfo{};
    MediumState medium;
    if (!mediumForIndex(DeviceIndex, &medium))
        return;
    if (Session < 1 || Session > int(medium.sessions.size()))
        return fail(derr::InvalidArgument, QStringLiteral("The disc has no session %1").arg(Session));
    const SessionRecord &s = medium.sessions[size_t(Session - 1)];
    m_sessionInfo.Session = s.number;
    m_sessionInfo.SessionSize = s.size;
    m_sessionInfo.FirstTrack = s.firstTrack;
    m_sessionInfo.LastTrack = s.lastTrack;
    m_sessionInfo.StartLBA = s.startLba;
    succeed();
}

void TFoxBurnerSDK::GetTrackInformation(int DeviceIndex, int Track)
{
    m_trackInfo = TTrackInfo{};
    MediumState medium;
    std::shared_ptr<Device> device;
    if (!mediumForIndex(DeviceIndex, &medium, &device))
        return;
    // Formatted (overwritable) media always have a track 1; blank, it holds
    // no file system, which is the programs' blank test.
    if (Track == 1 && medium.tracks.empty() && MediumTypeTraits::overwritable(medium.typeCode)) {
        m_trackInfo.Track = 1;
        m_trackInfo.Session = 1;
        return succeed();
    }
    if (Track < 1 || Track > int(medium.tracks.size()))
        return fail(derr::InvalidArgument, QStringLiteral("The disc has no track %1").arg(Track));
    const TrackRecord &t = medium.tracks[size_t(Track - 1)];
    m_trackInfo.Track = t.number;
    m_trackInfo.Session = t.session;
    m_trackInfo.Size = t.size;
    m_trackInfo.StartLBA = t.startLba;
    m_trackInfo.Format = t.format == TrackFormat::Audio ? tftAudio
        : t.format == TrackFormat::DataMode2            ? tftDataMode2
                                                        : tftDataMode1;
    m_trackInfo.FormatEx = t.format == TrackFormat::Audio ? rtfAudio
        : t.format == TrackFormat::DataMode2              ? rtfMode2Form1
                                                          : rtfMode1;
    const bool damaged = medium.sessions[size_t(t.session - 1)].damaged;
    // A source image (no device) is not searched for file systems.
    if (!device) {
        if (t.format != TrackFormat::Audio)
            m_trackInfo.FileSystem = fstUnknown;
    } else if (t.format != TrackFormat::Audio && t.size > 0 && !damaged) {
        TFileSystemTypes fs;
        if (auto source = device->openMedium()) {
            SessionReader reader(source, uint64_t(t.startLba));
            const unsigned found = reader.detect();
            if (found & FsIso9660)
                fs |= fstISO9660;
            if (found & FsJoliet)
                fs |= fstJoliet;
            if (found & FsUdf)
                fs |= fstUDF;
            if (found & FsElTorito)
                fs |= fstBootable;
        }
        m_trackInfo.FileSystem = fs ? fs : TFileSystemTypes(fstUnknown);
    } else if (damaged) {
        m_trackInfo.FileSystem = fstUnknown;
    }
    succeed();
}

void TFoxBurnerSDK::SetReadDevice(int Device)
{
    m_readDevice = Device;
    succeed();
}

QString TFoxBurnerSDK::readVolumeLabel(unsigned fileSystemFlag, bool &found)
{
    found = false;
    MediumState medium;
    std::shared_ptr<Device> device;
    if (!mediumForIndex(0, &medium, &device))
        return {};
    // The session the programs chose to continue, else the last one.
    const int count = int(medium.sessions.size());
    const int session = m_sessionToContinue >= 1 ? m_sessionToContinue : count;
    if (session < 1 || session > count || medium.sessions[size_t(session - 1)].damaged) {
        fail(derr::NoFileSystem, QStringLiteral("The disc holds no readable session"));
        return {};
    }
    auto source = device->openMedium();
    if (!source) {
        fail(derr::ReadFailed, QStringLiteral("The disc cannot be read"));
        return {};
    }
    SessionReader reader(source, uint64_t(medium.sessions[size_t(session - 1)].startLba));
    if (!(reader.detect() & fileSystemFlag)) {
        fail(derr::NoFileSystem, QStringLiteral("The session holds no such file system"));
        return {};
    }
    found = true;
    succeed();
    return QString::fromStdString(reader.volumeLabel(FileSystemFlag(fileSystemFlag)));
}

bool TFoxBurnerSDK::GetUDFVolumeInformation()
{
    bool found = false;
    m_udfVolume.VolumeLabel = readVolumeLabel(FsUdf, found);
    return found;
}

bool TFoxBurnerSDK::GetISOVolumeInformation()
{
    bool found = false;
    m_isoVolume.VolumeLabel = readVolumeLabel(FsIso9660, found);
    return found;
}
