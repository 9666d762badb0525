#include "inspection/trothscan/tfrm_main.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/drives/runform.h"
#include "common/drives/tfrm_readdisc.h"
#include "common/lang/language.h"
#include "common/mainwindow/filetypes.h"
#include "common/mainwindow/sortarrow.h"
#include "common/settings/inifile.h"
#include "common/settings/windowplacement.h"
#include "common/style/visualstyle.h"
#include "common/taskprogress/twin7taskprogressbar.h"
#include "engine/component/tfoxburnersdk.h"
#include "inspection/trothscan/tfrm_verify.h"
#include "platform/appfolders.h"
#include "platform/uiseam.h"
#include "common/style/named.h"

namespace {

const QString ProductName = QStringLiteral("Corvanth");
const QString WindowSection = QStringLiteral("Verify");
constexpr int ColumnCount = 3;

QString text(const char *section, const char *key, const char *english)
{
    return GetLangString(QString::fromLatin1(section), QString::fromLatin1(key), QString::fromUtf8(english));
}

// Rows order by the clicked column's text, without regard to case, and by
// the name where those agree, so the order always matches the arrow.
class ErrorRow : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem &other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        const int order = QString::compare(text(column), other.text(column), Qt::CaseInsensitive);
        if (order != 0 || column == 0)
            return order < 0;
        return QString::compare(text(0), other.text(0), Qt::CaseInsensitive) < 0;
    }
};

} // namespace

Tfrm_Main::Tfrm_Main(QWidget *parent)
    : TInspectionWindow(parent)
{
    BuildWindow();
    FormCreate();
}

void Tfrm_Main::BuildWindow()
{
    btn_Verify = named(new QPushButton(pnl_Top), "btn_Verify");
    TopRow->addWidget(btn_Verify);

    // The base's file list becomes the list of unreadable files.
    lw_Files->setParent(centralWidget());
    lw_Files->setColumnCount(ColumnCount);
    lw_Files->setFrameShape(QFrame::NoFrame);
    lw_Files->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lw_Files->setSelectionBehavior(QAbstractItemView::SelectRows);
    lw_Files->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lw_Files->setColumnWidth(0, 280);
    lw_Files->setColumnWidth(1, 250);
    lw_Files->setColumnWidth(2, 150);
    lw_Files->header()->setSectionsClickable(true);
    lw_Files->show();
    ClientColumn->addWidget(lw_Files, 1);

    lbl_Status = named(new QLabel(centralWidget()), "lbl_Status");
    lbl_Status->setContentsMargins(8, 4, 8, 4);
    lbl_Status->setFrameShape(QFrame::StyledPanel);
    ClientColumn->addWidget(lbl_Status);

    connect(btn_Verify, &QPushButton::clicked, this, Seam::guarded(this, &Tfrm_Main::btn_VerifyClick));
    connect(lw_Files->header(), &QHeaderView::sectionClicked, this,
            [this](int section) { Seam::runGuarded(this, [this, section] { lw_FilesColumnClick(section); }); });
    auto command = [this](QAction *&action, const char *name, const QKeySequence &keys, void (Tfrm_Main::*handler)()) {
        action = named(new QAction(this), name);
        action->setShortcut(keys);
        connect(action, &QAction::triggered, this, Seam::guarded(this, handler));
        addAction(action);
    };
    command(act_Verify, "act_Verify", QKeySequence(Qt::Key_F9), &Tfrm_Main::btn_VerifyClick);
    command(act_Eject, "act_Eject", QKeySequence(Qt::CTRL | Qt::Key_E), &Tfrm_Main::btn_EjectClick);
    command(act_Info, "act_Info", QKeySequence(Qt::Key_F5), &Tfrm_Main::btn_InfoClick);
    addAction(Help2);

    setMinimumSize(300, 200);
    resize(880, 680);
}

void Tfrm_Main::FormCreate()
{
    prg_Win7 = new TWin7TaskProgressBar(this);
    prg_Win7->setVisible(false);
    GetTranslation();
    setFont(QApplication::font("QMenu"));
    LoadWindowSettings();
}

void Tfrm_Main::LoadWindowSettings()
{
    AppFolders::ensureSettingsFolder();
    const IniFile ini(AppFolders::settingsFilePath());
    WindowPlacement::Load(ini, WindowSection, this, lw_Files, ColumnCount);
    const QString theme = ini.readString(QStringLiteral("Corvanth"), QStringLiteral("Theme"), QString());
    if (!theme.isEmpty())
        ApplyTheme(theme);
}

void Tfrm_Main::SaveWindowSettings()
{
    IniFile ini(AppFolders::settingsFilePath());
    WindowPlacement::Save(ini, WindowSection, this, lw_Files, ColumnCount);
}

void Tfrm_Main::ApplyTheme(const QString &Name)
{
    // The style recolours everything itself.
    VisualStyle::applyTheme(Name);
}

void Tfrm_Main::FormShow()
{
    setWindowTitle(text("v6.0", "Trothscan", "Verify Disc") + QStringLiteral(" - ") + ProductName);
    str_FilesChecked = text("Strings2", "Checked", "files checked");
    str_Errors = text("Strings", "Errors", "Errors:");
    raise();
    activateWindow();
    TranslateMainForm();
    SetSortArrow(lw_Files, 0, false);
    QCoreApplication::processEvents();
    tmr_Start->start();
}

