#include "datacompiler/ledgerine/tfrm_main.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/lang/language.h"
#include "common/mainwindow/sortarrow.h"
#include "common/mainwindow/timagelist.h"
#include "common/taskprogress/twin7taskprogressbar.h"
#include "datacompiler/burnroad/tburnroad.h"
#include "datacompiler/ledgerine/translatemainform.h"
#include "platform/uiseam.h"

namespace {

const QString ProductName = QStringLiteral("Corvanth");

} // namespace

Tfrm_Main::Tfrm_Main(QWidget *parent)
    : TCompilationWindow(parent)
{
    setObjectName(QStringLiteral("frm_Main"));
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("pnl_Client"));
    auto *column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(pnl_Toolbar);
    column->addWidget(pnl_Project, 1);
    column->addWidget(pnl_Process, 1);
    setCentralWidget(client);

    BuildToolbar();
    BuildProjectView();
    BuildProcessView();
    BuildMenus();
    BuildImageLists();
    BindCompilationControls();
    CreateBurnRoad();

    connect(Options1, &QAction::triggered, this, Seam::guarded(this, &Tfrm_Main::Options1Click));
    connect(btn_options, &QToolButton::clicked, this, Seam::guarded(this, &Tfrm_Main::Options1Click));
    connect(AddFiles1, &QAction::triggered, this, Seam::guarded(this, &Tfrm_Main::btn_AddClick));
    connect(AddFiles2, &QAction::triggered, this, Seam::guarded(this, &Tfrm_Main::btn_AddClick));
    // The drive commands of the Recorder menu.
    const std::pair<QAction *, void (TMainWindowBase::*)()> driveCommands[] = {
        {Platelore1, &TMainWindowBase::btn_InfoClick}, {EjectDisc1, &TMainWindowBase::EjectDisc1Click},
        {Refresh1, &TMainWindowBase::btn_RefreshClick}, {EraseDisc1, &TMainWindowBase::btn_EraseClick},
        {Closesession1, &TMainWindowBase::Closesession1Click}};
    for (const auto &command : driveCommands)
        connect(command.first, &QAction::triggered, this, Seam::guarded(this, command.second));

    // Design size; the settings may change it.
    setMinimumSize(408, 320);
    resize(880, 680);
    FormCreate();
    if (!isMaximized()) {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        move(screen.center() - rect().center());
    }
}

Tfrm_Main::~Tfrm_Main() = default;

int Tfrm_Main::ScreenDpi() const
{
    return int(QGuiApplication::primaryScreen()->logicalDotsPerInch());
}

void Tfrm_Main::FormCreate()
{
    prg_Win7 = new TWin7TaskProgressBar(this);
    prg_Win7->setVisible(false);
    GetTranslation();

    const QFont iconFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    setFont(iconFont);
    mem_MainLog->setFont(iconFont);
    QFont noteFont = lbl_Note->font();
    noteFont.setUnderline(true);
    lbl_Note->setFont(noteFont);
    lbl_Note->setStyleSheet(QStringLiteral("color: #808080;"));
    QFont actionFont = pnl_Action->font();
    actionFont.setBold(true);
    pnl_Action->setFont(actionFont);

    lbl_Current->clear();
    Job.int_Copy = 0;
    Totals.int_TotalSize = 0;
    Totals.int_TotalFolders = 0;
    Totals.int_TotalFiles = 0;

    // Above 150 dots per inch the buttons take the large images.
    SetToolbarImages(ToolbarImagesFor(ScreenDpi(), 0));
    LoadWindowSettings();
}

void Tfrm_Main::FormShow()
{
    LoadSettings();

    str_Files1 = GetLangString(QStringLiteral("v8.0"), QStringLiteral("files"), QStringLiteral("files"));
    str_MB = GetLangString(QStringLiteral("Strings2"), QStringLiteral("MB"), QStringLiteral("MB"));
    str_GB = GetLangString(QStringLiteral("Strings2"), QStringLiteral("GB"), QStringLiteral("GB"));
    cb_Disc->clear();
    cb_Disc->addItems({QStringLiteral("CD 700") + str_MB, QStringLiteral("DVD 4.7") + str_GB,
                       QStringLiteral("DVD DL 8.5") + str_GB, QStringLiteral("Blu-ray 25") + str_GB,
                       QStringLiteral("Blu-ray DL 50") + str_GB, QStringLiteral("Blu-ray XL 100") + str_GB,
                       QStringLiteral("Blu-ray XL 128") + str_GB});

    Closesession1->setText(GetLangString(QStringLiteral("v14.1"), QStringLiteral("CloseSession"),
                                         QStringLiteral("Close session")));

    if (CompilationType == QStringLiteral("BOOT")) {
        setWindowTitle(GetLangString(QStringLiteral("v3.0"), QStringLiteral("BootDisc2"), QStringLiteral("Boot Disc"))
                       + QStringLiteral(" - ") + ProductName);
        cb_Disc->setCurrentIndex(0);
        cb_FS->hide();
    } else {
        setWindowTitle(GetLangString(QStringLiteral("v3.0"), QStringLiteral("Ledgerine"), QStringLiteral("Data Disc"))
                       + QStringLiteral(" - ") + ProductName);
        cb_Disc->setCurrentIndex(1);
        cb_FS->show();
    }

    raise();
    activateWindow();
    TranslateMainForm(*this);
    // The burn button fits its translated caption.
    btn_Burn->adjustSize();

    lbl_Current->clear();
    lbl_Total->setText(GetLangString(QStringLiteral("v11.1"), QStringLiteral("SizeonDisc"), QStringLiteral("Size on disc:"))
                       + QStringLiteral(" 0 ") + str_MB + QStringLiteral(" (") + str_Files + QStringLiteral(" 0, ")
                       + str_Folders + QStringLiteral(" 0)"));
    lbl_Free->clear();
    SetSortArrow(lw_Files, 0, false);
    FormResize();

    QCoreApplication::processEvents();
    tmr_Start->start();
}

