#include "common/jobdisplay/driveselection.h"

#include <QApplication>
#include <QComboBox>

#include <cmath>

#include "engine/component/tfoxburnersdk.h"
#include "common/drives/runform.h"
#include "common/drives/tfrm_platelore.h"
#include "common/drives/tfrm_readdisc.h"
#include "common/mainwindow/mainwindowbase.h"
#include "platform/conversionerror.h"

namespace {

// The number of an entry such as "16x".
int EntryNumber(const QString &entry)
{
    return StrToInt(entry.left(entry.size() - 1));
}

} // namespace

DriveSelection::FixedSpeeds DriveSelection::FixedSpeedList(int discRow)
{
    auto list = [](std::initializer_list<const char *> numbers) {
        QStringList entries;
        for (const char *n : numbers)
            entries << QString::fromLatin1(n) + QLatin1Char('x');
        return entries;
    };
    auto unitOf = [](int code) { return TFoxBurnerSDK::MediumTraits(code).speedUnit; };
    if (discRow == 0)
        return {unitOf(mtcCD_R), list({"52", "32", "24", "16", "8", "4"})};
    if (discRow == 1 || discRow == 2)
        return {unitOf(mtcDVD_R), list({"16", "12", "8", "6", "4", "2"})};
    return {unitOf(mtcBluray_R), list({"6", "4", "2", "1"})};
}

void TMainWindowBase::cb_DriveChange()
{
    TFoxBurnerSDK *sdk = sdk_Burner;
    if (!sdk)
        return;
    sdk->SetBurnDevice(cb_Drive->currentIndex() + 1);
    RunForm(frm_ReadDisc, this);

    sdk->SetBurnSpeed(-1);
    const int max = sdk->BurnSpeed();
    QComboBox *list = cb_WriteSpeed;
    const QSignalBlocker bulk(list);
    list->clear();
    if (sdk_NoDisc) {
        const DriveSelection::FixedSpeeds fixed = DriveSelection::FixedSpeedList(cb_Disc->currentIndex());
        int_WriteSpeedUnit = fixed.unit;
        list->addItems(fixed.entries);
    } else {
        const QString first = sdk->SpeedToText(sdk->BurnSpeed());
        list->addItem(first);
        const int n = EntryNumber(first);
        int_WriteSpeedUnit = n;
        if (n > 0)
            int_WriteSpeedUnit = int(std::ceil(double(max) / n));
        // A step of 0 would never reach the slowest speed: the list then
        // holds the maximum alone.
        if (int_WriteSpeedUnit > 0) {
            int speed = max;
            while (int_WriteSpeedUnit < speed) {
                speed -= int_WriteSpeedUnit;
                sdk->SetBurnSpeed(speed);
                const QString text = sdk->SpeedToText(sdk->BurnSpeed());
                if (text != list->itemText(list->count() - 1))
                    list->addItem(text);
            }
        }
    }
    if (bool_LowSpeed)
        list->setCurrentIndex(list->count() - 1);
    else if (bool_OptimalSpeed)
        list->setCurrentIndex(list->count() >= 2 ? 1 : 0);
    else
        list->setCurrentIndex(0);
    list->update();
}

void TMainWindowBase::cb_WriteSpeedChange()
{
    TFoxBurnerSDK *sdk = sdk_Burner;
    if (!sdk)
        return;
    const QComboBox *list = cb_WriteSpeed;
    if (bool_LowSpeed)
        sdk->SetBurnSpeed(1);
    else if (list->count() == 1)
        sdk->SetBurnSpeed(-1);
    else if (list->currentIndex() > 0)
        sdk->SetBurnSpeed(EntryNumber(list->currentText()) * int_WriteSpeedUnit);
    else
        sdk->SetBurnSpeed(-1);
}

QString TMainWindowBase::DiscType()
{
    const TFoxBurnerSDK *sdk = sdk_Burner;
    if (!sdk)
        return QString();
    const TMediumInfo &medium = sdk->MediumInformation();
    if (medium.MediumTypeCode == mtcDVD_RW_RO || medium.MediumTypeCode == mtcDVD_RW_SR)
        return QStringLiteral("DVD-RW");
    return medium.MediumType;
}

void TMainWindowBase::btn_InfoClick()
{
    RunForm(frm_ReadDisc, this);
    QApplication::processEvents();
    RunForm(frm_Platelore, this);
}


void TMainWindowBase::btn_RefreshClick()
{
    cb_DriveChange();
}