void Tfrm_Main::TranslateMainForm()
{
    lw_Files->setHeaderLabels({text("Captions2", "DataColumn1", "Name"), text("v6.4", "Path", "Path"),
                               text("v6.4", "Error", "Error")});
    btn_Verify->setText(text("v7.0", "Verify", "Verify"));
    lbl_Drive->setText(text("Menus", "Drive", "Drive") + QLatin1Char(':'));
}

void Tfrm_Main::StartUp()
{
    if (!InitializeDrives())
        return;
    cb_Drive->setCurrentIndex(0);
    // The engine's device is the selected entry from the start, so the first
    // Verify checks the drive the box shows.
    sdk_Burner->SetBurnDevice(SelectedDevice());
}

int Tfrm_Main::SelectedDevice() const
{
    return cb_Drive->currentIndex() + 1;
}

void Tfrm_Main::cb_DriveChange()
{
    sdk_Burner->SetBurnDevice(SelectedDevice());
    RunForm(frm_ReadDisc, this);
}

void Tfrm_Main::btn_EjectClick()
{
    sdk_Burner->UnlockDevice(SelectedDevice());
    sdk_Burner->EjectDevice(SelectedDevice());
    QCoreApplication::processEvents();
}

void Tfrm_Main::btn_VerifyClick()
{
    int_Files = 0;
    lw_Files->clear();
    lbl_Status->clear();
    sdk_Burner->SetBurnDevice(SelectedDevice());
    RunForm(frm_ReadDisc, this);
    QCoreApplication::processEvents();
    if (Drives.sdk_NoDisc) {
        Seam::showError(this, text("Messages", "NoDisc", "There is no disc in the drive."));
        return;
    }
    sdk_Burner->UnlockDevice(SelectedDevice());

    Tfrm_Verify::Outcome outcome = Tfrm_Verify::Outcome::Walked;
    RunForm(frm_Verify, this, [&outcome](Tfrm_Verify &verify) {
        QObject::connect(&verify, &QDialog::finished, &verify, [&outcome, &verify] { outcome = verify.WalkOutcome; });
    });

    const QString counted = QStringLiteral("\r\r") + QString::number(int_Files) + QLatin1Char(' ') + str_FilesChecked;
    const QString failed = text("Messages2", "VerifyFailed", "Verify process failed") + QLatin1Char('.');
    switch (outcome) {
    case Tfrm_Verify::Outcome::DiscUnreadable:
        Seam::showError(this, failed + QStringLiteral("\r\r")
                                  + text("Messages2", "VerifyNoFiles", "The files of the disc cannot be read."));
        break;
    case Tfrm_Verify::Outcome::DiscChanged:
        Seam::showError(this, failed + QStringLiteral("\r\r")
                                  + text("Messages2", "VerifyDiscChanged", "The disc was changed during the verification."));
        break;
    case Tfrm_Verify::Outcome::NoFiles:
        Seam::showInformation(this, text("Messages2", "VerifyEmpty", "There are no files on the disc to verify."));
        break;
    case Tfrm_Verify::Outcome::Cancelled:
        Seam::showWarning(this, text("Captions4", "Cancelled", "Operation cancelled by user") + QLatin1Char('.') + counted);
        break;
    case Tfrm_Verify::Outcome::Walked:
        if (lw_Files->topLevelItemCount() > 0)
            Seam::showError(this, failed + counted);
        else if (int_Files == 0)
            Seam::showInformation(this, text("Messages2", "VerifyEmpty", "There are no files on the disc to verify."));
        else
            Seam::showInformation(this, text("Messages2", "VerifySuccess", "Verify process completed successfully")
                                            + QLatin1Char('.') + counted);
        break;
    }
    lbl_Status->setText(str_Errors + QLatin1Char(' ') + QString::number(lw_Files->topLevelItemCount()));
}

void Tfrm_Main::ReportUnreadableFile(const QString &FileName, bool EndedEarly)
{
    const int slash = FileName.lastIndexOf(QLatin1Char('\\'));
    AddErrorRow(FileName.left(slash + 1), FileName.mid(slash + 1), EndedEarly);
}

void Tfrm_Main::ReportUnlistedFolder(const QString &FolderName)
{
    const int slash = FolderName.lastIndexOf(QLatin1Char('\\'));
    AddErrorRow(FolderName.left(slash + 1), FolderName.mid(slash + 1), false,
                text("v7.7", "UnableList", "Unable to read folder"));
}

void Tfrm_Main::AddErrorRow(const QString &folder, const QString &name, bool endedEarly, const QString &error)
{
    static FileTypes types;
    auto *row = new ErrorRow(lw_Files);
    row->setText(0, name);
    row->setText(1, folder);
    row->setText(2, error.isEmpty() ? text("v7.7", "UnableRead", "Unable to read file") : error);
    row->setIcon(0, endedEarly ? types.fileIcon(name) : QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning));
}

void Tfrm_Main::lw_FilesColumnClick(int Column)
{
    bool_SortDescending = Column == int_SortColumn ? !bool_SortDescending : false;
    SetSortArrow(lw_Files, Column, bool_SortDescending);
    int_SortColumn = Column;
    SortRows();
}

void Tfrm_Main::SortRows()
{
    lw_Files->sortItems(int_SortColumn, bool_SortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
    // The header shows our arrow, not Qt's indicator.
    SetSortArrow(lw_Files, int_SortColumn, bool_SortDescending);
}

void Tfrm_Main::FormCloseQuery(bool &CanClose)
{
    delete prg_Win7;
    prg_Win7 = nullptr;
    SaveWindowSettings();
    CanClose = true;
}
