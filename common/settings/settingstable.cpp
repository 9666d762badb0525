#include "common/settings/settingstable.h"

#include <algorithm>
#include <array>

#include "common/settings/inifile.h"
#include "platform/appfolders.h"

namespace BurnSettings {

namespace {

using S = TBurnSettings;
using P = SuiteProgram;

constexpr SuitePrograms Data = unsigned(P::Data);
constexpr SuitePrograms Image = unsigned(P::Image);
constexpr SuitePrograms Audio = unsigned(P::Audio);
constexpr SuitePrograms Media = unsigned(P::Media);
constexpr SuitePrograms Iso = unsigned(P::Iso);
constexpr SuitePrograms DataIso = P::Data | P::Iso;
constexpr SuitePrograms DataIsoMedia = DataIso | P::Media;
constexpr SuitePrograms Burners = P::Data | P::Media | P::Audio | P::Image;
constexpr SuitePrograms DataMediaImage = P::Data | P::Media | P::Image;
constexpr const char *DiscLabel = "%time%_%dd%%mm%%yyyy%";

QString bootImageBesidePrograms()
{
    return AppFolders::programFolder() + QStringLiteral("Dos622.img");
}

// Options rows first, in the order the data disc program's Options write
// them; then the keys that are only read.
const std::array Table{
    Row{.key = "Dates", .member = &S::int_Date, .fallback = "0", .read = DataIsoMedia, .written = DataIso,
        .control = "chk_Original|chk_Compilation|chk_Custom"},
    Row{.key = "Created", .member = &S::date_CustomCreated, .read = DataIsoMedia, .written = DataIso,
        .condition = Condition::CustomDates, .control = "dt_Created+dt_Created2"},
    Row{.key = "Modified", .member = &S::date_CustomModified, .read = DataIsoMedia, .written = DataIso,
        .condition = Condition::CustomDates, .control = "dt_Modified+dt_Modified2"},
    Row{.key = "Accessed", .member = &S::date_CustomAccessed, .read = DataIsoMedia, .written = DataIso,
        .condition = Condition::CustomDates, .control = "dt_Accessed+dt_Accessed2"},
    Row{.key = "MultiLabel", .member = &S::MultiLabel, .fallback = "0", .read = Data, .written = Data,
        .control = "chk_Multilabel"},
    Row{.key = "Finalize", .member = &S::Finalize, .fallback = "0", .read = Data, .written = Data,
        .control = "chk_Finalize"},
    Row{.key = "FinalizeISO", .member = &S::Finalize, .fallback = "1", .read = Image, .written = Image,
        .control = "chk_Finalize"},
    Row{.key = "Verify", .member = &S::Verify, .fallback = "0", .read = DataMediaImage, .written = DataMediaImage,
        .control = "chk_Verify"},
    Row{.key = "OPC", .member = &S::OPC, .fallback = "1", .read = Burners, .written = Burners, .control = "chk_OPC"},
    Row{.key = "BurnProof", .member = &S::BurnProof, .fallback = "1", .read = Burners, .written = Burners,
        .control = "chk_BurnProof"},
    Row{.key = "Eject", .member = &S::Eject, .fallback = "1", .read = Burners, .written = Burners,
        .control = "chk_Eject"},
    Row{.key = "BootImage", .member = &S::BootImage, .fallback = "", .read = DataIso, .written = DataIso,
        .control = "txt_BootImage", .whenEmpty = bootImageBesidePrograms},
    Row{.key = "AutoBoot", .member = &S::AutoBoot, .fallback = "1", .read = DataIso, .written = DataIso,
        .control = "chk_AutoBoot"},
    Row{.key = "Emulation", .member = &S::Emulation, .fallback = "2", .read = DataIso, .written = DataIso,
        .control = "cb_Emulation"},
    Row{.key = "Bootplatform", .member = &S::Bootplatform, .fallback = "0", .read = DataIso, .written = DataIso,
        .control = "cb_Platform"},
    Row{.key = "Sectors", .member = &S::Sectors, .fallback = "1", .read = DataIso, .written = DataIso,
        .control = "txt_Sector"},
    Row{.key = "Segment", .member = &S::Segment, .fallback = "1984", .read = DataIso, .written = DataIso,
        .control = "txt_Segment"},
    Row{.key = "Bootmessage", .member = &S::Bootmessage, .fallback = "Corvanth Boot Loader", .read = DataIso,
        .written = DataIso, .control = "txt_BootMessage"},
    Row{.key = "AutoISO", .member = &S::AutoISO, .fallback = "1", .read = DataIso, .written = DataIso,
        .control = "chk_AutoISO"},
    Row{.key = "ISOFileSystem", .member = &S::ISOFileSystem, .fallback = "1", .read = DataIso, .written = DataIso,
        .control = "cb_FileSystem"},
    Row{.key = "FileLength", .member = &S::FileLength, .fallback = "2", .read = DataIso, .written = DataIso,
        .control = "cb_Length"},
    Row{.key = "Depth", .member = &S::Depth, .fallback = "1", .read = DataIso, .written = DataIso,
        .control = "chk_Depth"},
    // The Default button clears the version suffix although a first start
    // has it on.
    Row{.key = "Ext", .member = &S::Ext, .fallback = "1", .read = DataIso, .written = DataIso, .control = "chk_Ext",
        .dialogDefault = "0"},
    Row{.key = "AutoUDF", .member = &S::AutoUDF, .fallback = "1", .read = DataIso, .written = DataIso,
        .control = "chk_AutoUDF"},
    Row{.key = "UDFVersion", .member = &S::UDFVersion, .fallback = "3", .read = DataIso, .written = DataIso,
        .control = "cb_UDFVersion"},
    Row{.key = "UDFPartition", .member = &S::UDFPartition, .fallback = "0", .read = DataIso, .written = DataIso,
        .control = "cb_UDFPartition"},
    Row{.key = "Abstr", .member = &S::Abstr, .fallback = "", .read = DataIsoMedia, .written = DataIsoMedia,
        .control = "txt_Abstr"},
    Row{.key = "App", .member = &S::App, .fallback = "Corvanth", .read = DataIsoMedia, .written = DataIsoMedia,
        .control = "txt_App"},
    Row{.key = "Bibl", .member = &S::Bibl, .fallback = "", .read = DataIsoMedia, .written = DataIsoMedia,
        .control = "txt_Bibl"},
    Row{.key = "Copyr", .member = &S::Copyr, .fallback = "", .read = DataIsoMedia, .written = DataIsoMedia,
        .control = "txt_Copyr"},
    Row{.key = "DataPrep", .member = &S::DataPrep, .fallback = "", .read = DataIsoMedia, .written = DataIsoMedia,
        .control = "txt_DataPrep"},
    Row{.key = "Publisher", .member = &S::Publisher, .fallback = "", .read = DataIsoMedia, .written = DataIsoMedia,
        .control = "txt_Publisher"},
    Row{.key = "VolumeSet", .member = &S::VolumeSet, .fallback = "", .read = DataIsoMedia, .written = DataIsoMedia,
        .control = "txt_VolumeSet"},
    Row{.key = "SystemID", .member = &S::SystemID, .fallback = "", .read = DataIsoMedia, .written = DataIsoMedia,
        .control = "txt_SystemID"},
    Row{.key = "LedgerineLabel", .member = &S::str_DiscTitle, .fallback = DiscLabel, .read = Data, .written = Data,
        .control = "txt_DiscName"},
    Row{.key = "ISODiscLabel", .member = &S::str_DiscTitle, .fallback = DiscLabel, .read = Iso, .written = Iso,
        .control = "txt_DiscName"},
    Row{.key = "MP3DiscLabel", .member = &S::str_DiscTitle, .fallback = DiscLabel, .read = Media, .written = Media,
        .condition = Condition::Mp3Type, .control = "txt_DiscName"},
    Row{.key = "DVDDiscLabel", .member = &S::str_DiscTitle, .fallback = DiscLabel, .read = Media, .written = Media,
        .condition = Condition::OtherThanMp3, .control = "txt_DiscName"},
    // A buffer the options could never set would be allocated whole (or
    // overflow) at the next burn.
    // The image burner's Default keeps the cache size shown.
    Row{.key = "Cache", .member = &S::Buffer, .fallback = "128", .read = BurningPrograms, .written = Burners,
        .control = "ud_Cache", .defaultKeeps = Image, .maximum = S::MaxBuffer},
    Row{.key = "LowSpeed", .member = &S::bool_LowSpeed, .fallback = "0", .read = Media | P::Image,
        .readAtCreate = Data | P::Media, .written = DataMediaImage, .control = "chk_Lowest"},
    Row{.key = "AudioLowSpeed", .member = &S::bool_LowSpeed, .fallback = "1", .read = Audio, .written = Audio,
        .control = "chk_Lowest"},
    Row{.key = "PAL", .member = &S::PAL, .fallback = "0", .read = Media, .written = Media, .control = "cb_NTSC"},
    // The Default button clears the resizing although a first start has it
    // on.
    Row{.key = "ResizeVideo", .member = &S::ResizeVideo, .fallback = "1", .read = Media, .written = Media,
        .control = "chk_Video", .dialogDefault = "0"},
    Row{.key = "CDText", .member = &S::CDText, .fallback = "1", .read = Audio, .written = Audio,
        .control = "chk_CDTEXT"},
    Row{.key = "Unicode", .member = &S::Unicode, .fallback = "0", .read = Audio, .written = Audio,
        .control = "chk_Unicode"},
    Row{.key = "Pause", .member = &S::int_Pause, .fallback = "0", .read = Audio, .written = Audio,
        .control = "UpDown1", .maximum = S::MaxPause},
    Row{.key = "Method", .member = &S::Method, .fallback = "1", .read = Audio, .written = Audio,
        .control = "cb_Method"},
    Row{.key = "Filename", .member = &S::Filename, .fallback = "0", .read = Audio, .written = Audio,
        .control = "chk_Filename"},
    Row{.key = "TempTracks", .member = &S::TempTracks, .fallback = "0", .read = Audio, .written = Audio,
        .control = "chk_Temp"},
    Row{.key = "Normalize", .member = &S::Normalize, .fallback = "0", .read = Audio, .written = Audio,
        .control = "chk_Normalize"},
    Row{.key = "Volume", .member = &S::Volume, .fallback = "100", .read = Audio, .written = Audio,
        .control = "ud_Volume"},
    // Only read: no program writes these.
    Row{.key = "Optimal", .member = &S::bool_OptimalSpeed, .fallback = "0", .read = Burners},
    Row{.key = "Sleep", .member = &S::bool_Sleep, .fallback = "1", .read = BurningPrograms,
        .otherPrograms = Audio, .otherFallback = "0"},
    Row{.key = "SaveLog", .member = &S::bool_SaveLog, .fallback = "1", .read = BurningPrograms},
    Row{.key = "Confirm", .member = &S::bool_Confirm, .fallback = "1", .read = DataIsoMedia | P::Audio},
    // Never stored: each start begins with one copy.
    Row{.member = &S::int_Copies, .fallback = "1", .read = Burners, .control = "ud_Copies"},
};

const QString Mp3 = QStringLiteral("MP3");

// The text form of a default as the row's member holds it.
Value parse(const Row &row, const char *text)
{
    const QString value = QString::fromUtf8(text ? text : "");
    return std::visit(
        [&](auto member) -> Value {
            using T = std::remove_cvref_t<decltype(std::declval<S>().*member)>;
            if constexpr (std::is_same_v<T, bool>)
                return value.toInt() != 0;
            else if constexpr (std::is_same_v<T, QString>)
                return value;
            else if constexpr (std::is_same_v<T, QDateTime>)
                return QDateTime::currentDateTime();
            else
                return value.toInt();
        },
        row.member);
}

bool conditionHolds(const Row &row, const QString &compilationType)
{
    switch (row.condition) {
    case Condition::Mp3Type:
        return compilationType == Mp3;
    case Condition::OtherThanMp3:
        return compilationType != Mp3;
    case Condition::Always:
    case Condition::CustomDates:
        break;
    }
    return true;
}

} // namespace

std::span<const Row> rows()
{
    return Table;
}

bool appliesTo(const Row &row, SuiteProgram program, const QString &compilationType)
{
    return contains(row.read | row.readAtCreate | row.written, program) && conditionHolds(row, compilationType);
}

Value get(const TBurnSettings &settings, const Row &row)
{
    return std::visit([&](auto member) -> Value { return settings.*member; }, row.member);
}

void set(TBurnSettings &settings, const Row &row, const Value &value)
{
    std::visit(
        [&](auto member) {
            auto &target = settings.*member;
            using T = std::remove_cvref_t<decltype(target)>;
            if constexpr (std::is_same_v<T, std::int16_t>)
                target = std::int16_t(std::get<int>(value));
            else
                target = std::get<T>(value);
        },
        row.member);
}

Value fallbackFor(const Row &row, SuiteProgram program)
{
    return parse(row, contains(row.otherPrograms, program) ? row.otherFallback : row.fallback);
}

Value dialogDefaultFor(const Row &row, SuiteProgram program)
{
    return row.dialogDefault ? parse(row, row.dialogDefault) : fallbackFor(row, program);
}

void load(const IniFile &ini, TBurnSettings &settings, SuiteProgram program, When when,
          const QString &compilationType)
{
    for (const Row &row : Table) {
        const SuitePrograms readers = when == When::Show ? row.read : row.readAtCreate;
        if (!contains(readers, program) || !conditionHolds(row, compilationType))
            continue;
        const Value fallback = fallbackFor(row, program);
        if (!row.key) {
            set(settings, row, fallback);
            continue;
        }
        const QString key = QString::fromLatin1(row.key);
        Value value = std::visit(
            [&](const auto &dflt) -> Value {
                using T = std::decay_t<decltype(dflt)>;
                if constexpr (std::is_same_v<T, bool>)
                    return ini.readBool(Section, key, dflt);
                else if constexpr (std::is_same_v<T, int>)
                    return ini.readInteger(Section, key, dflt);
                else if constexpr (std::is_same_v<T, QString>)
                    return ini.readString(Section, key, dflt);
                else
                    return ini.readDateTime(Section, key, dflt);
            },
            fallback);
        if (row.whenEmpty && std::get<QString>(value).isEmpty())
            value = row.whenEmpty();
        if (row.maximum > 0)
            value = std::clamp(std::get<int>(value), 0, row.maximum);
        set(settings, row, value);
    }
}

void save(IniFile &ini, const TBurnSettings &settings, SuiteProgram program, const QString &compilationType)
{
    for (const Row &row : Table) {
        if (!row.key || !contains(row.written, program) || !conditionHolds(row, compilationType))
            continue;
        if (row.condition == Condition::CustomDates && settings.int_Date != 2)
            continue;
        const QString key = QString::fromLatin1(row.key);
        std::visit(
            [&](const auto &value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, bool>)
                    ini.writeBool(Section, key, value);
                else if constexpr (std::is_same_v<T, int>)
                    ini.writeInteger(Section, key, value);
                else if constexpr (std::is_same_v<T, QString>)
                    ini.writeString(Section, key, value);
                else
                    ini.writeDateTime(Section, key, value);
            },
            get(settings, row));
    }
}

} // namespace BurnSettings
