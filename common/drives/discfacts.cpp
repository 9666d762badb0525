#include "common/drives/discfacts.h"

#include <QApplication>
#include <QLocale>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <functional>
#include <cmath>

#include "common/drives/splashform.h"
#include "common/lang/language.h"
#include "engine/component/tfoxburnersdk.h"

namespace {

QIcon drawn(int size, qreal ratio, const std::function<void(QPainter &, qreal)> &paint, bool onDisc)
{
    QPixmap pm;
    if (onDisc) {
        pm = Splash::discPicture(size, ratio);
    } else {
        pm = QPixmap(QSize(size, size) * ratio);
        pm.setDevicePixelRatio(ratio);
        pm.fill(Qt::transparent);
    }
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p, qreal(size));
    return QIcon(pm);
}

QIcon noteOnDisc(int size, qreal ratio)
{
    return drawn(size, ratio, [](QPainter &p, qreal s) {
        p.setPen(QPen(QColor(0x20, 0x30, 0x60), s / 10.0));
        p.setBrush(QColor(0x20, 0x30, 0x60));
        p.drawLine(QPointF(s * 0.62, s * 0.2), QPointF(s * 0.62, s * 0.72));
        p.drawEllipse(QPointF(s * 0.52, s * 0.74), s * 0.11, s * 0.09);
    }, true);
}

// A rounded tag with a short label: the file systems and CD-Text.
QIcon tag(int size, qreal ratio, const QString &label, const QColor &colour)
{
    return drawn(size, ratio, [&](QPainter &p, qreal s) {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawRoundedRect(QRectF(s * 0.06, s * 0.18, s * 0.88, s * 0.64), s * 0.14, s * 0.14);
        QFont font = QApplication::font();
        font.setBold(true);
        font.setPixelSize(std::max(5, int(s * (label.size() > 2 ? 0.34 : 0.44))));
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, label);
    }, false);
}

} // namespace

QString GroupedNumber(qint64 value)
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(value);
}

qint64 WholeMegabytes(double bytes)
{
    return std::llround(bytes / 1048576.0);
}

DiscFacts ReadDiscFacts(TFoxBurnerSDK &sdk)
{
    DiscFacts facts;
    facts.Medium = sdk.MediumInformation();
    const TMediumInfo &m = facts.Medium;
    if (m.LastSession > 0 && m.LastSession >= m.FirstSession) {
        const int last = std::min(m.LastSession, m.FirstSession + MaxDiscSessions - 1);
        int tracksLeft = MaxDiscTracks;
        for (int s = m.FirstSession; s <= last; ++s) {
            DiscSessionFacts session;
            session.Number = s;
            sdk.GetSessionInformation(0, s);
            session.Info = sdk.SessionInformation();
            facts.SessionBytes += session.Bytes();
            for (int t = session.Info.FirstTrack; t <= session.Info.LastTrack && tracksLeft > 0; ++t, --tracksLeft) {
                sdk.GetTrackInformation(0, t);
                session.Tracks.append({t, sdk.TrackInformation()});
            }
            facts.Sessions.append(session);
        }
    }
    // The engine may call an overwritable disc empty or complete whatever it
    // holds, so its first track decides.
    if (TFoxBurnerSDK::MediumTraits(m.MediumTypeCode).overwritable) {
        sdk.GetTrackInformation(0, 1);
        const TFileSystemTypes fs = sdk.TrackInformation().FileSystem;
        facts.Blank = !(fs.testFlag(fstISO9660) || fs.testFlag(fstUDF) || fs.testFlag(fstJoliet));
    } else {
        facts.Blank = m.MediumStatus == mtEmptyDisk || m.MediumUsedSize == 0;
    }
    return facts;
}

QString DiscFacts::StatusText() const
{
    if (Blank)
        return GetLangString("v3.0", "EmptyDisc", "Empty disc");
    switch (Medium.MediumStatus) {
    case mtIncompleteDisk:
        return GetLangString("v3.0", "IncompleteDisc", "Incomplete disc");
    case mtCompleteDisk:
        return GetLangString("v3.0", "CompleteDisc", "Complete disc");
    case mtOther:
        return GetLangString("Captions3", "Unknown", "Unknown");
    case mtEmptyDisk:
        break;
    }
    return QString();
}

QList<DiscInfoRow> DiscInfoRows(const DiscFacts &facts, const QString &discType, QString (*sizeText)(qint64 bytes))
{
    return {
        {GetLangString("v3.0", "DiscType", "Disc type"), discType},
        {GetLangString("v3.0", "DiscStatus", "Disc status"), facts.StatusText()},
        {GetLangString("v3.0", "DiscSpace", "Disc space"), sizeText(facts.Medium.MediumSize)},
        {GetLangString("v3.0", "UsedSpace", "Used space"), sizeText(facts.UsedBytes())},
        {GetLangString("v3.0", "FreeSpace", "Free space"), sizeText(facts.FreeBytes())},
        {GetLangString("v3.0", "Sessions", "Sessions"), QString::number(facts.Medium.LastSession)},
    };
}

QVector<QIcon> DiscTreeImages(int size, qreal ratio)
{
    QStyle *style = QApplication::style();
    return {QIcon(Splash::discPicture(size, ratio)),
            style->standardIcon(QStyle::SP_DirIcon),
            style->standardIcon(QStyle::SP_FileIcon),
            style->standardIcon(QStyle::SP_MediaVolume),
            noteOnDisc(size, ratio),
            tag(size, ratio, QStringLiteral("B"), QColor(0xB0, 0x40, 0x30)),
            tag(size, ratio, QStringLiteral("UDF"), QColor(0x2E, 0x7D, 0x32)),
            tag(size, ratio, QStringLiteral("ISO"), QColor(0x1F, 0x5F, 0xA8)),
            tag(size, ratio, QStringLiteral("T"), QColor(0x7B, 0x3F, 0xA0))};
}
