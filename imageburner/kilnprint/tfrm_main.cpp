// The image burner window's life: creation, show, start-up, the image and
// its size, the job commands and the close.
#include "imageburner/kilnprint/tfrm_main.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/lang/language.h"
#include "common/mainwindow/timagelist.h"
#include "common/options/tfrm_options.h"
#include "common/progresswheel/tprogresswheel.h"
#include "common/settings/colorvalue.h"
#include "common/taskprogress/twin7taskprogressbar.h"
#include "common/engineoptions/engineoptions.h"
#include "engine/component/tfoxburnersdk.h"
#include "imageburner/imagefile.h"
#include "imageburner/timageroad.h"
#include "platform/uiseam.h"

namespace {

const QString ProductName = QStringLiteral("Corvanth");
const QString OpenFilter = QStringLiteral(
    "Supported Image Files (*.iso *.cue *.bin *.nrg *.img *.dmg);;ISO Image File (*.iso);;CUE Image File (*.cue);;"
    "BIN Image File (*.bin);;NRG Image File (*.nrg);;IMG Image File (*.img);;DMG Image File (*.dmg);;All Files (*)");
// The size gauge's colour for an image that does not fit.
constexpr quint32 TooLargeColor = 4147676;

} // namespace

Tfrm_Main::Tfrm_Main(QWidget *parent)
    : TMainWindowBase(parent)
{
    setObjectName(QStringLiteral("frm_Main"));
    LayOutClientColumn();

    // Shared controls this window has no use for.
    for (QWidget *unused : std::initializer_list<QWidget *>{btn_Add, btn_Paste, btn_Remove, cb_FS, lw_Files})
        unused->hide();

    BuildToolbar();
    BuildProjectView();
    BuildProcessView();
    BuildMenus();

    TJobRoad::Parts parts;
    parts.Take(*this);
    TImageRoad::ImageParts image;
    image.txt_Image = txt_Image;
    image.str_MB = &str_MB;
    image.str_GB = &str_GB;
    image.ChooseImage = [this] { ChooseImage(); };
    ImageRoad = new TImageRoad(*this, parts, image);

    auto guarded = [this](void (Tfrm_Main::*handler)()) { return Seam::guarded(this, handler); };
    connect(btn_Burn, &QToolButton::clicked, this, guarded(&Tfrm_Main::btn_BurnClick));
    connect(Burn1, &QAction::triggered, this, guarded(&Tfrm_Main::btn_BurnClick));
    connect(Options1, &QAction::triggered, this, guarded(&Tfrm_Main::Options1Click));
    connect(btn_options, &QToolButton::clicked, this, guarded(&Tfrm_Main::Options1Click));
    connect(btn_Browse, &QPushButton::clicked, this, guarded(&Tfrm_Main::btn_BrowseClick));
    connect(btn_Advance, &QPushButton::clicked, this, Seam::guarded(this, [this] { ImageRoad->btn_AdvanceClick(); }));
    connect(cb_Disc, &QComboBox::activated, this, guarded(&Tfrm_Main::UpdateSizeMeter));
    connect(tmr_Details, &QTimer::timeout, this, Seam::guarded(this, [this] {
                tmr_Details->stop();
                MeasureImage(str_MeasurePath);
            }));
    connect(drop_List, &TDropTarget::Drop, this, Seam::guarded(this, [this] {
                if (!drop_List->Files.isEmpty())
                    LoadImage(drop_List->Files.first());
            }));
    const std::pair<QAction *, void (TMainWindowBase::*)()> driveCommands[] = {
        {Platelore1, &TMainWindowBase::btn_InfoClick}, {EjectDisc1, &TMainWindowBase::EjectDisc1Click},
        {Refresh1, &TMainWindowBase::btn_RefreshClick}, {EraseDisc1, &TMainWindowBase::btn_EraseClick}};
    for (const auto &command : driveCommands)
        connect(command.first, &QAction::triggered, this, Seam::guarded(this, command.second));
    connect(btn_Info, &QToolButton::clicked, this, Seam::guarded(this, &TMainWindowBase::btn_InfoClick));
    connect(btn_Erase, &QToolButton::clicked, this, Seam::guarded(this, &TMainWindowBase::btn_EraseClick));

    setMinimumSize(408, 320);
    resize(880, 680);
    FormCreate();
    // The base fits and centres it on its screen when it is first shown.
}

Tfrm_Main::~Tfrm_Main() = default;

void Tfrm_Main::FormCreate()
{
    BeginFormCreate();
    Job.int_Copy = 0;
    LoadWindowSettings();
}

void Tfrm_Main::FormShow()
{
    btn_Burn->adjustSize();
    LoadSettings();
    cb_Disc->clear();
    cb_Disc->addItems(StandardDiscSizes());
    cb_Disc->setCurrentIndex(0);
    FinishFormShow([this] {
        setWindowTitle(GetLangString("v4.0", "BurnISO", "Burn ISO") + QStringLiteral(" - ") + ProductName);
        TranslateMainForm();
    });
}

