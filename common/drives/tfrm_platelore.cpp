/*
 * Builds the disc information once, at construction. It picks the icon set by screen density,
 * reads the disc facts from the engine once, and fills tv_Disc with a disc root, one node per
 * session and one per track. lw_Info is then filled from DiscInfoRows with the same facts. With no
 * main window, no engine, or sdk_NoDisc set, lw_Info shows a single "No disc" row and tv_Disc
 * stays empty. OK only closes the window.
 */
#include "common/drives/tfrm_platelore.h"

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTreeWidget>

#include "common/drives/burneraccess.h"
#include "common/drives/discfacts.h"
#include "common/lang/language.h"

Tfrm_Platelore *frm_Platelore = nullptr;

namespace {

// Pads to at least two digits: 3 gives "03" and 12 gives "12". Three-digit values stay whole,
// because the field width is a minimum.
QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// The megabyte formatter handed to DiscInfoRows. Unlike the tree labels, which use
// QString::number, it goes through GroupedNumber.
QString megabyteText(qint64 bytes)
{
    return GroupedNumber(WholeMegabytes(double(bytes))) + QLatin1Char(' ') + GetLangString("Strings2", "MB", "MB");
}

} // namespace

Tfrm_Platelore::Tfrm_Platelore(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frm_Platelore"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    // Clears the context help button hint, so the title bar shows no help button.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(402, 357);

    lw_Info = new QTreeWidget(this);
    lw_Info->setObjectName(QStringLiteral("lw_Info"));
    lw_Info->setGeometry(8, 8, 386, 129);
    lw_Info->setColumnCount(2);
    lw_Info->setHeaderHidden(true);
    lw_Info->setRootIsDecorated(false);
    lw_Info->setSelectionBehavior(QAbstractItemView::SelectRows);
    lw_Info->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lw_Info->header()->setStretchLastSection(true);
    // 85 is also the floor FormCreate keeps when it widens this column to fit its captions.
    lw_Info->setColumnWidth(0, 85);

    tv_Disc = new QTreeWidget(this);
    tv_Disc->setObjectName(QStringLiteral("tv_Disc"));
    tv_Disc->setGeometry(8, 145, 386, 161);
    tv_Disc->setHeaderHidden(true);
    tv_Disc->setRootIsDecorated(false);
    tv_Disc->setIndentation(27);
    tv_Disc->setEditTriggers(QAbstractItemView::NoEditTriggers);

    btn_Ok = new QPushButton(this);
    btn_Ok->setObjectName(QStringLiteral("btn_Ok"));
    btn_Ok->setGeometry(314, 318, 80, 27);
    btn_Ok->setDefault(true);
    connect(btn_Ok, &QPushButton::clicked, this, [this] { btn_OkClick(); });

    // The dialog shows the first five of the disc tree's images.
    const qreal ratio = devicePixelRatioF();
    // FormCreate indexes these lists from 0 to 4, so each needs five images.
    png_16 = DiscTreeImages(16, ratio).mid(0, 5);
    png_32 = DiscTreeImages(32, ratio).mid(0, 5);
    FormCreate();
}

void Tfrm_Platelore::AddInfoRow(const QString &caption, const QString &value)
{
    auto *row = new QTreeWidgetItem(lw_Info);
    row->setText(0, caption);
    row->setText(1, value);
}

