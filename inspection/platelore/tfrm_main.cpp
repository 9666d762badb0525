/*
 * Carries the disc information window from construction to each drive change. The constructor
 * builds the controls, then FormCreate picks tree images by screen density, loads translations,
 * tints the usage gauge with the window colour and applies any saved theme. FormShow titles and
 * translates the window and starts tmr_Start. StartUp finds the drives and selects the first one.
 * Each drive change clears the disc lists, tree, summary and gauge, runs the disc-reading dialog,
 * whose OnDiscFound calls RefreshPlatelore, then fills the speed box and finishes with
 * RefreshDriveInfo.
 */
#include "inspection/platelore/tfrm_main.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>

#include "common/drives/discfacts.h"
#include "common/drives/runform.h"
#include "common/drives/tfrm_readdisc.h"
#include "common/jobdisplay/driveselection.h"
#include "common/lang/language.h"
#include "common/progresswheel/tprogresswheel.h"
#include "common/settings/colorvalue.h"
#include "common/settings/inifile.h"
#include "common/style/visualstyle.h"
#include "engine/component/tfoxburnersdk.h"
#include "platform/appfolders.h"
#include "platform/uiseam.h"

namespace {

const QString ProductName = QStringLiteral("Corvanth");

} // namespace

Tfrm_Main::Tfrm_Main(QWidget *parent)
    : TInspectionWindow(parent)
{
    // The controls must exist before FormCreate, which sets icon sizes and gauge colours on them.
    BuildWindow();
    FormCreate();
}

void Tfrm_Main::FormCreate()
{
    // Falls back to 96 pixels per inch while the window has no screen, which picks the 16-pixel
    // images.
    ChooseImages(screen() ? screen()->logicalDotsPerInch() : 96);
    GetTranslation();
    setFont(QApplication::font("QMenu"));
    const QColor window = palette().color(QPalette::Window);
    prg_Data->setColor(window);
    prg_Data->setColorInner(window);
    prg_Data->setColorRemain(ColorValue::toColor(15987699));
    // Runs last so that a saved theme's window colour replaces the gauge colours set above.
    LoadSettings();
}

void Tfrm_Main::ChooseImages(qreal dpi)
{
    const bool dense = dpi > 150;
    ImageList = dense ? &png_32 : &png_16;
    const int size = dense ? 32 : 16;
    tv_Disc->setIconSize(QSize(size, size));
}

void Tfrm_Main::LoadSettings()
{
    AppFolders::ensureSettingsFolder();
    const QString theme = IniFile(AppFolders::settingsFilePath())
                              .readString(QStringLiteral("Corvanth"), QStringLiteral("Theme"), QString());
    // An empty or missing Theme value keeps the default style and the gauge colours set in
    // FormCreate.
    if (!theme.isEmpty())
        ApplyTheme(theme);
}

void Tfrm_Main::ApplyTheme(const QString &Name)
{
    const std::optional<VisualStyle::StyleInfo> style = VisualStyle::applyTheme(Name);
    // An unknown theme name leaves the gauge colours as they were.
    if (!style)
        return;
    prg_Data->setColorRemain(style->window);
    prg_Data->setColor(style->window);
    prg_Data->setColorInner(style->window);
}

void Tfrm_Main::FormShow()
{
    setWindowTitle(GetLangString("v3.0", "Platelore2", "Disc Info") + QStringLiteral(" - ") + ProductName);
    raise();
    activateWindow();
    TranslateMainForm();
    // Lets the window paint its title and translated texts before the start timer's work begins.
    QCoreApplication::processEvents();
    tmr_Start->start();
}

void Tfrm_Main::TranslateMainForm()
{
    lbl_Write->setText(GetLangString("v7.0", "Speed", "Speed") + QLatin1Char(':'));
    lbl_Drive->setText(GetLangString("Menus", "Drive", "Drive") + QLatin1Char(':'));
    pc_Main->setTabText(pc_Main->indexOf(tab_Disc), GetLangString("Menus", "Disc", "Disc"));
    pc_Main->setTabText(pc_Main->indexOf(tab_Drive), GetLangString("Menus", "Drive", "Drive"));
    pc_Main->setTabText(pc_Main->indexOf(tab_Summary), GetLangString("Menus", "Summary", "Summary"));
    btn_Copy->setText(GetLangString("v2.3.0", "Copy", "Copy"));
    btn_Refresh->setText(GetLangString("Captions3", "Refresh", "Refresh"));
    btn_Close->setText(GetLangString("Buttons", "Close", "Close"));
}

void Tfrm_Main::StartUp()
{
    // When InitializeDrives reports failure, the splitter and drive box are left untouched and no
    // drive change runs.
    if (!InitializeDrives())
        return;
    // The information panel takes its smallest height.
    Splitter2->setSizes({0, Splitter2->height()});
    QCoreApplication::processEvents();
    // The handler is called directly because setting an index that is already current emits no
    // change.
    cb_Drive->setCurrentIndex(0);
    cb_DriveChange();
}

void Tfrm_Main::cb_DriveChange()
{
    TFoxBurnerSDK *sdk = sdk_Burner;
    // Engine devices count from 1 while the box counts from 0, so the first entry selects device
    // 1.
    sdk->SetBurnDevice(cb_Drive->currentIndex() + 1);
    lw_Info->clear();
    tv_Disc->clear();
    // m_summary is cleared together with the editor so that AddSummaryLine starts a fresh summary.
    m_summary.clear();
    mem_Summary->clear();
    prg_Data->setPosition(0);
    QCoreApplication::processEvents();

    RunForm(frm_ReadDisc, this, [this](Tfrm_ReadDisc &read) {
        read.StartAtOnce = true;
        read.OnDiscFound = [this] { RefreshPlatelore(); };
    });
    QCoreApplication::processEvents();

    // Keeps cb_WriteSpeed from reporting changes while it is emptied and refilled; the blocker
    // lasts until the method returns.
    const QSignalBlocker bulk(cb_WriteSpeed);
    cb_WriteSpeed->clear();
    // Without a disc the box gets FixedSpeedList(0) and no speed line goes into the summary.
    if (Drives.sdk_NoDisc)
        cb_WriteSpeed->addItems(DriveSelection::FixedSpeedList(0).entries);
    else
        cb_WriteSpeed->addItems(DriveSelection::DiscSpeeds(*sdk).Entries);
    cb_WriteSpeed->setCurrentIndex(0);
    if (!Drives.sdk_NoDisc)
        AddSummaryLine(GetLangString("Captions3", "WriteSpeed", "Current write speed:") + QLatin1Char(' ')
                       + cb_WriteSpeed->itemText(0));
    // The drive facts come after the disc and speed lines, so the summary lists the disc first.
    RefreshDriveInfo();
}

QString Tfrm_Main::DiscType()
{
    return DriveSelection::LayeredDiscType(sdk_Burner->MediumInformation());
}

void Tfrm_Main::AddSummaryLine(const QString &Line)
{
    // Kept as lines: an empty first line (no disc) must survive, which
    // appending to an empty editor would swallow.
    m_summary << Line;
    // The editor is rewritten from the whole list each time: the lines "" and "Current write
    // speed: 8x" show an empty first line, then the speed.
    mem_Summary->setPlainText(m_summary.join(QLatin1Char('\n')));
}

void Tfrm_Main::btn_CopyClick()
{
    // Copies the whole summary whatever the user had selected, and leaves everything selected
    // afterwards.
    mem_Summary->selectAll();
    mem_Summary->copy();
}

void Tfrm_Main::btn_CloseClick()
{
    close();
}
