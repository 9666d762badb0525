// What a burning compilation window adds to the compilation form: the drive
// and disc controls of the tool bar, the read-back choice, the Recorder menu
// and the drive key of the settings file.
#include "datacompiler/disccompilation/tdisccompilationwindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include "common/settings/inifile.h"

namespace {

const QString MainSection = QStringLiteral("Corvanth");

} // namespace

QList<QToolButton *> TDiscCompilationWindow::ToolbarButtons() const
{
    return TCompilationWindow::ToolbarButtons() << btn_Info << btn_Erase;
}

void TDiscCompilationWindow::AddToolbarExtras(QHBoxLayout *row)
{
    row->addWidget(ToolbarSeparator(pnl_Toolbar));
    cb_Drive->setFixedWidth(208);
    cb_WriteSpeed->setFixedWidth(60);
    row->addWidget(cb_Drive);
    row->addWidget(cb_WriteSpeed);
    row->addWidget(ToolbarSeparator(pnl_Toolbar));
    row->addWidget(btn_Info);
    row->addWidget(btn_Erase);
}

void TDiscCompilationWindow::AddProcessOptions(QGridLayout *options)
{
    chk_Verify = new QCheckBox(pnl_Options);
    chk_Verify->setObjectName(QStringLiteral("chk_Verify"));
    lbl_Verify = new QLabel(pnl_Options);
    lbl_Verify->setObjectName(QStringLiteral("lbl_Verify"));
    lbl_Verify->setBuddy(chk_Verify);
    options->addWidget(chk_Verify, 0, 0);
    options->addWidget(lbl_Verify, 0, 1);
}

QList<QMenu *> TDiscCompilationWindow::ProgramMenus()
{
    Platelore1 = MenuItem(this, "Platelore1", QKeySequence(Qt::Key_F5));
    EjectDisc1 = MenuItem(this, "EjectDisc1", QKeySequence(Qt::CTRL | Qt::Key_E));
    Refresh1 = MenuItem(this, "Refresh1", QKeySequence());
    EraseDisc1 = MenuItem(this, "EraseDisc1", QKeySequence(Qt::CTRL | Qt::Key_Delete));
    Recorder1->addActions({Platelore1, EjectDisc1, Refresh1, EraseDisc1});
    const QList<QAction *> more = MoreRecorderItems();
    if (!more.isEmpty()) {
        Recorder1->addSeparator();
        Recorder1->addActions(more);
    }
    return {Recorder1};
}

void TDiscCompilationWindow::LoadProgramWindowSettings(const IniFile &ini)
{
    int_Device = ini.readInteger(MainSection, QStringLiteral("Device"), 0);
}

void TDiscCompilationWindow::SaveProgramWindowSettings(IniFile &ini)
{
    ini.writeInteger(MainSection, QStringLiteral("Device"), cb_Drive->currentIndex());
}
