// What every burning window does alike when it is made and started: the
// client column of tool bar, project view and process view, the fonts and
// taskbar progress of its creation, and the drive chosen at start-up.
#include "common/mainwindow/mainwindowbase.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QTextEdit>
#include <QVBoxLayout>

#include "common/taskprogress/twin7taskprogressbar.h"

void TMainWindowBase::LayOutClientColumn()
{
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("pnl_Client"));
    auto *column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(pnl_Toolbar);
    column->addWidget(pnl_Project, 1);
    column->addWidget(pnl_Process, 1);
    setCentralWidget(client);
}

void TMainWindowBase::BeginFormCreate()
{
    prg_Win7 = new TWin7TaskProgressBar(this);
    prg_Win7->setVisible(false);
    GetTranslation();
    const QFont iconFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    setFont(iconFont);
    mem_MainLog->setFont(iconFont);
    QFont actionFont = pnl_Action->font();
    actionFont.setBold(true);
    pnl_Action->setFont(actionFont);
}

bool TMainWindowBase::StartDrives()
{
    if (!InitializeDrives())
        return false;
    if (int_Device < 0)
        int_Device = 0;
    cb_Drive->setCurrentIndex(int_Device > cb_Drive->count() - 1 ? (cb_Drive->count() > 0 ? 0 : -1) : int_Device);
    return true;
}
