#include "common/mainwindow/timagelist.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

struct Palette
{
    QColor main, accent, outline, fill;
    bool filled;
    qreal outlineWidth;
};

Palette paletteFor(TImageList::Look look)
{
    switch (look) {
    case TImageList::Xp:
        return {QColor(0x2E, 0x6B, 0xC6), QColor(0xE0, 0x8A, 0x1E), QColor(0x1B, 0x2B, 0x45), QColor(0xF3, 0xF6, 0xFB),
                true, 1.2};
    case TImageList::Img:
        return {QColor(0x44, 0x44, 0x44), QColor(0x44, 0x44, 0x44), QColor(0x44, 0x44, 0x44), QColor(0, 0, 0, 0),
                false, 1.6};
    case TImageList::Standard:
    default:
        return {QColor(0x1E, 0x88, 0xE5), QColor(0xE5, 0x39, 0x35), QColor(0x37, 0x47, 0x4F), QColor(0xFA, 0xFA, 0xFA),
                true, 1.0};
    }
}

// A disc: outer ring, hole and a light reflection.
void drawDisc(QPainter &p, const Palette &c, const QRectF &r)
{
    QRadialGradient shine(r.center(), r.width() / 2);
    shine.setColorAt(0, c.fill);
    shine.setColorAt(1, c.filled ? c.main.lighter(170) : QColor(0, 0, 0, 0));
    p.setBrush(c.filled ? QBrush(shine) : QBrush(Qt::NoBrush));
    p.drawEllipse(r);
    const qreal hole = r.width() * 0.22;
    p.setBrush(c.filled ? QBrush(c.main) : QBrush(Qt::NoBrush));
    p.drawEllipse(QRectF(r.center().x() - hole / 2, r.center().y() - hole / 2, hole, hole));
}

void drawGlyph(QPainter &p, int index, const Palette &c)
{
    // All glyphs are drawn on a 24 x 24 grid and scaled by the caller.
    p.setPen(QPen(c.outline, c.outlineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    switch (index) {
    case 0: { // burn: a disc with a flame
        drawDisc(p, c, QRectF(2, 4, 17, 17));
        QPainterPath flame;
        flame.moveTo(18, 21);
        flame.cubicTo(13, 19, 16, 12, 18, 8);
        flame.cubicTo(19, 12, 23, 14, 21, 19);
        flame.closeSubpath();
        p.setBrush(c.filled ? c.accent : Qt::NoBrush);
        p.drawPath(flame);
        break;
    }
    case 1: { // options: a cog
        QPainterPath cog;
        for (int i = 0; i < 8; ++i) {
            QTransform t;
            t.translate(12, 12);
            t.rotate(i * 45.0);
            cog.addPolygon(t.map(QPolygonF(QRectF(-2, -10, 4, 5))));
        }
        cog.addEllipse(QPointF(12, 12), 7, 7);
        p.setBrush(c.filled ? c.main : Qt::NoBrush);
        p.drawPath(cog.simplified());
        p.setBrush(c.filled ? c.fill : Qt::NoBrush);
        p.drawEllipse(QPointF(12, 12), 3, 3);
        break;
    }
    case 2: { // add: a sheet with a plus
        p.setBrush(c.filled ? c.fill : Qt::NoBrush);
        p.drawRect(QRectF(4, 2, 12, 16));
        p.setBrush(c.filled ? QColor(0x43, 0xA0, 0x47) : Qt::NoBrush);
        p.drawEllipse(QRectF(11, 11, 11, 11));
        p.setPen(QPen(c.filled ? Qt::white : c.outline, 2));
        p.drawLine(QPointF(16.5, 13.5), QPointF(16.5, 19.5));
        p.drawLine(QPointF(13.5, 16.5), QPointF(19.5, 16.5));
        break;
    }
    case 3: { // paste: a clipboard
        p.setBrush(c.filled ? c.accent.darker(120) : Qt::NoBrush);
        p.drawRoundedRect(QRectF(4, 4, 16, 18), 2, 2);
        p.setBrush(c.filled ? c.fill : Qt::NoBrush);
        p.drawRect(QRectF(7, 8, 10, 11));
        p.setBrush(c.filled ? c.outline : Qt::NoBrush);
        p.drawRoundedRect(QRectF(8, 2, 8, 4), 1, 1);
        break;
    }
    case 4: { // new folder
        QPainterPath folder;
        folder.moveTo(2, 6);
        folder.lineTo(9, 6);
        folder.lineTo(11, 8);
        folder.lineTo(20, 8);
        folder.lineTo(20, 20);
        folder.lineTo(2, 20);
        folder.closeSubpath();
        p.setBrush(c.filled ? QColor(0xF9, 0xC7, 0x4F) : Qt::NoBrush);
        p.drawPath(folder);
        p.setPen(QPen(c.filled ? QColor(0x43, 0xA0, 0x47) : c.outline, 2.2));
        p.drawLine(QPointF(18, 2), QPointF(18, 10));
        p.drawLine(QPointF(14, 6), QPointF(22, 6));
        break;
    }
    case 5: { // properties: a sheet with lines
        p.setBrush(c.filled ? c.fill : Qt::NoBrush);
        p.drawRect(QRectF(5, 2, 14, 20));
        p.setPen(QPen(c.filled ? c.main : c.outline, 1.5));
        for (int y = 7; y <= 17; y += 4)
            p.drawLine(QPointF(8, y), QPointF(16, y));
        break;
    }
    case 6: { // remove: a cross
        p.setPen(QPen(c.filled ? c.accent : c.outline, 3.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
        break;
    }
    case 7: { // disc information: a disc with an "i"
        drawDisc(p, c, QRectF(2, 2, 17, 17));
        p.setBrush(c.filled ? c.main : Qt::NoBrush);
        p.drawEllipse(QRectF(12, 12, 11, 11));
        p.setPen(QPen(c.filled ? Qt::white : c.outline, 2));
        p.drawPoint(QPointF(17.5, 14.5));
        p.drawLine(QPointF(17.5, 17), QPointF(17.5, 21));
        break;
    }
    case 8: { // erase: a disc with an eraser
        drawDisc(p, c, QRectF(2, 2, 17, 17));
        QTransform t;
        t.translate(17, 17);
        t.rotate(-45);
        p.setBrush(c.filled ? QColor(0xEC, 0x40, 0x7A) : Qt::NoBrush);
        p.drawPolygon(t.map(QPolygonF(QRectF(-6, -3, 12, 6))));
        break;
    }
    case 9:    // move up: an arrow
    case 10: { // move down
        const double tip = index == 9 ? 3 : 21;
        const double base = index == 9 ? 13 : 11;
        p.setBrush(c.filled ? c.main : Qt::NoBrush);
        p.drawPolygon(QPolygonF({QPointF(12, tip), QPointF(20, base), QPointF(4, base)}));
        p.drawRect(QRectF(9, index == 9 ? 13 : 3, 6, 8));
        break;
    }
    default:
        break;
    }
}

QIcon makeIcon(int index, TImageList::Look look, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 24.0, size / 24.0);
    drawGlyph(painter, index, paletteFor(look));
    painter.end();
    return QIcon(pixmap);
}

} // namespace

TImageList::TImageList(const QString &name, Look look, int size, QObject *parent)
    : QObject(parent)
    , m_look(look)
    , m_size(size)
{
    setObjectName(name);
    m_icons.resize(GlyphCount);
}

QIcon TImageList::icon(int index) const
{
    if (index < 0 || index >= GlyphCount)
        return QIcon();
    if (m_icons[index].isNull())
        m_icons[index] = makeIcon(index, m_look, m_size);
    return m_icons[index];
}
