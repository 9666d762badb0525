#include "common/drives/tfrm_platelore.h"

#include <QApplication>
#include <QHeaderView>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QTreeWidget>

#include <cmath>

#include "common/drives/burneraccess.h"
#include "common/drives/splashform.h"
#include "common/lang/language.h"
#include "engine/component/tfoxburnersdk.h"

Tfrm_Platelore *frm_Platelore = nullptr;

namespace {

QString text(const char *section, const char *key, const char *fallback)
{
    return GetLangString(QString::fromLatin1(section), QString::fromLatin1(key), QString::fromUtf8(fallback));
}

qint64 megabytes(double bytes)
{
    return std::llround(bytes / 1048576.0);
}

// "#,0": whole number with the locale's thousands separators.
QString grouped(qint64 value)
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(value);
}

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QIcon noteOnDisc(int size, qreal ratio)
{
    QPixmap pm = Splash::discPicture(size, ratio);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x20, 0x30, 0x60), size / 10.0));
    p.setBrush(QColor(0x20, 0x30, 0x60));
    const qreal s = size;
    p.drawLine(QPointF(s * 0.62, s * 0.2), QPointF(s * 0.62, s * 0.72));
    p.drawEllipse(QPointF(s * 0.52, s * 0.74), s * 0.11, s * 0.09);
    return QIcon(pm);
}

QVector<QIcon> images(int size, qreal ratio)
{
    QStyle *style = QApplication::style();
    return {QIcon(Splash::discPicture(size, ratio)), style->standardIcon(QStyle::SP_DirIcon),
            style->standardIcon(QStyle::SP_FileIcon), style->standardIcon(QStyle::SP_MediaVolume),
            noteOnDisc(size, ratio)};
}

} // namespace

Tfrm_Platelore::Tfrm_Platelore(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frm_Platelore"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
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

    const qreal ratio = devicePixelRatioF();
    png_16 = images(16, ratio);
    png_32 = images(32, ratio);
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
    btn_Ok->setText(text("Buttons", "OK", "OK"));
    setWindowTitle(text("v2.3.0", "Platelore", "Disc Information"));

    TMainWindowBase *main = frm_Main;
    TFoxBurnerSDK *sdk = MainBurner();
    if (!main || !sdk || main->sdk_NoDisc) {
        AddInfoRow(text("Captions3", "NoDisc", "No disc"), QString());
        return;
    }

    const QScreen *screen = this->screen();
    const bool dense = screen && screen->logicalDotsPerInch() > 150;
    ImageList = dense ? &png_32 : &png_16;
    ImageSize = dense ? 32 : 16;
    tv_Disc->setIconSize(QSize(ImageSize, ImageSize));

    tv_Disc->clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString mb = text("Strings2", "MB", "MB");
    const TMediumInfo medium = sdk->MediumInformation();

    auto *root = new QTreeWidgetItem(tv_Disc);
    root->setText(0, main->DiscType());
    root->setIcon(0, (*ImageList)[0]);
    if (medium.ExtendedMediumType == emtCD_Audio) {
        root->setText(0, QStringLiteral("Audio CD"));
        root->setIcon(0, (*ImageList)[4]);
    }

    qint64 sessionsTotal = 0;
    if (medium.LastSession > 0) {
        for (int s = medium.FirstSession; s <= medium.LastSession; ++s) {
            sdk->GetSessionInformation(0, s);
            const TSessionInfo session = sdk->SessionInformation();
            const qint64 bytes = session.SessionSize * 2048;
            sessionsTotal += bytes;
            auto *sessionNode = new QTreeWidgetItem(root);
            sessionNode->setText(0, text("v2.3.0", "Session", "Session") + QLatin1Char(' ') + twoDigits(s)
                                        + QStringLiteral(" (") + QString::number(megabytes(double(bytes)))
                                        + QLatin1Char(' ') + mb + QLatin1Char(')'));
            sessionNode->setIcon(0, (*ImageList)[1]);
            for (int t = session.FirstTrack; t <= session.LastTrack; ++t) {
                sdk->GetTrackInformation(0, t);
                const TTrackInfo track = sdk->TrackInformation();
                QStringList names;
                if (track.FileSystem.testFlag(fstUDF))
                    names << QStringLiteral("UDF");
                if (track.FileSystem.testFlag(fstISO9660))
                    names << QStringLiteral("ISO9660");
                if (track.FileSystem.testFlag(fstBootable))
                    names << text("v3.0", "Bootable", "Bootable");
                QString fileSystems = names.join(QLatin1Char('/'));
                if (track.Size == 0)
                    fileSystems = text("Captions3", "Empty", "Empty");
                if (!fileSystems.isEmpty())
                    fileSystems = QStringLiteral(", ") + fileSystems;
                auto *trackNode = new QTreeWidgetItem(sessionNode);
                trackNode->setText(0, text("v2.3.0", "Track", "Track") + QLatin1Char(' ') + twoDigits(t)
                                          + QStringLiteral(": ") + QString::number(megabytes(double(track.Size) * 2048))
                                          + QLatin1Char(' ') + mb + fileSystems);
                trackNode->setIcon(0, (*ImageList)[track.Format == tftAudio ? 3 : 2]);
            }
        }
    }
    tv_Disc->expandAll();

    // Disc status: a rewritable disc is blank unless its first track holds a
    // file system; any other disc by what the engine reports.
    bool blank;
    if (TFoxBurnerSDK::MediumTraits(medium.MediumTypeCode).overwritable) {
        sdk->GetTrackInformation(0, 1);
        const TFileSystemTypes fs = sdk->TrackInformation().FileSystem;
        blank = !(fs.testFlag(fstISO9660) || fs.testFlag(fstUDF) || fs.testFlag(fstJoliet));
    } else {
        blank = medium.MediumStatus == mtEmptyDisk || medium.MediumUsedSize == 0;
    }
    bool complete = false;
    QString status;
    if (blank) {
        status = text("v3.0", "EmptyDisc", "Empty disc");
    } else {
        switch (medium.MediumStatus) {
        case mtIncompleteDisk:
            status = text("v3.0", "IncompleteDisc", "Incomplete disc");
            break;
        case mtCompleteDisk:
            status = text("v3.0", "CompleteDisc", "Complete disc");
            complete = true;
            break;
        case mtOther:
            status = text("Captions3", "Unknown", "Unknown");
            break;
        case mtEmptyDisk:
            break;
        }
    }

    lw_Info->clear();
    AddInfoRow(text("v3.0", "DiscType", "Disc type"), main->DiscType());
    AddInfoRow(text("v3.0", "DiscStatus", "Disc status"), status);
    AddInfoRow(text("v3.0", "DiscSpace", "Disc space"),
               grouped(megabytes(double(medium.MediumSize))) + QLatin1Char(' ') + mb);
    const qint64 used = sessionsTotal > 0 ? sessionsTotal : medium.MediumUsedSize;
    AddInfoRow(text("v3.0", "UsedSpace", "Used space"), grouped(megabytes(double(used))) + QLatin1Char(' ') + mb);
    AddInfoRow(text("v3.0", "FreeSpace", "Free space"),
               complete ? QStringLiteral("0 ") + mb
                        : grouped(megabytes(double(medium.MediumFreeSize))) + QLatin1Char(' ') + mb);
    AddInfoRow(text("v3.0", "Sessions", "Sessions"), QString::number(medium.LastSession));
    lw_Info->resizeColumnToContents(0);
    lw_Info->setColumnWidth(0, qMax(85, lw_Info->columnWidth(0) + 8));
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
    close();
}