void Tfrm_Main::StartUp()
{
    if (!StartDrives())
        return;
    cb_DriveChange();
    PreselectDiscSize();
    sdk_Burner->SetProjectType(ptUDFDVD);
    UpdateSizeMeter();
    if (ParamPath.isEmpty())
        return;
    const bool driveFound = SelectDriveLetter(ParamDrive);
    if (driveFound)
        cb_DriveChange();
    const bool burn = ParamBurn == QStringLiteral("-B");
    if (burn && ImageRoad->RefuseUnknownDrive(ParamDrive, driveFound))
        return;
    LoadImage(ParamPath, burn);
    if (burn)
        btn_BurnClick();
}

void Tfrm_Main::PreselectDiscSize()
{
    if (Drives.sdk_NoDisc)
        return;
    const TMediumInfo &medium = sdk_Burner->MediumInformation();
    const int row = TFoxBurnerSDK::StandardDiscSize(medium.MediumTypeCode, medium.MediumSize);
    if (row != TDiscSizeRow::None)
        cb_Disc->setCurrentIndex(row);
}

void Tfrm_Main::LoadImage(const QString &FileName, bool burnFollows)
{
    int_ImageSize = 0;
    sdk_Burner->ClearAll();
    sdk_Burner->SetProjectType(ptUDFDVD);
    const QFileInfo info(FileName);
    if (!info.isFile()) {
        // A folder, a pipe or a broken link is there, only no image: the box
        // shows what was chosen, and the burn's check says why it cannot go.
        if (ImageFile::IsThere(FileName)) {
            txt_Image->setText(FileName);
            if (!burnFollows)
                Seam::showWarning(this, ImageFile::NotAnImageFile(FileName));
        }
        return;
    }
    txt_Image->setText(FileName);
    if (ImageFile::KindOf(FileName) != ImageFile::Kind::Cue) {
        str_MeasurePath = FileName;
        tmr_Details->start();
        cb_Disc->setEnabled(true);
        return;
    }
    if (const ImageFile::CueData data = ImageFile::CueDataOf(FileName); !data.missing.isEmpty() || !data.error.isEmpty()) {
        if (!burnFollows || data.missing.isEmpty())
            Seam::showWarning(this, ImageFile::CueRefusal(data));
        return;
    }
    // A CUE/BIN image is always a CD image.
    str_MeasurePath = FileName;
    tmr_Details->start();
    cb_Disc->setCurrentIndex(0);
    cb_Disc->setEnabled(false);
}

void Tfrm_Main::MeasureImage(const QString &Path)
{
    int_ImageSize = ImageFile::ImageSize(Path);
    UpdateSizeMeter();
}

void Tfrm_Main::UpdateSizeMeter()
{
    const ImageFile::Meter m = ImageFile::Measure(int_ImageSize, cb_Disc->currentIndex(), str_MB, str_GB);
    prg_Data->setColorDoneMax(ColorValue::toColor(m.fits ? od_Color.Color : TooLargeColor));
    prg_Data->setToolTip(m.hint);
    prg_Data->setPosition(m.percent);
    lbl_Total->setText(m.totalText);
    lbl_Free->setText(m.freeText);
}

bool Tfrm_Main::ChooseImage()
{
    const QString file = Seam::getOpenFileName(this, QStringLiteral("dlg_Open_Image"), QString(), QString(), OpenFilter);
    if (file.isEmpty())
        return false;
    LoadImage(file);
    return true;
}

void Tfrm_Main::btn_BrowseClick()
{
    ChooseImage();
}

void Tfrm_Main::btn_BurnClick()
{
    ImageRoad->StartJob();
}

void Tfrm_Main::FinishProcess()
{
    ImageRoad->FinishProcess();
}

void Tfrm_Main::btn_CancelClick()
{
    ImageRoad->Cancel();
}

void Tfrm_Main::Options1Click()
{
    {
        Tfrm_Options dialog(*this);
        Seam::execDialog(&dialog);
    }
    // Cancel too: the engine gets the settings as they now are.
    EngineOptions::MapSettings(Settings, false, *sdk_Burner, EngineOptions::ImageBurner);
}

void Tfrm_Main::FormCloseQuery(bool &CanClose)
{
    CanClose = false;
    // A running burn, verification or end of a copy never loses its window:
    // the close stops it (or waits for it) instead.
    if (!ImageRoad->AllowClose())
        return;
    delete prg_Win7;
    prg_Win7 = nullptr;
    SaveWindowSettings();
    CanClose = true;
}

void Tfrm_Main::FormResize()
{
    if (!txt_Image)
        return;
    // The path row sits a little above the middle of the free area.
    const QWidget *area = txt_Image->parentWidget();
    const int bw = btn_Browse->width();
    lbl_Path->move(bw, std::max(8, area->height() / 2 - 3 * btn_Browse->height()));
    txt_Image->setGeometry(bw, lbl_Path->y() + lbl_Path->height() + 8, std::max(40, area->width() - 3 * bw - 8),
                           txt_Image->height());
    lbl_Path->resize(txt_Image->width(), lbl_Path->height());
    btn_Browse->move(txt_Image->x() + txt_Image->width() + 8, txt_Image->y() - 1);
    btn_Cancel->move(width() / 2 - btn_Cancel->width() / 2, 4);
    btn_Advance->move(btn_Cancel->x(), 4);
}
