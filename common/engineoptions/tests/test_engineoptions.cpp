// ApplyOptions against the component's option objects: a table of field
// settings and the engine state each must leave, then the cases that depend
// on what an earlier run or the component's own defaults left.
#include <QComboBox>
#include <gtest/gtest.h>

#include <functional>

#include "common/mainwindow/mainwindowbase.h"
#include "common/engineoptions/engineoptions.h"
#include "engine/component/tfoxburnersdk.h"
#include "platform/uiseamscript.h"

namespace {

// A main window whose StartUp does nothing; the tests rely on the base already owning cb_FS,
// Settings and Totals.
class Window : public TMainWindowBase
{
public:
    void StartUp() override {}
};

// One table row: fields edits the window before ApplyOptions, check inspects engine and window
// afterwards, and name becomes the test suffix.
struct Case
{
    const char *name;
    std::function<void(Window &)> fields;
    std::function<void(TFoxBurnerSDK &, const Window &)> check;
};

using Sw = TBurningOptionSwitches;

class ApplyOptionsTest : public ::testing::TestWithParam<Case>
{
};

// Each row gets a new window and engine: a DATA compilation with the file-system box at 1 (ISO),
// so MaxNameLength weighs Joliet, Rock Ridge and the level. Because fields runs after this setup,
// a row may override both.
TEST_P(ApplyOptionsTest, EngineStateFollowsFields)
{
    Window w;
    w.cb_FS->setCurrentIndex(1);
    w.CompilationType = QStringLiteral("DATA");
    TFoxBurnerSDK sdk;
    GetParam().fields(w);
    ASSERT_TRUE(EngineOptions::ApplyOptions(w, sdk, EngineOptions::DataDisc, &w));
    GetParam().check(sdk, w);
}

// Every row starts from a new engine, so whatever fields does not reach keeps the component's
// start value. In CacheBeyondTheRange a Buffer of 4096 is clamped to the maximum, expected as 1024
// * 1048576 bytes.
const Case cases[] = {
    {"CacheInBytes", [](Window &w) { w.Settings.Buffer = 32; },
     [](TFoxBurnerSDK &s, const Window &) { EXPECT_EQ(s.Options().CacheSize, 32 * 1048576); }},
    {"CacheBeyondTheRange", [](Window &w) { w.Settings.Buffer = 4096; },
     [](TFoxBurnerSDK &s, const Window &) { EXPECT_EQ(s.Options().CacheSize, 1024 * 1048576); }},
    {"AutoUdf", [](Window &w) { w.Settings.AutoUDF = true; w.Settings.UDFVersion = 5; w.Settings.UDFPartition = 2; },
     [](TFoxBurnerSDK &s, const Window &) {
         // AutoUDF ignores indices 5 and 2 and forces UDF 2.01 on a physical partition.
         EXPECT_EQ(s.UDFOptions().Version, uv201);
         EXPECT_EQ(s.UDFOptions().PartitionType, upPhysical);
     }},
    {"ManualUdf", [](Window &w) { w.Settings.AutoUDF = false; w.Settings.UDFVersion = 5; w.Settings.UDFPartition = 2; },
     [](TFoxBurnerSDK &s, const Window &) {
         // With AutoUDF off, pick casts 5 (below the count 6) to uv260 and 2 (below 3) to
         // upSparable.
         EXPECT_EQ(s.UDFOptions().Version, uv260);
         EXPECT_EQ(s.UDFOptions().PartitionType, upSparable);
     }},
    {"UdfIndexOutOfRangeKeepsEngineValue", [](Window &w) { w.Settings.AutoUDF = false; w.Settings.UDFVersion = 6; w.Settings.UDFPartition = -1; },
     [](TFoxBurnerSDK &s, const Window &) {
         // Index 6 equals the count and -1 is negative, so pick leaves both properties at the
         // component's values.
         EXPECT_EQ(s.UDFOptions().Version, uv102);
         EXPECT_EQ(s.UDFOptions().PartitionType, upPhysical);
     }},
    {"AutoIsoRemovesExtensionsKeepsSuffix", [](Window &w) { w.Settings.AutoISO = true; w.Settings.Ext = true; w.Settings.Depth = false; },
     [](TFoxBurnerSDK &s, const Window &w) {
         // AutoISO forces choice 0, clearing both extensions whatever ISOFileSystem holds.
         EXPECT_FALSE(s.Options().Switches & (Sw(osJolietFileSystem) | osRockRidgeFileSystem));
         EXPECT_EQ(s.ISOInfo().Level, ilLevel2);
         EXPECT_TRUE(s.ISOInfo().AllowManyDirectories);
         EXPECT_FALSE(s.ISOInfo().AddSuffix); // the component's own value, not Ext
         // cb_FS is 1 and neither extension is on, so the level decides: ilLevel2 gives 31.
         EXPECT_EQ(w.Totals.int_MaxChars, 31);
     }},
    {"JolietGives64AtAnyLevel", [](Window &w) { w.Settings.AutoISO = false; w.Settings.ISOFileSystem = 1; w.Settings.FileLength = 0; },
     [](TFoxBurnerSDK &s, const Window &w) {
         // ISOFileSystem 1 turns Joliet on and Rock Ridge off.
         EXPECT_TRUE(s.Options().Switches.testFlag(osJolietFileSystem));
         EXPECT_FALSE(s.Options().Switches.testFlag(osRockRidgeFileSystem));
         EXPECT_EQ(s.ISOInfo().Level, ilLevel1);
         // Joliet is tested before the level, so level 1, which alone would give 12, still yields
         // 64.
         EXPECT_EQ(w.Totals.int_MaxChars, 64);
     }},
    {"RockRidgeKeepsNamesAtAnyLevel", [](Window &w) { w.Settings.AutoISO = false; w.Settings.ISOFileSystem = 2; w.Settings.FileLength = 1; },
     [](TFoxBurnerSDK &s, const Window &w) {
         // ISOFileSystem 2 turns Rock Ridge on and Joliet off.
         EXPECT_FALSE(s.Options().Switches.testFlag(osJolietFileSystem));
         EXPECT_TRUE(s.Options().Switches.testFlag(osRockRidgeFileSystem));
         EXPECT_EQ(s.ISOInfo().Level, ilLevel2);
         // Rock Ridge is tested before the level, so level 2, which alone would give 31, yields
         // 127.
         EXPECT_EQ(w.Totals.int_MaxChars, 127);
     }},
    {"PlainIsoLevel1", [](Window &w) { w.Settings.AutoISO = false; w.Settings.ISOFileSystem = 0; w.Settings.FileLength = 0; w.Settings.Ext = true; w.Settings.Depth = false; },
     [](TFoxBurnerSDK &s, const Window &w) {
         // FileLength 0 picks ilLevel1; with no extension the limit is 12.
         EXPECT_EQ(s.ISOInfo().Level, ilLevel1);
         // With AutoISO off, Ext and Depth go straight to AddSuffix and AllowManyDirectories.
         EXPECT_TRUE(s.ISOInfo().AddSuffix);
         EXPECT_FALSE(s.ISOInfo().AllowManyDirectories);
         EXPECT_EQ(w.Totals.int_MaxChars, 12);
     }},
    {"PlainIsoLevel3", [](Window &w) { w.Settings.AutoISO = false; w.Settings.ISOFileSystem = 0; w.Settings.FileLength = 2; },
     [](TFoxBurnerSDK &, const Window &w) { EXPECT_EQ(w.Totals.int_MaxChars, 127); }},
    {"RomeoGetsTheLongestNameTheWriterKeeps", [](Window &w) { w.Settings.AutoISO = false; w.Settings.ISOFileSystem = 0; w.Settings.FileLength = 3; },
     [](TFoxBurnerSDK &s, const Window &w) {
         // FileLength 3 is the last of the four levels; MaxNameLength returns
         // Sdk::kRomeoNameLength, expected here to be 128.
         EXPECT_EQ(s.ISOInfo().Level, ilLevelRomeo);
         EXPECT_EQ(w.Totals.int_MaxChars, 128);
     }},
    {"UnknownExtensionChoiceChangesNeither", [](Window &w) { w.Settings.AutoISO = false; w.Settings.ISOFileSystem = 3; w.Settings.FileLength = 7; },
     [](TFoxBurnerSDK &s, const Window &) {
         // ISOFileSystem 3 falls to the switch's default and FileLength 7 fails pick, so neither
         // the switches nor the level change.
         EXPECT_TRUE(s.Options().Switches.testFlag(osJolietFileSystem)); // component default
         EXPECT_EQ(s.ISOInfo().Level, ilLevel1);
     }},
    {"UdfAndIsoUdfAre127", [](Window &w) { w.cb_FS->setCurrentIndex(0); w.Settings.AutoISO = false; w.Settings.ISOFileSystem = 0; w.Settings.FileLength = 0; },
     [](TFoxBurnerSDK &, const Window &w) { EXPECT_EQ(w.Totals.int_MaxChars, 127); }},
    {"BurnSwitches", [](Window &w) { w.Settings.Finalize = true; w.Settings.BurnProof = false; w.Settings.OPC = true; },
     [](TFoxBurnerSDK &s, const Window &) {
         // DataDisc has burnSettings set, so each switch follows its field; osBootable stays off
         // for a DATA compilation.
         EXPECT_TRUE(s.Options().Switches.testFlag(osFinalize));
         EXPECT_FALSE(s.Options().Switches.testFlag(osUnderrunProtection));
         EXPECT_TRUE(s.Options().Switches.testFlag(osPerformOPC));
         EXPECT_FALSE(s.Options().Switches.testFlag(osBootable));
     }},
    {"Texts", [](Window &w) {
         // Eight distinct letters, so two crossed fields would show up in the checks.
         w.Settings.Abstr = QStringLiteral("A"); w.Settings.App = QStringLiteral("P"); w.Settings.Bibl = QStringLiteral("B");
         w.Settings.Copyr = QStringLiteral("C"); w.Settings.DataPrep = QStringLiteral("D"); w.Settings.Publisher = QStringLiteral("U");
         w.Settings.VolumeSet = QStringLiteral("V"); w.Settings.SystemID = QStringLiteral("S");
     },
     [](TFoxBurnerSDK &s, const Window &) {
         const TISOInfo &i = s.ISOInfo();
         EXPECT_EQ(i.AbstractFileIdentifier, QStringLiteral("A"));
         EXPECT_EQ(i.ApplicationIdentifier, QStringLiteral("P"));
         EXPECT_EQ(i.BiblioIdentifier, QStringLiteral("B"));
         EXPECT_EQ(i.CopyrightFileIdentifier, QStringLiteral("C"));
         EXPECT_EQ(i.DataPreparerIdentifier, QStringLiteral("D"));
         EXPECT_EQ(i.PublisherIdentifier, QStringLiteral("U"));
         EXPECT_EQ(i.SetIdentifier, QStringLiteral("V"));
         EXPECT_EQ(i.SystemIdentifier, QStringLiteral("S"));
     }},
    {"ManualBoot", [](Window &w) {
         // ApplyOptions must return true here, so TryStrToInt and StrToInt have to accept the hex
         // segment "0x7C0" and the padded count " 4 ".
         w.CompilationType = QStringLiteral("BOOT"); w.Settings.AutoBoot = false; w.Settings.Bootmessage = QStringLiteral("Mine");
         // Bootplatform 2 and Emulation 4 are below their counts of 3 and 5 and become bpMac and
         // beHDD.
         w.Settings.Segment = QStringLiteral("0x7C0"); w.Settings.Sectors = QStringLiteral(" 4 "); w.Settings.Bootplatform = 2; w.Settings.Emulation = 4;
         // BootImage is copied and osBootable set only because CompilationType is "BOOT".
         w.Settings.BootImage = QStringLiteral("/boot.img");
     },
     [](TFoxBurnerSDK &s, const Window &) {
         const TBootInfo &b = s.BootInfo();
         // BootIndicator is set for every boot compilation, manual or automatic.
         EXPECT_TRUE(b.BootIndicator);
         EXPECT_EQ(b.DeveloperID, QStringLiteral("Mine"));
         EXPECT_EQ(b.LoadSegment, 0x7C0);
         EXPECT_EQ(b.SectorCount, 4);
         EXPECT_EQ(b.PlatformID, bpMac);
         EXPECT_EQ(b.Emulation, beHDD);
         EXPECT_EQ(s.Options().BootImage, QStringLiteral("/boot.img"));
         EXPECT_TRUE(s.Options().Switches.testFlag(osBootable));
     }},
    {"AutoBoot", [](Window &w) {
         // Segment "x" would fail the check, but AutoBoot makes CheckBootNumbers return empty and
         // applyBootInfo ignore every field.
         w.CompilationType = QStringLiteral("BOOT"); w.Settings.AutoBoot = true; w.Settings.Segment = QStringLiteral("x");
         w.Settings.Bootplatform = 1; w.Settings.Emulation = 0;
     },
     [](TFoxBurnerSDK &s, const Window &) {
         const TBootInfo &b = s.BootInfo();
         EXPECT_EQ(b.DeveloperID, QStringLiteral("Corvanth Boot Loader"));
         // The fixed automatic values, not the fields' Bootplatform 1 and Emulation 0.
         EXPECT_EQ(b.LoadSegment, 1984);
         EXPECT_EQ(b.SectorCount, 1);
         EXPECT_EQ(b.PlatformID, bp80x86);
         EXPECT_EQ(b.Emulation, be144MB);
     }},
    {"BootNeverTouchesJolietRockRidgeOrUdf", [](Window &w) {
         // DataDisc leaves fileSystemsOnBoot false, so applyFileSystems is skipped for BOOT
         // despite AutoISO and AutoUDF.
         w.CompilationType = QStringLiteral("BOOT"); w.Settings.AutoISO = true; w.Settings.AutoUDF = true; w.cb_FS->setCurrentIndex(1);
     },
     [](TFoxBurnerSDK &s, const Window &w) {
         EXPECT_TRUE(s.Options().Switches.testFlag(osJolietFileSystem)); // the component's start value
         // UDF stays uv102, although AutoUDF would have set uv201.
         EXPECT_EQ(s.UDFOptions().Version, uv102);
         EXPECT_EQ(w.Totals.int_MaxChars, 64); // Joliet still on in the engine
     }},
};

// Names each instance after its row, so a failure points at the row.
INSTANTIATE_TEST_SUITE_P(Table, ApplyOptionsTest, ::testing::ValuesIn(cases),
                         [](const auto &info) { return std::string(info.param.name); });

// The table fixture's starting state, for the tests that run ApplyOptions more than once on one
// engine.
Window &dataWindow(Window &w)
{
    w.cb_FS->setCurrentIndex(1);
    w.CompilationType = QStringLiteral("DATA");
    return w;
}

// Two runs on one engine: the Publisher emptied before the second keeps "First", and SystemID,
// never set, stays as the component had it.
TEST(ApplyOptions, EmptiedTextKeepsTheEarlierOneAndUnsetStaysDefault)
{
    Window w;
    TFoxBurnerSDK sdk;
    dataWindow(w).Settings.Publisher = QStringLiteral("First");
    ASSERT_TRUE(EngineOptions::ApplyOptions(w, sdk, EngineOptions::DataDisc, &w));
    w.Settings.Publisher.clear();
    ASSERT_TRUE(EngineOptions::ApplyOptions(w, sdk, EngineOptions::DataDisc, &w));
    EXPECT_EQ(sdk.ISOInfo().PublisherIdentifier, QStringLiteral("First"));
    EXPECT_TRUE(sdk.ISOInfo().SystemIdentifier.isEmpty());
}

TEST(ApplyOptions, SwitchesAreChangedOneByOne)
{
    Window w;
    TFoxBurnerSDK sdk;
    sdk.Options().Switches |= osEjectAfterBurn; // not ours: must survive
    dataWindow(w).Settings.Finalize = true;
    ASSERT_TRUE(EngineOptions::ApplyOptions(w, sdk, EngineOptions::DataDisc, &w));
    // Only osFinalize may clear on the second run; setFlag changes single bits, so
    // osEjectAfterBurn stays set.
    w.Settings.Finalize = false;
    ASSERT_TRUE(EngineOptions::ApplyOptions(w, sdk, EngineOptions::DataDisc, &w));
    EXPECT_FALSE(sdk.Options().Switches.testFlag(osFinalize));
    EXPECT_TRUE(sdk.Options().Switches.testFlag(osEjectAfterBurn));
}

TEST(ApplyOptions, SwitchingToAutomaticIsoRemovesJoliet)
{
    Window w;
    TFoxBurnerSDK sdk;
    dataWindow(w).Settings.AutoISO = false;
    w.Settings.ISOFileSystem = 1;
    ASSERT_TRUE(EngineOptions::ApplyOptions(w, sdk, EngineOptions::DataDisc, &w));
    EXPECT_EQ(w.Totals.int_MaxChars, 64);
    // Now AutoISO forces choice 0, which clears the Joliet bit left by the first run, and the
    // limit falls back to level 2's 31.
    w.Settings.AutoISO = true;
    ASSERT_TRUE(EngineOptions::ApplyOptions(w, sdk, EngineOptions::DataDisc, &w));
    EXPECT_FALSE(sdk.Options().Switches.testFlag(osJolietFileSystem));
    EXPECT_EQ(w.Totals.int_MaxChars, 31);
}

TEST(ApplyOptions, BadBootNumbersAreReportedBeforeAnythingChanges)
{
    struct Row { const char *segment; const char *sectors; const char *shown; };
    // Each row fails one number (empty, text, fraction, above 65535, negative, zero sectors, too
    // many sectors); shown is the part of the message the box must contain.
    const Row rows[] = {{"", "1", "load segment"},      {"1984", "four", "sector count"},
                        {"12.5", "1", "load segment"},  {"65536", "1", "from 0 to 65535"},
                        {"-1", "1", "load segment"},    {"1984", "0", "from 1 to 65535"},
                        {"1984", "70000", "sector count"}};
    for (const Row &row : rows) {
        Window w;
        TFoxBurnerSDK sdk;
        w.CompilationType = QStringLiteral("BOOT");
        w.Settings.AutoBoot = false;
        w.Settings.Buffer = 7;
        w.Settings.Segment = QString::fromUtf8(row.segment);
        w.Settings.Sectors = QString::fromUtf8(row.sectors);
        // Registers the expected message text and the Ok answer with the seam script before the
        // call.
        Seam::Script::expectMessage(QString::fromUtf8(row.shown), QMessageBox::Ok);
        // No refuse callback is passed, so the problem goes to Seam::showError owned by the
        // window.
        EXPECT_FALSE(EngineOptions::ApplyOptions(w, sdk, EngineOptions::DataDisc, &w)) << row.segment;
        // Buffer 7 would give 7 * 1048576; an unchanged 4194304 shows MapSettings never ran.
        EXPECT_EQ(sdk.Options().CacheSize, 4194304);
        EXPECT_FALSE(sdk.Options().Switches.testFlag(osBootable));
        ASSERT_FALSE(Seam::Script::messages().empty());
        // The refusal is shown with the critical icon.
        EXPECT_EQ(Seam::Script::messages().back().icon, QMessageBox::Critical);
    }
}

TEST(ApplyOptions, ImageMakerProfileLeavesBurnSettingsAndCoversBootFileSystems)
{
    Window w;
    TFoxBurnerSDK sdk;
    w.cb_FS->setCurrentIndex(0);
    w.CompilationType = QStringLiteral("BOOT");
    w.Settings.Buffer = 1;
    w.Settings.BurnProof = false;
    w.Settings.Finalize = true;
    w.Settings.AutoISO = true;
    w.Settings.AutoUDF = true;
    // ImageMaker turns burnSettings off and fileSystemsOnBoot on.
    ASSERT_TRUE(EngineOptions::ApplyOptions(w, sdk, EngineOptions::ImageMaker, &w));
    // Buffer 1, BurnProof false and Finalize true are ignored; the engine keeps its own cache and
    // switches.
    EXPECT_EQ(sdk.Options().CacheSize, 4194304);
    EXPECT_TRUE(sdk.Options().Switches.testFlag(osUnderrunProtection));
    EXPECT_FALSE(sdk.Options().Switches.testFlag(osFinalize));
    // For this boot compilation AutoISO still clears Joliet and AutoUDF sets UDF 2.01.
    EXPECT_FALSE(sdk.Options().Switches.testFlag(osJolietFileSystem));
    EXPECT_TRUE(sdk.Options().Switches.testFlag(osBootable));
    EXPECT_EQ(sdk.UDFOptions().Version, uv201);
    // cb_FS at 0 is UDF, which gives 127 whatever the engine holds.
    EXPECT_EQ(w.Totals.int_MaxChars, 127);
}

} // namespace
