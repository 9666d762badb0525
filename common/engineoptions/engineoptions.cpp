#include "common/engineoptions/engineoptions.h"

#include <algorithm>

#include <QComboBox>

#include "common/lang/language.h"
#include "common/mainwindow/mainwindowbase.h"
#include "engine/component/tfoxburnersdk.h"
#include "engine/component/sdkfiles.h"
#include "platform/conversionerror.h"
#include "platform/uiseam.h"

namespace {

const QString BootType = QStringLiteral("BOOT");
const QString DefaultBootMessage = QStringLiteral("Corvanth Boot Loader");

// An index into one of the engine's enumerations; out of range means "leave
// the property as it is".
template <typename Enum>
bool pick(int index, int count, Enum &target)
{
    if (index < 0 || index >= count)
        return false;
    target = static_cast<Enum>(index);
    return true;
}

void applyFileSystems(const TBurnSettings &m, TFoxBurnerSDK &sdk)
{
    TUDFOptions &udf = sdk.UDFOptions();
    if (m.AutoUDF) {
        udf.Version = uv201;
        udf.PartitionType = upPhysical;
    } else {
        pick(m.UDFVersion, 6, udf.Version);
        pick(m.UDFPartition, 3, udf.PartitionType);
    }

    TBurningOptionSwitches &sw = sdk.Options().Switches;
    const int choice = m.AutoISO ? 0 : m.ISOFileSystem;
    switch (choice) {
    case 0:
        sw.setFlag(osJolietFileSystem, false);
        sw.setFlag(osRockRidgeFileSystem, false);
        break;
    case 1:
        sw.setFlag(osJolietFileSystem, true);
        sw.setFlag(osRockRidgeFileSystem, false);
        break;
    case 2:
        sw.setFlag(osJolietFileSystem, false);
        sw.setFlag(osRockRidgeFileSystem, true);
        break;
    default:
        break;
    }
}

// Only called once CheckBootNumbers has passed.
void applyBootInfo(const TBurnSettings &m, TFoxBurnerSDK &sdk)
{
    TBootInfo &boot = sdk.BootInfo();
    boot.BootIndicator = true;
    if (m.AutoBoot) {
        boot.DeveloperID = DefaultBootMessage;
        boot.LoadSegment = 1984;
        boot.PlatformID = bp80x86;
        boot.SectorCount = 1;
        boot.Emulation = be144MB;
        return;
    }
    boot.DeveloperID = m.Bootmessage;
    boot.LoadSegment = StrToInt(m.Segment);
    pick(m.Bootplatform, 3, boot.PlatformID);
    boot.SectorCount = StrToInt(m.Sectors);
    pick(m.Emulation, 5, boot.Emulation);
}

void applyIsoStructure(const TBurnSettings &m, TFoxBurnerSDK &sdk)
{
    TISOInfo &iso = sdk.ISOInfo();
    if (m.AutoISO) {
        // The suffix choice is deliberately left as it is.
        iso.AllowManyDirectories = true;
        iso.Level = ilLevel2;
    } else {
        pick(m.FileLength, 4, iso.Level);
        iso.AllowManyDirectories = m.Depth;
        iso.AddSuffix = m.Ext;
    }
}

void applyTexts(const TBurnSettings &m, TFoxBurnerSDK &sdk)
{
    TISOInfo &iso = sdk.ISOInfo();
    // An emptied text keeps what the engine holds.
    const std::pair<const QString *, QString *> texts[] = {
        {&m.Abstr, &iso.AbstractFileIdentifier},   {&m.App, &iso.ApplicationIdentifier},
        {&m.Bibl, &iso.BiblioIdentifier},          {&m.Copyr, &iso.CopyrightFileIdentifier},
        {&m.DataPrep, &iso.DataPreparerIdentifier}, {&m.Publisher, &iso.PublisherIdentifier},
        {&m.VolumeSet, &iso.SetIdentifier},        {&m.SystemID, &iso.SystemIdentifier},
    };
    for (const auto &[field, target] : texts)
        if (!field->isEmpty())
            *target = *field;
}

} // namespace

