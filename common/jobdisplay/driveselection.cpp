/*
 * Fills the write-speed list when a drive is chosen or refreshed, and turns the chosen entry back
 * into a speed for the burner SDK. With no disc in the drive, a fixed list is taken from the
 * disc-type row; otherwise the steps start from the drive's top speed. cb_DriveChosen keeps the
 * drive while a job holds it, and otherwise calls cb_DriveChange, which sets the device, reads the
 * disc and refills the list. It also stores the speed unit in Job.int_WriteSpeedUnit, which
 * cb_WriteSpeedChange multiplies by the entry's number.
 */
#include "common/jobdisplay/driveselection.h"

#include <QApplication>
#include <QComboBox>

#include <cmath>

#include "engine/component/tfoxburnersdk.h"
#include "common/drives/runform.h"
#include "common/drives/tfrm_platelore.h"
#include "common/drives/tfrm_readdisc.h"
#include "common/jobdisplay/speedsteps.h"
#include "common/mainwindow/mainwindowbase.h"
#include "platform/conversionerror.h"

namespace {

// The number of an entry such as "16x".
int EntryNumber(const QString &entry)
{
    // Drops the trailing 'x', so "16x" gives StrToInt("16"), which is 16.
    return StrToInt(entry.left(entry.size() - 1));
}

} // namespace

// Row 0 is CD and rows 1 and 2 are DVD; any other row falls to Blu-ray. Entries run from fastest
// to slowest.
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

SpeedSteps DriveSelection::DiscSpeeds(TFoxBurnerSDK &sdk)
{
    // The speed read back after asking for -1 is the top of the steps; the callback sets each step
    // and returns the text of the speed the drive then reports.
    sdk.SetBurnSpeed(-1);
    const int max = sdk.BurnSpeed();
    return StepSpeeds(max, sdk.SpeedToText(max), [&sdk](int speed) {
        sdk.SetBurnSpeed(speed);
        return sdk.SpeedToText(sdk.BurnSpeed());
    });
}

QString DriveSelection::LayeredDiscType(const TMediumInfo &medium)
{
    QString result = medium.MediumType;
    // Only BD codes get layer suffixes: two layers give " DL", three or more give " DL XL". The
    // DVD-RW codes are renamed whatever came before.
    if (TFoxBurnerSDK::MediumTraits(medium.MediumTypeCode).sizeRow == TDiscSizeRow::BD) {
        const int layers = TFoxBurnerSDK::DiscLayers(medium.MediumTypeCode, medium.MediumSize);
        if (layers >= 2)
            result += QStringLiteral(" DL");
        if (layers >= 3)
            result += QStringLiteral(" XL");
    }
    if (medium.MediumTypeCode == mtcDVD_RW_RO || medium.MediumTypeCode == mtcDVD_RW_SR)
        result = QStringLiteral("DVD-RW");
    return result;
}

void TMainWindowBase::cb_DriveChosen()
{
    // A job keeps its drive until it has ended: the choice goes back.
    if (JobHoldsDrive && JobHoldsDrive()) {
        if (sdk_Burner) {
            const QSignalBlocker quiet(cb_Drive);
            cb_Drive->setCurrentIndex(sdk_Burner->BurnDevice() - 1);
        }
        return;
    }
    cb_DriveChange();
}

void TMainWindowBase::cb_DriveChange()
{
    TFoxBurnerSDK *sdk = sdk_Burner;
    if (!sdk)
        return;
    sdk->SetBurnDevice(cb_Drive->currentIndex() + 1);
    RunForm(frm_ReadDisc, this);

    QComboBox *list = cb_WriteSpeed;
    // Keeps the combo box from signalling while it is cleared and refilled.
    const QSignalBlocker bulk(list);
    list->clear();
    if (Drives.sdk_NoDisc) {
        const DriveSelection::FixedSpeeds fixed = DriveSelection::FixedSpeedList(FixedSpeedRow());
        Job.int_WriteSpeedUnit = fixed.unit;
        list->addItems(fixed.entries);
    } else {
        const SpeedSteps steps = DriveSelection::DiscSpeeds(*sdk);
        Job.int_WriteSpeedUnit = steps.Unit;
        list->addItems(steps.Entries);
    }
    // Low speed picks the last, slowest entry; optimal speed picks the second entry when there are
    // at least two, otherwise the first.
    if (Settings.bool_LowSpeed)
        list->setCurrentIndex(list->count() - 1);
    else if (Settings.bool_OptimalSpeed)
        list->setCurrentIndex(list->count() >= 2 ? 1 : 0);
    else
        list->setCurrentIndex(0);
    list->update();
}

int TMainWindowBase::FixedSpeedRow() const
{
    return cb_Disc->currentIndex();
}

void TMainWindowBase::cb_WriteSpeedChange()
{
    TFoxBurnerSDK *sdk = sdk_Burner;
    if (!sdk)
        return;
    const QComboBox *list = cb_WriteSpeed;
    // Low speed forces 1. A single entry, or the first entry, gives -1. Any later entry gives its
    // number times the unit, for example "8x" with unit u gives 8*u.
    if (Settings.bool_LowSpeed)
        sdk->SetBurnSpeed(1);
    else if (list->count() == 1)
        sdk->SetBurnSpeed(-1);
    else if (list->currentIndex() > 0)
        sdk->SetBurnSpeed(EntryNumber(list->currentText()) * Job.int_WriteSpeedUnit);
    else
        sdk->SetBurnSpeed(-1);
}

QString TMainWindowBase::DiscType()
{
    const TFoxBurnerSDK *sdk = sdk_Burner;
    if (!sdk)
        return QString();
    const TMediumInfo &medium = sdk->MediumInformation();
    // The same DVD-RW rename as LayeredDiscType, but with no layer suffix.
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
    // Re-reads the disc and refills the speeds like choosing a drive, but without the job check in
    // cb_DriveChosen.
    cb_DriveChange();
}
