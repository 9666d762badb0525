#include "datacompiler/disccompilation/tdisccompilationwindow.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "datacompiler/burnroad/tburnroad.h"
#include "common/engineoptions/disclabel.h"
#include "platform/uiseam.h"

TDiscCompilationWindow::TDiscCompilationWindow(QWidget *parent) : TCompilationWindow(parent)
{
    tmr_Verify = new QTimer(this);
    tmr_Verify->setObjectName(QStringLiteral("tmr_Verify"));
    tmr_Verify->setInterval(100);
}

TDiscCompilationWindow::~TDiscCompilationWindow() = default;

void TDiscCompilationWindow::BuildDiscCompilationForm()
{
    BuildCompilationForm();
    const std::pair<QAction *, void (TMainWindowBase::*)()> driveCommands[] = {
        {Platelore1, &TMainWindowBase::btn_InfoClick},
        {EjectDisc1, &TMainWindowBase::EjectDisc1Click},
        {Refresh1, &TMainWindowBase::btn_RefreshClick},
        {EraseDisc1, &TMainWindowBase::btn_EraseClick}};
    for (const auto &command : driveCommands)
        connect(command.first, &QAction::triggered, this, Seam::guarded(this, command.second));
}

void TDiscCompilationWindow::InstallBurnRoad(TBurnRoad *road)
{
    BurnRoad = road;
    const auto burn = Seam::guarded(this, [this] { BurnRoad->btn_BurnClick(); });
    connect(btn_Burn, &QToolButton::clicked, this, burn);
    connect(Burn1, &QAction::triggered, this, burn);
    connect(btn_Advance, &QPushButton::clicked, this, Seam::guarded(this, [this] { BurnRoad->btn_AdvanceClick(); }));
}

void TDiscCompilationWindow::FinishProcess()
{
    BurnRoad->FinishProcess();
}

void TDiscCompilationWindow::btn_CancelClick()
{
    BurnRoad->Cancel();
}

bool TDiscCompilationWindow::JobAllowsClose()
{
    // No phase of a job may lose its window: the close stops what runs
    // (or waits for an abort or the end of a copy) instead.
    return BurnRoad->AllowClose();
}

void TDiscCompilationWindow::PrepareDiscLabel()
{
    DiscLabel::Prepare(Settings.str_DiscTitle, QString::number(Job.int_Copy + 1), str_LastDiscLabel, txt_DiscName);
}