namespace EngineOptions {

QString CheckBootNumbers(const TBurnSettings &settings, bool boot)
{
    if (!boot || settings.AutoBoot)
        return QString();
    // The boot catalogue records both in 16 bits; a segment may be 0, a
    // load must take at least one sector.
    const auto inRange = [](const QString &text, int low) {
        int value = 0;
        return TryStrToInt(text, &value) && value >= low && value <= 0xFFFF;
    };
    QStringList problems;
    if (!inRange(settings.Segment, 0))
        problems << GetLangString("Messages", "BootSegmentNumber",
                                  "The boot load segment \"%1\" is not a whole number from 0 to 65535.")
                        .arg(settings.Segment);
    if (!inRange(settings.Sectors, 1))
        problems << GetLangString("Messages", "BootSectorsNumber",
                                  "The boot sector count \"%1\" is not a whole number from 1 to 65535.")
                        .arg(settings.Sectors);
    if (problems.isEmpty())
        return QString();
    problems << GetLangString("Messages", "BootNumbersFix", "Please correct it on the Boot page of the options.");
    return problems.join(QLatin1Char('\r'));
}

void MapSettings(const TBurnSettings &settings, bool boot, TFoxBurnerSDK &sdk, const EngineOptionsProfile &profile)
{
    if (profile.burnSettings)
        sdk.Options().CacheSize = std::clamp(settings.Buffer, 0, TBurnSettings::MaxBuffer) * 1048576;
    if (profile.fileSystems && (!boot || profile.fileSystemsOnBoot))
        applyFileSystems(settings, sdk);
    if (boot)
        applyBootInfo(settings, sdk);

    TBurningOptionSwitches &sw = sdk.Options().Switches;
    if (profile.burnSettings) {
        sw.setFlag(osFinalize, settings.Finalize || profile.finalizeAlways);
        sw.setFlag(osUnderrunProtection, settings.BurnProof);
        sw.setFlag(osPerformOPC, settings.OPC);
    }
    if (boot) {
        // Never removed: the compilation type is fixed for the process.
        sdk.Options().BootImage = settings.BootImage;
        sw.setFlag(osBootable, true);
    }
    if (profile.fileSystems)
        applyIsoStructure(settings, sdk);
    if (profile.fileSystems || profile.volumeTexts)
        applyTexts(settings, sdk);
}

bool ApplyOptions(TMainWindowBase &main, TFoxBurnerSDK &sdk, const EngineOptionsProfile &profile, QWidget *owner,
                  const std::function<void(const QString &)> &refuse)
{
    const bool boot = main.CompilationType == BootType;
    const QString problem = CheckBootNumbers(main.Settings, boot);
    if (!problem.isEmpty()) {
        if (refuse)
            refuse(problem);
        else
            Seam::showError(owner, problem);
        return false;
    }
    MapSettings(main.Settings, boot, sdk, profile);
    main.Totals.int_MaxChars = MaxNameLength(main.cb_FS ? main.cb_FS->currentIndex() : -1, sdk);
    return true;
}

int MaxNameLength(int fsIndex, TFoxBurnerSDK &sdk)
{
    if (fsIndex == 0 || fsIndex == 2)
        return 127;
    if (sdk.Options().Switches.testFlag(osJolietFileSystem))
        return 64;
    // Rock Ridge records each name as it is; the engine spells the ISO 9660
    // names for the level itself. Names spelt by the level here would reach
    // Rock Ridge upper-cased, and "a.mp3" and "A.MP3" as one name.
    if (sdk.Options().Switches.testFlag(osRockRidgeFileSystem))
        return 127;
    switch (sdk.ISOInfo().Level) {
    case ilLevel1:
        return 12;
    case ilLevel2:
        return 31;
    case ilLevel3:
        return 127;
    case ilLevelRomeo:
        // The longest name the ISO 9660 writer records at this level, so
        // names are only cut where the image could not hold them.
        return Sdk::kRomeoNameLength;
    }
    return 127;
}

} // namespace EngineOptions
