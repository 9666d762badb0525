#include "common/drives/tfrm_erase.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include "common/drives/burneraccess.h"
#include "common/drives/splashform.h"
#include "common/lang/language.h"

Tfrm_Erase *frm_Erase = nullptr;

Tfrm_Erase::Tfrm_Erase(QWidget *owner)
    : TSplashDialog(owner)
{
    setObjectName(QStringLiteral("frm_Erase"));
    Splash::build(this, "pnl_Main", pnl_Main, Image1);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    tmr_Refresh = new QTimer(this);
    tmr_Refresh->setObjectName(QStringLiteral("tmr_Refresh"));
    tmr_Refresh->setInterval(5000);
    tmr_Start = new QTimer(this);
    tmr_Start->setObjectName(QStringLiteral("tmr_Start"));
    tmr_Start->setInterval(10);
    tmr_Start->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    connect(tmr_Refresh, &QTimer::timeout, this, [this] { tmr_RefreshTimer(); });
    connect(tmr_Start, &QTimer::timeout, this, [this] { tmr_StartTimer(); });
    Timer1->start();
    tmr_Refresh->start();
    FormCreate();
    // Until the erase tells its end it has not happened: closed before (a
    // stop), the dialog leaves it cancelled, and one that had begun is
    // stopped and told as it ended.
    if (frm_Main)
        frm_Main->Drives.str_EraseError =
            GetLangString(QStringLiteral("Captions4"), QStringLiteral("Cancelled"), QStringLiteral("Operation cancelled by user"));
    connect(this, &QDialog::finished, this, [this] { StopUnfinishedErase(); });
}

void Tfrm_Erase::StopUnfinishedErase()
{
    tmr_Start->stop();
    TFoxBurnerSDK *sdk = MainBurner();
    QString outcome;
    if (m_started && sdk && sdk->StopErase(outcome))
        frm_Main->Drives.str_EraseError = outcome;
}

QString Tfrm_Erase::ElapsedText(int seconds)
{
    return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void Tfrm_Erase::FormCreate()
{
    str_Erase = GetLangString(QStringLiteral("Strings"), QStringLiteral("Erase"), QStringLiteral("Erasing disc, please wait..."));
    str_Format = GetLangString(QStringLiteral("Strings"), QStringLiteral("Format"),
                               QStringLiteral("Formatting disc, please wait..."));
}

void Tfrm_Erase::FormShow()
{
    int_Seconds = 0;
    str_Message = QuickErase ? str_Erase : str_Format;
    pnl_Main->setText(str_Message + QStringLiteral(" 00:00"));
    // The window paints from the modal loop before the timer fires.
    tmr_Start->start();
}

void Tfrm_Erase::tmr_StartTimer()
{
    tmr_Start->stop();
    if (TFoxBurnerSDK *sdk = MainBurner()) {
        m_started = true;
        sdk->Erase(QuickErase, false);
    }
}

void Tfrm_Erase::Timer1Timer()
{
    ++int_Seconds;
    pnl_Main->setText(str_Message + QLatin1Char(' ') + ElapsedText(int_Seconds));
}

void Tfrm_Erase::tmr_RefreshTimer()
{
    QApplication::processEvents();
}