void Tfrm_Platelore::FormCreate()
{
    setFont(QApplication::font("QMenu"));
    // The first column fits its captions in any language and font.
    btn_Ok->setText(GetLangString("Buttons", "OK", "OK"));
    setWindowTitle(GetLangString("v2.3.0", "Platelore", "Disc Information"));

    TMainWindowBase *main = frm_Main;
    TFoxBurnerSDK *sdk = MainBurner();
    // This early return leaves ImageList null; nothing on this path reads it.
    if (!main || !sdk || main->Drives.sdk_NoDisc) {
        AddInfoRow(GetLangString("Captions3", "NoDisc", "No disc"), QString());
        return;
    }

    const QScreen *screen = this->screen();
    // Above 150 logical dpi the tree uses 32 px images: 144 dpi gives 16, 192 gives 32, and no
    // screen gives 16.
    const bool dense = screen && screen->logicalDotsPerInch() > 150;
    ImageList = dense ? &png_32 : &png_16;
    ImageSize = dense ? 32 : 16;
    tv_Disc->setIconSize(QSize(ImageSize, ImageSize));

    tv_Disc->clear();
    // The wait cursor covers ReadDiscFacts, which asks the engine for the session and track
    // details. No return lies between here and the restore at the end, so every set is undone.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString mb = GetLangString("Strings2", "MB", "MB");
    const DiscFacts facts = ReadDiscFacts(*sdk);

    auto *root = new QTreeWidgetItem(tv_Disc);
    // An audio CD gets a fixed, untranslated label and image 4; any other disc gets the main
    // window's disc type and image 0.
    root->setText(0, facts.IsAudioCD() ? QStringLiteral("Audio CD") : main->DiscType());
    root->setIcon(0, (*ImageList)[facts.IsAudioCD() ? 4 : 0]);
    for (const DiscSessionFacts &session : facts.Sessions) {
        auto *sessionNode = new QTreeWidgetItem(root);
        sessionNode->setText(0, GetLangString("v2.3.0", "Session", "Session") + QLatin1Char(' ') + twoDigits(session.Number)
                                    + QStringLiteral(" (") + QString::number(WholeMegabytes(double(session.Bytes())))
                                    + QLatin1Char(' ') + mb + QLatin1Char(')'));
        sessionNode->setIcon(0, (*ImageList)[1]);
        for (const DiscTrackFacts &t : session.Tracks) {
            const TTrackInfo &track = t.Info;
            QStringList names;
            if (track.FileSystem.testFlag(fstUDF))
                names << QStringLiteral("UDF");
            if (track.FileSystem.testFlag(fstISO9660))
                names << QStringLiteral("ISO9660");
            if (track.FileSystem.testFlag(fstBootable))
                names << GetLangString("v3.0", "Bootable", "Bootable");
            QString fileSystems = names.join(QLatin1Char('/'));
            // An empty track shows "Empty" in place of any file system names. A non-empty part
            // then gets ", " in front: UDF plus ISO9660 gives ", UDF/ISO9660", while no flags on a
            // non-empty track adds nothing.
            if (track.Size == 0)
                fileSystems = GetLangString("Captions3", "Empty", "Empty");
            if (!fileSystems.isEmpty())
                fileSystems = QStringLiteral(", ") + fileSystems;
            auto *trackNode = new QTreeWidgetItem(sessionNode);
            trackNode->setText(0, GetLangString("v2.3.0", "Track", "Track") + QLatin1Char(' ') + twoDigits(t.Number)
                                      + QStringLiteral(": ") + QString::number(WholeMegabytes(double(track.Size) * 2048))
                                      + QLatin1Char(' ') + mb + fileSystems);
            // Audio tracks get image 3, and every other format gets image 2.
            trackNode->setIcon(0, (*ImageList)[track.Format == tftAudio ? 3 : 2]);
        }
    }
    // The root has no expand decoration, so the whole tree is opened here.
    tv_Disc->expandAll();

    lw_Info->clear();
    for (const DiscInfoRow &row : DiscInfoRows(facts, main->DiscType(), &megabyteText))
        AddInfoRow(row.Caption, row.Value);
    lw_Info->resizeColumnToContents(0);
    // Adds 8 pixels of padding to the fitted width, with 85 as the floor: a fitted 70 gives 85,
    // and a fitted 120 gives 128.
    lw_Info->setColumnWidth(0, qMax(85, lw_Info->columnWidth(0) + 8));
    // Clears both the current item and the selection, so no row looks chosen when the dialog
    // opens.
    lw_Info->setCurrentItem(nullptr);
    lw_Info->clearSelection();
    QApplication::restoreOverrideCursor();
}

void Tfrm_Platelore::showEvent(QShowEvent *event)
{
    // Nothing to do: the view was built at creation and paints from the
    // modal loop. (Running the event loop here, before the modal loop has
    // started, could end the run before it begins.)
    QDialog::showEvent(event);
}

void Tfrm_Platelore::btn_OkClick()
{
    // QDialog's close path calls reject(), so the modal run returns Rejected even after OK.
    close();
}
