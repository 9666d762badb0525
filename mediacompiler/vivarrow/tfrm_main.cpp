/*
 * Sets up the media disc window and carries a compilation from start-up to burn preparation, with
 * the compilation type's traits steering each step. The constructor installs a TMediaRoad as the
 * burn road, and `MediaRoad` depends on that. `FormShow` fills the disc sizes and title. `StartUp`
 * then opens the drives and starts a compilation whose engine project depends on `Kind()`.
 * Options, Prepare, per-entry overhead, the speed row and the Add dialog's settings section also
 * come from the traits.
 */
#include "mediacompiler/vivarrow/tfrm_main.h"

#include <QApplication>
#include <QComboBox>
#include <QTimer>

#include "common/options/tfrm_options.h"
#include "common/engineoptions/engineoptions.h"
#include "common/prepare/tfrm_prepare.h"
#include "engine/component/tfoxburnersdk.h"
#include "mediacompiler/vivarrow/tmediaroad.h"
#include "mediacompiler/vivarrow/translatemainform.h"
#include "platform/appfolders.h"
#include "platform/uiseam.h"

Tfrm_Main::Tfrm_Main(QWidget *parent) : TDiscCompilationWindow(parent), Videos(AppFolders::tempFolder(), TempFiles)
{
    setObjectName(QStringLiteral("frm_Main"));
    BuildDiscCompilationForm();
    InstallBurnRoad(new TMediaRoad(*this));
    FormCreate();
}

Tfrm_Main::~Tfrm_Main() = default;

TMediaRoad *Tfrm_Main::MediaRoad() const
{
    // The cast holds only because the constructor installed a TMediaRoad as `BurnRoad`.
    return static_cast<TMediaRoad *>(BurnRoad);
}

void Tfrm_Main::FormShow()
{
    LoadSettings();
    // The offered rows come from the type's traits, so an MP3 list starts at CD while a video DVD
    // lists DVD sizes only.
    FillDiscSizes(Traits().firstDiscRow, Traits().discRows);
    setWindowTitle(MediaTypes::TypeText(Kind()) + QStringLiteral(" - Corvanth"));
    cb_Disc->setCurrentIndex(0);
    cb_Disc->update();
    FinishFormShow([this] { TranslateMainForm(*this); });
}

void Tfrm_Main::StartUp()
{
    // If the drives fail to start, no compilation is begun.
    if (!StartDrives())
        return;
    cb_Drive->update();
    cb_DriveChange();
    StartNewCompilation();
}

void Tfrm_Main::StartNewCompilation()
{
    sdk_Burner->ClearAll();
    TCompilationWindow::StartNewCompilation();
    // Cleared before the switch, so the check below sees only what `ChooseVideoMode` put in the
    // drop list.
    drop_List->Files.clear();
    switch (Kind()) {
    case MediaTypes::Kind::Avchd:
        sdk_Burner->SetProjectType(ptUDFDVD);
        sdk_Burner->UDFOptions().Version = uv250;
        sdk_Burner->UDFOptions().IsAvchdDisc = true;
        break;
    case MediaTypes::Kind::Dvd:
        ChooseVideoMode();
        break;
    case MediaTypes::Kind::Mp3:
    case MediaTypes::Kind::Other:
        sdk_Burner->SetProjectType(ptData);
        sdk_Burner->ISOInfo().AllowManyDirectories = true;
        sdk_Burner->ISOInfo().AllowLongISO9660Names = false;
        sdk_Burner->ISOInfo().Level = ilLevel1;
        sdk_Burner->Options().Switches.setFlag(osJolietFileSystem, true);
        break;
    }
    FillList(str_GlobalPath);
    // The medium's disc size and the name length are set before `UpdateSizeMeter`, so the meter
    // uses both.
    ShowMediumDiscSize();
    ApplyOptions();
    UpdateSizeMeter();
    QApplication::processEvents();
    // The VIDEO_TS folder the mode dialog chose is added once it has closed.
    if (!drop_List->Files.isEmpty())
        tmr_Add->start();
}

bool Tfrm_Main::ApplyOptions(const std::function<void(const QString &)> &refuse)
{
    const bool applied = EngineOptions::ApplyOptions(*this, *sdk_Burner, EngineOptions::MediaDisc, this, refuse);
    // Set after every apply because the engine options do not carry it; tests expect 64 for MP3
    // and 127 for the other types.
    Totals.int_MaxChars = Traits().maxChars;
    return applied;
}

void Tfrm_Main::Options1Click()
{
    {
        Tfrm_Options dialog(*this);
        if (dialog.tab_DVD)
            dialog.pc_Main->setTabVisible(dialog.pc_Main->indexOf(dialog.tab_DVD), bool_ConvertDVD);
        Seam::execDialog(&dialog);
    }
    // Cancel too: the engine gets the fields as they now are.
    ApplyOptions();
}

void Tfrm_Main::RunPrepare(bool addData, std::function<void()> done)
{
    PrepareVariant variant;
    // The Prepare dialog offers no Cancel in this program.
    variant.cancellable = false;
    variant.substitute = [this](const QString &source, const QString &itemName) {
        return ConvertedSource(source, itemName);
    };
    Tfrm_Prepare::Open(*this, *sdk_Burner, RootElement, addData, variant, std::move(done));
}

std::optional<qint64> Tfrm_Main::OverheadPerEntry() const
{
    return Traits().perEntry;
}

int Tfrm_Main::FixedSpeedRow() const
{
    const int row = Traits().speedRowWithoutDisc;
    // A negative row in the traits means the type has no fixed speed row, so the standard disc row
    // is used.
    return row >= 0 ? row : StandardDiscRow();
}

Tfrm_Add::Variant Tfrm_Main::AddDialogVariant() const
{
    Tfrm_Add::Variant variant;
    // Each compilation type keeps its Add dialog folder and filter in its own settings section.
    variant.pathSection = QString::fromLatin1(Traits().addSection);
    variant.filters = MediaTypes::AddFilters(Kind());
    return variant;
}
