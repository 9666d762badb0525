// The process view of a burning program's window: the action line, the
// log, the progress bars, the times, the options beside them and the
// Cancel/Advance place.
#include "common/mainwindow/mainwindowbase.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "common/lang/language.h"

void TMainWindowBase::BuildProcessView()
{
    auto *column = new QVBoxLayout(pnl_Process);
    column->setContentsMargins(10, 8, 10, 6);
    column->setSpacing(6);
    pnl_Action->setMinimumHeight(22);
    column->addWidget(pnl_Action);
    column->addWidget(mem_MainLog, 1);

    lbl_Written->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lbl_UsageValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *bars = new QGridLayout;
    bars->setHorizontalSpacing(8);
    bars->setVerticalSpacing(3);
    bars->addWidget(lbl_DiscProgress, 0, 0);
    bars->addWidget(lbl_Written, 0, 1);
    bars->addWidget(prg_Disc, 1, 0, 1, 2);
    if (HasBufferDisplay()) {
        bars->addWidget(lbl_Buffer, 2, 0);
        bars->addWidget(lbl_UsageValue, 2, 1);
        bars->addWidget(prg_Buffer, 3, 0, 1, 2);
    } else {
        for (QWidget *w : std::initializer_list<QWidget *>{lbl_Buffer, lbl_UsageValue, prg_Buffer})
            w->hide();
    }
    column->addLayout(bars);

    auto *times = new QGridLayout;
    times->setHorizontalSpacing(8);
    times->addWidget(lbl_TimeElapsed, 0, 0);
    times->addWidget(lbl_TimeElapsedValue, 0, 1);
    times->addWidget(lbl_TimeRemaining, 1, 0);
    times->addWidget(lbl_TimeRemainingValue, 1, 1);
    times->setColumnStretch(2, 1);

    auto *options = new QGridLayout(pnl_Options);
    options->setContentsMargins(0, 0, 0, 0);
    options->setHorizontalSpacing(4);
    AddProcessOptions(options);
    options->addWidget(chk_ShutDown, options->rowCount(), 0);
    options->addWidget(lbl_Shutdown, options->rowCount() - 1, 1);

    auto *lower = new QHBoxLayout;
    lower->addLayout(times, 1);
    lower->addWidget(pnl_Options, 0, Qt::AlignRight | Qt::AlignVCenter);
    column->addLayout(lower);

    // Cancel and Advance share one place, centred by FormResize.
    auto *buttons = new QWidget(pnl_Process);
    buttons->setObjectName(QStringLiteral("pnl_Buttons"));
    buttons->setFixedHeight(36);
    btn_Cancel->setParent(buttons);
    btn_Advance->setParent(buttons);
    btn_Advance->hide();
    for (QPushButton *button : {btn_Cancel, btn_Advance})
        button->setFixedSize(110, 28);
    column->addWidget(buttons);
}

void TMainWindowBase::TranslateProcessView()
{
    str_Cancelling = GetLangString("Strings", "Cancelling", "Cancelling");
    lbl_DiscProgress->setText(GetLangString("Captions", "DiscProgress", "Disc progress:"));
    str_Closing = GetLangString("Messages", "ClosingTrack", "Closing track");
    str_Written = GetLangString("Strings", "Written", "MB written");
    str_OF = GetLangString("Strings", "Of", "of");
    lbl_TimeElapsed->setText(GetLangString("Strings", "Elapsed", "Time elapsed:"));
    lbl_TimeRemaining->setText(GetLangString("v3.0", "Remaining", "Time remaining:"));
    lbl_Buffer->setText(GetLangString("v3.0", "Buffer", "Buffer") + QLatin1Char(':'));
    btn_Advance->setText(GetLangString("v2.2", "Advance", "Advance"));
}
