// The drive page: the drive's identity and support rows and the read/write
// table of seventeen media, each line also in the summary.
#include "inspection/platelore/tfrm_main.h"

#include <QComboBox>
#include <QTreeWidget>

#include <algorithm>

#include "common/lang/language.h"
#include "engine/component/tfoxburnersdk.h"

namespace {

using Flag = bool TDeviceCapabilities::*;

// One row of the read/write table. read and write point at flags of TDeviceCapabilities, and
// gapBefore puts a blank row above it.
struct MediumRow
{
    const char *name;
    Flag read;
    Flag write; // null: the drive cannot write this medium at all
    bool gapBefore;
};

// Seventeen media in order. Blank rows open the DVD, BD and DVD-RAM/ROM groups. Only the two ROM
// rows have no write flag.
const MediumRow MediumRows[] = {
    {"CD-R", &TDeviceCapabilities::ReadCDR, &TDeviceCapabilities::WriteCDR, false},
    {"CD-RW", &TDeviceCapabilities::ReadCDRW, &TDeviceCapabilities::WriteCDRW, false},
    {"DVD-R", &TDeviceCapabilities::ReadDVDR, &TDeviceCapabilities::WriteDVDR, true},
    {"DVD-RW", &TDeviceCapabilities::ReadDVDRW, &TDeviceCapabilities::WriteDVDRW, false},
    {"DVD+R", &TDeviceCapabilities::ReadDVDRPlus, &TDeviceCapabilities::WriteDVDRPlus, false},
    {"DVD+RW", &TDeviceCapabilities::ReadDVDRWPlus, &TDeviceCapabilities::WriteDVDRWPlus, false},
    {"DVD-R DL", &TDeviceCapabilities::ReadDVDDL, &TDeviceCapabilities::WriteDVDDL, false},
    {"DVD-RW DL", &TDeviceCapabilities::ReadDVDMRDL, &TDeviceCapabilities::WriteDVDMRDL, false},
    {"DVD+R DL", &TDeviceCapabilities::ReadDVDRDLPlus, &TDeviceCapabilities::WriteDVDRDLPlus, false},
    {"DVD+RW DL", &TDeviceCapabilities::ReadDVDRWDLPlus, &TDeviceCapabilities::WriteDVDRWDLPlus, false},
    {"BD-R", &TDeviceCapabilities::ReadBlurayR, &TDeviceCapabilities::WriteBlurayR, true},
    {"BD-RE", &TDeviceCapabilities::ReadBlurayRE, &TDeviceCapabilities::WriteBlurayRE, false},
    {"BD-R XL", &TDeviceCapabilities::ReadBlurayRXL, &TDeviceCapabilities::WriteBlurayRXL, false},
    {"BD-RE XL", &TDeviceCapabilities::ReadBlurayREXL, &TDeviceCapabilities::WriteBlurayREXL, false},
    {"DVD-RAM", &TDeviceCapabilities::ReadDVDRAM, &TDeviceCapabilities::WriteDVDRAM, true},
    {"DVD-ROM", &TDeviceCapabilities::ReadDVD, nullptr, false},
    {"BD-ROM", &TDeviceCapabilities::ReadBlurayROM, nullptr, false},
};

// Column 0 keeps the default alignment. The other columns are centered when the list has more than
// two columns, as in the read/write table, and left-aligned otherwise, as in the two-column info
// list.
void addRow(QTreeWidget *list, const QStringList &cells)
{
    auto *item = new QTreeWidgetItem(list, cells);
    for (int c = 1; c < cells.size(); ++c)
        item->setTextAlignment(c, list->columnCount() > 2 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
}

} // namespace

void Tfrm_Main::RefreshDriveInfo()
{
    lw_DriveInfo->clear();
    lw_ReadWrite->clear();
    // The blank summary line separates the drive section from whatever the summary already holds.
    AddSummaryLine(QString());

    TFoxBurnerSDK &sdk = *sdk_Burner;
    // Devices are numbered from 1, so the first entry in the box is device 1.
    const int device = cb_Drive->currentIndex() + 1;
    sdk.GetDeviceInfo(device);
    const TDeviceInfo info = sdk.DeviceInfo(device);
    const QString supported = GetLangString("v6.0", "Supported", "Supported");
    const QString unsupported = GetLangString("v6.0", "Not supported", "Not supported");
    // The empty entries are spacer rows: they appear in the list, but their empty caption keeps
    // them out of the summary.
    const struct
    {
        QString caption, value;
    } rows[] = {
        {GetLangString("v3.1.2", "Vendor", "Vendor"), info.VendorID},
        {GetLangString("v3.1.2", "Product", "Product"), info.ProductID},
        {GetLangString("v3.1.2", "Firmware", "Firmware version"), info.Revision},
        {GetLangString("v3.1.2", "Serial", "Serial number"), info.SerialNumber},
        {GetLangString("v3.1.2", "Connection", "Connection type"), info.ConnectionInterface},
        {GetLangString("v3.1.2", "Interface", "Interface"), info.PhysicalInterface},
        {GetLangString("v3.1.2", "Buffer", "Buffer size"),
         QString::number(info.BufferSize) + QLatin1Char(' ') + GetLangString("Strings2", "KB", "KB")},
        {},
        {GetLangString("v3.1.2", "Region", "Region code"), QString::number(info.RegionCode)},
        {GetLangString("v3.1.2", "Changes", "Region code changes left"), QString::number(info.RegionCodeChangesLeft)},
        {},
        {GetLangString("v6.0", "Testwrite", "Test write"), info.Capabilities.WriteTest ? supported : unsupported},
        {GetLangString("v6.0", "BufferProtection", "Buffer protection"),
         info.Capabilities.UnderrunProtection ? supported : unsupported},
    };
    for (const auto &row : rows) {
        addRow(lw_DriveInfo, {row.caption, row.value});
        if (!row.caption.isEmpty())
            AddSummaryLine(row.caption + QStringLiteral(": ") + row.value);
    }

    // The captions fit whatever the language makes of them.
    lw_DriveInfo->resizeColumnToContents(0);
    // The caption column gets at least 150 pixels, otherwise its content width plus 12.
    lw_DriveInfo->setColumnWidth(0, std::max(150, lw_DriveInfo->columnWidth(0) + 12));

    const QString read = GetLangString("v3.1.2", "Read", "Read");
    const QString write = GetLangString("v3.1.2", "Write", "Write");
    const QString none = QStringLiteral("-");
    for (const MediumRow &row : MediumRows) {
        if (row.gapBefore)
            addRow(lw_ReadWrite, {QString(), QString(), QString()});
        const QString r = info.Capabilities.*row.read ? read : none;
        // The null check comes first, so a medium without a write flag shows "-" and its member
        // pointer is never dereferenced.
        const QString w = row.write && info.Capabilities.*row.write ? write : none;
        addRow(lw_ReadWrite, {QString::fromLatin1(row.name), r, w});
        // Gives lines such as "CD-R: Read | Write" or "DVD-ROM: Read | -".
        AddSummaryLine(QString::fromLatin1(row.name) + QStringLiteral(": ") + r + QStringLiteral(" | ") + w);
    }
}
