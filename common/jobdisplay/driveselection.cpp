#include "common/jobdisplay/driveselection.h"

#include <QApplication>
#include <QComboBox>

#include <cmath>

#include "common/drives/burneraccess.h"
#include "common/drives/runform.h"
#include "common/drives/tfrm_platelore.h"
#include "common/drives/tfrm_readdisc.h"
#include "common/mainwindow/mainwindowbase.h"
#include "platform/conversionerror.h"

namespace DriveSelection {

namespace {

// The number of an entry such as "16x".
int EntryNumber(const QString &entry)
{
    return StrToInt(entry.left(entry.size() - 1));
}

} // namespace

FixedSpeeds FixedSpeedList(int discRow)
{
    auto list = [](std::initializer_list<const char *> numbers) {
        QStringList entries;
        for (const char *n : numbers)
            entries << QString::fromLatin1(n) + QLatin1Char('x');
        return entries;
    };
    if (discRow == 0)
        return {150, list({"52", "32", "24", "16", "8", "4"})};
    if (discRow == 1 || discRow == 2)
        return {1385, list({"16", "12", "8", "6", "4", "2"})};
    return {4495, list({"6", "4", "2", "1"})};
}

void cb_DriveChange(TMainWindowBase &f)
{
    TFoxBurnerSDK *sdk = BurnerOf(f);
    if (!sdk)
        return;
    sdk->SetBurnDevice(f.cb_Drive->currentIndex() + 1);
    RunForm(frm_ReadDisc, &f);

    sdk->SetBurnSpeed(-1);
    const int max = sdk->BurnSpeed();
    QComboBox *list = f.cb_WriteSpeed;
    const QSignalBlocker bulk(list);
    list->clear();
    if (f.sdk_NoDisc) {
        const FixedSpeeds fixed = FixedSpeedList(f.cb_Disc->currentIndex());
        f.int_WriteSpeedUnit = fixed.unit;
        list->addItems(fixed.entries);
    } else {
        const QString first = sdk->SpeedToText(sdk->BurnSpeed());
        list->addItem(first);
        const int n = EntryNumber(first);
        f.int_WriteSpeedUnit = n;
        if (n > 0)
            f.int_WriteSpeedUnit = int(std::ceil(double(max) / n));
        // A step of 0 would never reach the slowest speed: the list then
        // holds the maximum alone.
        if (f.int_WriteSpeedUnit > 0) {
            int speed = max;
            while (f.int_WriteSpeedUnit < speed) {
                speed -= f.int_WriteSpeedUnit;
                sdk->SetBurnSpeed(speed);
                const QString text = sdk->SpeedToText(sdk->BurnSpeed());
                if (text != list->itemText(list->count() - 1))
                    list->addItem(text);
            }
        }
    }
    if (f.bool_LowSpeed)
        list->setCurrentIndex(list->count() - 1);
    else if (f.bool_OptimalSpeed)
        list->setCurrentIndex(list->count() >= 2 ? 1 : 0);
    else
        list->setCurrentIndex(0);
    list->update();
}

void cb_WriteSpeedChange(TMainWindowBase &f)
{
    TFoxBurnerSDK *sdk = BurnerOf(f);
    if (!sdk)
        return;
    const QComboBox *list = f.cb_WriteSpeed;
    if (f.bool_LowSpeed)
        sdk->SetBurnSpeed(1);
    else if (list->count() == 1)
        sdk->SetBurnSpeed(-1);
    else if (list->currentIndex() > 0)
        sdk->SetBurnSpeed(EntryNumber(list->currentText()) * f.int_WriteSpeedUnit);
    else
        sdk->SetBurnSpeed(-1);
}

QString DiscType(const TMainWindowBase &f)
{
    const TFoxBurnerSDK *sdk = BurnerOf(f);
    if (!sdk)
        return QString();
    const TMediumInfo &medium = sdk->MediumInformation();
    if (medium.MediumTypeCode == 7 || medium.MediumTypeCode == 9)
        return QStringLiteral("DVD-RW");
    return medium.MediumType;
}

void btn_InfoClick(TMainWindowBase &f)
{
    RunForm(frm_ReadDisc, &f);
    QApplication::processEvents();
    RunForm(frm_Platelore, &f);
}

} // namespace DriveSelection
