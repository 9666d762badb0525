#include "isocompiler/tfrm_main.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "common/drives/tworkerthread.h"
#include "common/lang/language.h"
#include "common/options/tfrm_options.h"
#include "common/settings/inifile.h"
#include "common/taskprogress/twin7taskprogressbar.h"
#include "common/engineoptions/disclabel.h"
#include "common/engineoptions/engineoptions.h"
#include "engine/component/tfoxburnersdk.h"
#include "isocompiler/tmakeroad.h"
#include "isocompiler/translatemainform.h"
#include "platform/appfolders.h"
#include "platform/uiseam.h"

namespace {

const QString BootType = QStringLiteral("BOOT");

} // namespace

Tfrm_Main::Tfrm_Main(QWidget *parent) : TCompilationWindow(parent)
{
    setObjectName(QStringLiteral("frm_Main"));
    // The engine's image writer is this program's only device; the drive
    // controls the shared base creates have no place here.
    for (QWidget *w : std::initializer_list<QWidget *>{cb_Drive, cb_WriteSpeed, btn_Info, btn_Erase})
        w->hide();
    sdk_Burner->SetEnableImageDevice(true);
    sdk_Burner->SetAutoGetDeviceInfo(false);
    sdk_Burner->SetBurningDevicesOnly(false);
    sdk_Burner->SetMediaChangeNotification(false);
    sdk_Burner->SetSessionToContinue(-1);
    sdk_Burner->Options().Switches = TBurningOptionSwitches(osJolietFileSystem) | osUnderrunProtection;
    sdk_Burner->Options().CacheSize = 4194304;

    BuildCompilationForm();
    CreateMakeRoad();

    FormCreate();
}

Tfrm_Main::~Tfrm_Main() = default;

QString Tfrm_Main::Title(bool boot)
{
    const QString text = boot ? GetLangString(QStringLiteral("v3.0"), QStringLiteral("MakeBootISO"),
                                              QStringLiteral("Make Boot ISO"))
                              : GetLangString(QStringLiteral("v3.0"), QStringLiteral("Moldplate2"),
                                              QStringLiteral("Make ISO"));
    return text + QStringLiteral(" - Corvanth");
}

void Tfrm_Main::FormShow()
{
    LoadSettings();
    FillDiscSizes();
    // The stored disc size is written at close but not restored: the list
    // starts at its first size.
    cb_Disc->setCurrentIndex(0);
    const bool boot = CompilationType == BootType;
    cb_FS->setVisible(!boot);
    setWindowTitle(Title(boot));

    FinishFormShow([this] { TranslateMainForm(*this); });
}

void Tfrm_Main::SettingsLoaded()
{
    // The cache size goes to the engine at once: this program's options
    // have no cache box and its ApplyOptions no cache step.
    sdk_Burner->Options().CacheSize = Settings.Buffer * 1048576;
}

void Tfrm_Main::SaveProgramWindowSettings(IniFile &ini)
{
    ini.writeInteger(QStringLiteral("ISO"), QStringLiteral("Media"), cb_Disc->currentIndex());
}

void Tfrm_Main::StartUp()
{
    sdk_Burner->SetActive(true);
    if (sdk_Burner->LastError() != 0) {
        Seam::showError(this, GetLangString(QStringLiteral("v3.0"), QStringLiteral("NoSDK"),
                                            QStringLiteral("Unable to initialize SDK.")));
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    sdk_Burner->SetBurnDevice(1);

    if (ParamPath.isEmpty()) {
        StartNewCompilation();
        return;
    }
    // The command-line road: the title is the data image's whatever the type.
    setWindowTitle(Title(false));
    if (CompilationType == QStringLiteral("UDF"))
        cb_FS->setCurrentIndex(0);
    else if (CompilationType == QStringLiteral("ISO"))
        cb_FS->setCurrentIndex(1);
    else
        cb_FS->setCurrentIndex(2);
    StartEmptyCompilation();
    if (!ApplyOptions())
        return;
    const bool found = AddCommandLinePath(ParamPath, QString());
    if (ParamDest.isEmpty())
        return;
    // A path that gave nothing would make an empty image that reports
    // success.
    if (!found || !HasCompilationItems()) {
        MakeRoad->Refuse(GetLangString(QStringLiteral("Messages2"), QStringLiteral("NothingToMake"),
                                       QStringLiteral("There is nothing to put in the image from:"))
                         + QLatin1Char('\r') + ParamPath);
        return;
    }
    MakeRoad->MakeFromCommandLine(ParamDest);
}

void Tfrm_Main::StartNewCompilation()
{
    sdk_Burner->ClearAll();
    TCompilationWindow::StartNewCompilation();
    if (CompilationType != BootType)
        setWindowTitle(Title(false));
    QApplication::processEvents();
}

bool Tfrm_Main::ApplyOptions()
{
    return EngineOptions::ApplyOptions(*this, *sdk_Burner, EngineOptions::ImageMaker, this);
}

void Tfrm_Main::Options1Click()
{
    {
        Tfrm_Options dialog(*this);
        Seam::execDialog(&dialog);
    }
    // Cancel too: the engine gets the fields as they now are.
    ApplyOptions();
}

void Tfrm_Main::PrepareDiscLabel()
{
    // No copies, so "%disc%" disappears.
    DiscLabel::Prepare(Settings.str_DiscTitle, QString(), str_LastDiscLabel, txt_DiscName);
}

void Tfrm_Main::CreateMakeRoad()
{
    thr_Burn->setObjectName(QStringLiteral("thr_Make"));
    MakeRoad = new TMakeRoad(*this);
}

void Tfrm_Main::FinishProcess()
{
    MakeRoad->FinishProcess();
}

void Tfrm_Main::btn_CancelClick()
{
    MakeRoad->Cancel();
}

QString Tfrm_Main::CancelQuestion() const
{
    // An image has no disc to spoil; the part written so far is removed.
    return GetLangString(QStringLiteral("v2.1.5"), QStringLiteral("Cancel2"),
                         QStringLiteral("Are you sure you want to cancel?"));
}

bool Tfrm_Main::JobAllowsClose()
{
    // A running job is never left without its window: the close asks to
    // cancel it, and a confirmed cancel closes once the job has ended.
    return MakeRoad->AllowClose();
}
