#include "engine/component/imageoptionsmapper.h"

using namespace corvanth::engine;

std::optional<ImageOptions> ImageOptionsMapper::map(TProjectType type, const TBurningOptions &options,
                                                    const TISOInfo &iso, const TUDFOptions &udf,
                                                    const TBootInfo &boot, std::uint64_t sessionStartLba)
{
    ImageOptions o;
    switch (type) {
    case ptData: o.kind = ImageKind::Iso9660; break;
    case ptUDFDVD: o.kind = ImageKind::Udf; break;
    case ptISOUDF: o.kind = ImageKind::IsoUdf; break;
    case ptVideoDVD: o.kind = ImageKind::VideoDvd; break;
    default: return std::nullopt;
    }
    switch (iso.Level) {
    case ilLevel1: o.isoLevel = IsoLevel::Level1; break;
    case ilLevel2: o.isoLevel = IsoLevel::Level2; break;
    case ilLevel3: o.isoLevel = IsoLevel::Level3; break;
    case ilLevelRomeo: o.isoLevel = IsoLevel::Romeo; break;
    }
    o.joliet = options.Switches.testFlag(osJolietFileSystem);
    o.rockRidge = options.Switches.testFlag(osRockRidgeFileSystem);
    o.addSuffix = iso.AddSuffix;
    o.allowManyDirectories = iso.AllowManyDirectories;
    o.allowLongIsoNames = iso.AllowLongISO9660Names;
    o.allowLowercaseNames = iso.AllowLowercaseNames;

    o.texts.systemId = iso.SystemIdentifier.toStdString();
    o.texts.volumeSetId = iso.SetIdentifier.toStdString();
    o.texts.publisherId = iso.PublisherIdentifier.toStdString();
    o.texts.dataPreparerId = iso.DataPreparerIdentifier.toStdString();
    o.texts.applicationId = iso.ApplicationIdentifier.toStdString();
    o.texts.copyrightFileId = iso.CopyrightFileIdentifier.toStdString();
    o.texts.abstractFileId = iso.AbstractFileIdentifier.toStdString();
    o.texts.biblioFileId = iso.BiblioIdentifier.toStdString();
    o.volumeLabel = options.VolumeLabel.toStdString();

    o.boot.enabled = options.Switches.testFlag(osBootable);
    o.boot.imagePath = options.BootImage.toStdString();
    o.boot.bootIndicator = boot.BootIndicator;
    o.boot.developerId = boot.DeveloperID.toStdString();
    o.boot.loadSegment = boot.LoadSegment;
    o.boot.platform = boot.PlatformID == bpPowerPC ? BootPlatform::PowerPC
        : boot.PlatformID == bpMac                 ? BootPlatform::Mac
                                                   : BootPlatform::X86;
    o.boot.sectorCount = boot.SectorCount;
    switch (boot.Emulation) {
    case beNone: o.boot.emulation = BootEmulation::None; break;
    case be12MB: o.boot.emulation = BootEmulation::Floppy12; break;
    case be144MB: o.boot.emulation = BootEmulation::Floppy144; break;
    case be288MB: o.boot.emulation = BootEmulation::Floppy288; break;
    case beHDD: o.boot.emulation = BootEmulation::HardDisk; break;
    }

    o.udfVersion = UdfVersion(int(udf.Version));
    o.udfPartition = UdfPartition(int(udf.PartitionType));
    o.avchd = udf.IsAvchdDisc;
    o.sessionStartLba = sessionStartLba;
    return o;
}
