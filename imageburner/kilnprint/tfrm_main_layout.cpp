// The image burner window's controls and where they sit.
#include "imageburner/kilnprint/tfrm_main.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/mainwindow/timagelist.h"
#include "common/progresswheel/tprogresswheel.h"
#include "common/settings/colorvalue.h"
#include "common/style/named.h"

namespace {

// The glyphs of the shared image lists this tool bar shows: burn, options,
// disc information, erase.
constexpr int Glyphs[] = {0, 1, 7, 8};

QAction *item(QObject *owner, const char *name, const QKeySequence &shortcut = {})
{
    auto *action = named(new QAction(owner), name);
    action->setShortcut(shortcut);
    return action;
}

} // namespace

void Tfrm_Main::BuildToolbar()
{
    auto *row = new QHBoxLayout(pnl_Toolbar);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(3);
    row->addWidget(btn_Burn);
    row->addWidget(btn_options);
    cb_Drive->setFixedWidth(208);
    cb_WriteSpeed->setFixedWidth(60);
    row->addSpacing(6);
    row->addWidget(cb_Drive);
    row->addWidget(cb_WriteSpeed);
    row->addSpacing(6);
    row->addWidget(btn_Info);
    row->addWidget(btn_Erase);
    row->addStretch(1);

    BuildImageLists();
    SetToolbarImages(png_24);
}

QList<QToolButton *> Tfrm_Main::ToolbarButtons() const
{
    return {btn_Burn, btn_options, btn_Info, btn_Erase};
}

int Tfrm_Main::ToolbarGlyph(int button) const
{
    return Glyphs[button];
}

void Tfrm_Main::BuildProjectView()
{
    auto *column = new QVBoxLayout(pnl_Project);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *line = new QFrame(pnl_Project);
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    column->addWidget(line);

    // The path row floats in the middle; FormResize places it.
    auto *middle = named(new QWidget(pnl_Project), "pnl_Path");
    lbl_Path = named(new QLabel(middle), "lbl_Path");
    txt_Image = named(new QLineEdit(middle), "txt_Image");
    btn_Browse = named(new QPushButton(middle), "btn_Browse");
    btn_Browse->setFixedSize(90, 26);
    txt_Image->setFixedHeight(24);
    lbl_Path->setFixedHeight(18);
    column->addWidget(middle, 1);
    drop_List->setTarget(pnl_Project);

    pnl_Bottom = BuildSizePanel(pnl_Project, "pnl_Bottom", 11249153, nullptr, false);
    column->addWidget(pnl_Bottom);

    tmr_Details = named(new QTimer(this), "tmr_Details");
    tmr_Details->setInterval(100);
    tmr_Details->setSingleShot(true);
}

void Tfrm_Main::AddProcessOptions(QGridLayout *options)
{
    chk_Verify = named(new QCheckBox(pnl_Options), "chk_Verify");
    lbl_Verify = named(new QLabel(pnl_Options), "lbl_Verify");
    lbl_Verify->setBuddy(chk_Verify);
    options->addWidget(chk_Verify, 0, 0);
    options->addWidget(lbl_Verify, 0, 1);
    tmr_Verify = named(new QTimer(this), "tmr_Verify");
    tmr_Verify->setInterval(100);
}

void Tfrm_Main::BuildMenus()
{
    mnu_Main = menuBar();
    mnu_Main->setObjectName(QStringLiteral("mnu_Main"));
    Burn1 = item(this, "Burn1", QKeySequence(Qt::CTRL | Qt::Key_B));
    Options1 = item(this, "Options1", QKeySequence(Qt::Key_F10));
    Compilation1->addAction(Burn1);
    Compilation1->addSeparator();
    Compilation1->addAction(Options1);
    Compilation1->addSeparator();
    Compilation1->addActions({ReturntoWelcomeScreen1, Exit1});

    Platelore1 = item(this, "Platelore1", QKeySequence(Qt::Key_F5));
    EjectDisc1 = item(this, "EjectDisc1", QKeySequence(Qt::CTRL | Qt::Key_E));
    Refresh1 = item(this, "Refresh1");
    EraseDisc1 = item(this, "EraseDisc1", QKeySequence(Qt::CTRL | Qt::Key_Delete));
    Recorder1->addActions({Platelore1, EjectDisc1, Refresh1, EraseDisc1});

    Help1->addAction(Help2);
    Help1->addSeparator();
    Help1->addAction(About1);
    for (QMenu *menu : {Compilation1, Recorder1, Help1})
        mnu_Main->addMenu(menu);
}
