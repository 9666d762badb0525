/*
 * Sets up and starts the data disc program's main window. The constructor builds the compilation
 * form and the burn road, hooks up the Close session action and then runs the create handler.
 * FormShow loads the settings, translates the Close session item, and picks the title and the disc
 * and file-system combos by CompilationType. StartUp runs once the drives are found. With no
 * ParamPath it opens an interactive new compilation; with one it fills the compilation from the
 * command line and may burn it at once.
 */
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
#include "datacompiler/disccompilation/translatedisccompilationform.h"
#include "platform/uiseam.h"

namespace {

// Appended after " - " to both window titles FormShow sets.
const QString ProductName = QStringLiteral("Corvanth");

} // namespace

Tfrm_Main::Tfrm_Main(QWidget *parent)
    : TDiscCompilationWindow(parent)
{
    setObjectName(QStringLiteral("frm_Main"));
    BuildDiscCompilationForm();
    CreateBurnRoad();
    // Closesession1 must already exist here, because connecting a null sender makes no connection;
    // MoreRecorderItems is what creates it.
    connect(Closesession1, &QAction::triggered, this, Seam::guarded(this, &TMainWindowBase::Closesession1Click));
    FormCreate();
}

Tfrm_Main::~Tfrm_Main() = default;

// Adds this program's only extra Recorder item, with no shortcut and no text yet; FormShow gives
// it its translated caption.
QList<QAction *> Tfrm_Main::MoreRecorderItems()
{
    Closesession1 = MenuItem(this, "Closesession1", QKeySequence());
    return {Closesession1};
}

void Tfrm_Main::FormShow()
{
    LoadSettings();
    FillDiscSizes();

    Closesession1->setText(GetLangString(QStringLiteral("v14.1"), QStringLiteral("CloseSession"),
                                         QStringLiteral("Close session")));

    // Boot compilations select disc entry 0 and hide the file-system combo. Every other type
    // selects entry 1 and shows it.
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

    FinishFormShow([this] { TranslateDiscCompilationForm(*this); });
}

void Tfrm_Main::StartUp()
{
    // Without drives neither road runs, so no compilation is started.
    if (!StartDrives())
        return;
    // StartNewCompilation clears this flag and skips its own cb_DriveChange call, since the drive
    // is read just below.
    bool_SkipDriveChange = true;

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
    // The path road starts from an empty list with no counted space before anything is added.
    lw_ToDo->clear();
    int_UsedSize = 0;
    StartEmptyCompilation();
    // "-B" and "-BM" burn; "-M" and "-BM" import the disc's last session first, so "-BM" does
    // both.
    const bool burn = ParamBurn == QStringLiteral("-B") || ParamBurn == QStringLiteral("-BM");
    const bool driveFound = SelectCommandLineDrive();
    // The drive is selected, and the engine options applied, even without a burn. Only a burn
    // stops here when the burn road refuses the drive.
    if (burn && BurnRoad->RefuseUnknownDrive(ParamDrive, driveFound))
        return;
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