void Tfrm_Main::StartUp()
{
    // The drive scan fills cb_Drive; a failure is reported and ends the
    // program.
    if (!InitializeDrives())
        return;
    bool_SkipDriveChange = true;
    if (int_Device < 0)
        int_Device = 0;
    if (int_Device > cb_Drive->count() - 1)
        cb_Drive->setCurrentIndex(cb_Drive->count() > 0 ? 0 : -1);
    else
        cb_Drive->setCurrentIndex(int_Device);

    if (ParamPath.isEmpty()) {
        cb_Drive->update();
        cb_DriveChange();
        StartNewCompilation();
        return;
    }
    // A path to compile: "UDF" and "ISO" choose their file system, every
    // other compilation type the combined one.
    if (CompilationType == QStringLiteral("UDF"))
        cb_FS->setCurrentIndex(0);
    else if (CompilationType == QStringLiteral("ISO"))
        cb_FS->setCurrentIndex(1);
    else
        cb_FS->setCurrentIndex(2);
    lw_ToDo->clear();
    int_UsedSize = 0;
    StartEmptyCompilation();
    const bool burn = ParamBurn == QStringLiteral("-B") || ParamBurn == QStringLiteral("-BM");
    // Without its drive an unattended burn would write to the one from the
    // settings, a disc nobody meant.
    if (!SelectCommandLineDrive() && burn) {
        BurnRoad->Refuse(GetLangString(QStringLiteral("Messages2"), QStringLiteral("NoSuchDrive"),
                                       QStringLiteral("There is no drive with this letter:"))
                         + QLatin1Char(' ') + ParamDrive);
        return;
    }
    if (ParamBurn == QStringLiteral("-M") || ParamBurn == QStringLiteral("-BM"))
        ImportCommandLineSession();
    const bool found = AddCommandLinePath(ParamPath, ParamName);
    if (!burn)
        return;
    // "-B" burns at once, without the Burn command's empty-list question;
    // a path that gave nothing to burn is refused rather than burned as an
    // empty session that reports success.
    if (!found || !HasCompilationItems()) {
        BurnRoad->Refuse(GetLangString(QStringLiteral("Messages2"), QStringLiteral("NothingToBurn"),
                                       QStringLiteral("There is nothing to burn from:"))
                         + QLatin1Char('\r') + ParamPath);
        return;
    }
    BurnRoad->StartJob();
}

void Tfrm_Main::FormCloseQuery(bool &CanClose)
{
    CanClose = false;
    // No phase of a job may lose its window: the close stops what runs
    // (or waits for an abort or the end of a copy) instead.
    if (!BurnRoad->AllowClose())
        return;
    // Asked when the compilation holds anything, wherever it is; a save
    // that does not happen keeps the window open.
    if (ParamExit != QStringLiteral("-X") && Settings.bool_Confirm && !ConfirmSaveCompilation())
        return;
    // Other programs of the suite share the temporary folder: only the files
    // this window made there go.
    TempFiles.deleteAll();
    delete prg_Win7;
    prg_Win7 = nullptr;
    SaveWindowSettings();
    CanClose = true;
}

void Tfrm_Main::FormResize()
{
    if (!pnl_Top)
        return;
    const int left = txt_DiscName->x();
    cb_Path->setGeometry(txt_DiscName->width() + 2 * left, txt_DiscName->y(),
                         std::max(0, pnl_Top->width() - 3 * left - txt_DiscName->width()), txt_DiscName->height());

    pnl_Note->adjustSize();
    pnl_Note->move(lw_Files->width() / 2 - pnl_Note->width() / 2, lw_Files->height() / 2 - pnl_Note->height() / 2);

    btn_Cancel->move(width() / 2 - btn_Cancel->width() / 2, 4);
    btn_Advance->move(btn_Cancel->x(), 4);
}

bool Tfrm_Main::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lbl_Note && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        Seam::runGuarded(this, [this] { btn_AddClick(); });
        return true;
    }
    return TCompilationWindow::eventFilter(watched, event);
}
