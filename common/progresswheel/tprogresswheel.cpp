#include "common/progresswheel/tprogresswheel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

TProgressWheel::TProgressWheel(QWidget *parent)
    : QWidget(parent)
    , FColorDoneMin(QColor(128, 0, 0))  // 0x000080 in blue-green-red order
    , FColorDoneMax(QColor(255, 0, 0))  // 0x0000FF
    , FColorRemain(QColor(192, 192, 192))
    , FColorInner(QColor(255, 255, 255))
{
    // paintEvent covers every pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TProgressWheel::changed(bool rebuildGradient)
{
    if (rebuildGradient)
        BuildGradient();
    update();
}

void TProgressWheel::setProgressAlign(TProgressAlign value)
{
    if (value == FProgressAlign)
        return;
    FProgressAlign = value;
    changed(true);
}

void TProgressWheel::setColorDoneMin(const QColor &value)
{
    if (value == FColorDoneMin)
        return;
    FColorDoneMin = value;
    changed(true);
}

void TProgressWheel::setColorDoneMax(const QColor &value)
{
    if (value == FColorDoneMax)
        return;
    FColorDoneMax = value;
    changed(true);
}

void TProgressWheel::setColorRemain(const QColor &value)
{
    if (value == FColorRemain)
        return;
    FColorRemain = value;
    changed(true);
}

void TProgressWheel::setColorInner(const QColor &value)
{
    if (value == FColorInner)
        return;
    FColorInner = value;
    changed(true);
}

void TProgressWheel::setGradientMode(TGradientMode value)
{
    if (value == FGradientMode)
        return;
    FGradientMode = value;
    changed(true);
}

void TProgressWheel::setStartAngle(int value)
{
    value = qBound(0, value, 359);
    if (value == FStartAngle)
        return;
    FStartAngle = value;
    changed(true);
}

void TProgressWheel::setMin(int value)
{
    if (value >= FMax)
        value = FMax - 1;
    if (value == FMin)
        return;
    FMin = value;
    if (FPosition < FMin)
        FPosition = FMin;
    changed(true);
}

void TProgressWheel::setMax(int value)
{
    if (value <= FMin)
        value = FMin + 1;
    if (value == FMax)
        return;
    FMax = value;
    if (FPosition > FMax)
        FPosition = FMax;
    changed(true);
}

void TProgressWheel::setPosition(int value)
{
    value = qBound(FMin, value, FMax);
    if (value == FPosition)
        return;
    FPosition = value;
    changed(false);
}

void TProgressWheel::setInnerSize(int value)
{
    value = qBound(0, value, 99);
    if (value == FInnerSize)
        return;
    FInnerSize = value;
    changed(false);
}

void TProgressWheel::setShowText(bool value)
{
    if (value == FShowText)
        return;
    FShowText = value;
    changed(false);
}

QColor TProgressWheel::Color() const
{
    return FColor.isValid() ? FColor : palette().color(QPalette::Base);
}

void TProgressWheel::setColor(const QColor &value)
{
    if (value == FColor)
        return;
    FColor = value;
    changed(false);
}

QString TProgressWheel::displayText()
{
    QString text = QString::number(qint64(FPosition - FMin) * 100 / (FMax - FMin)) + QLatin1Char('%');
    if (FOnText)
        FOnText(this, text);
    return text;
}

void TProgressWheel::Click()
{
    Q_EMIT clicked();
}

QRect TProgressWheel::squareArea() const
{
    const int side = qMin(width(), height());
    QRect s(0, 0, side, side);
    switch (FProgressAlign) {
    case paCenter:
        s.translate((width() - side) / 2, (height() - side) / 2);
        break;
    case paRightOrBottom:
        s.translate(width() - side, height() - side);
        break;
    case paLeftOrTop:
        break;
    }
    return s;
}

QColor TProgressWheel::GradientColor(const QColor &c1, const QColor &c2, int value, int max, int min)
{
    const double f = max == min ? 0.0 : double(value - min) / double(max - min);
    const QColor a = c1.toRgb();
    const QColor b = c2.toRgb();
    return QColor(qRound(a.red() + (b.red() - a.red()) * f), qRound(a.green() + (b.green() - a.green()) * f),
                  qRound(a.blue() + (b.blue() - a.blue()) * f));
}

// Qt measures pie angles counter-clockwise from 3 o'clock in sixteenths of a
// degree; the wheel measures clockwise from 12 o'clock.
static int qtStartAngle(double clockwiseFromTop)
{
    return qRound((90.0 - clockwiseFromTop) * 16);
}

void TProgressWheel::BuildGradient()
{
    if (FGradientMode != gmAngle) {
        FGradient = QImage();
        return;
    }
    const int side = 3 * qMin(width(), height());
    if (side <= 0) {
        FGradient = QImage();
        return;
    }
    FGradient = QImage(side, side, QImage::Format_RGB32);
    FGradient.fill(Qt::black);
    QPainter p(&FGradient);
    p.setPen(Qt::NoPen);
    const QRectF r(0, 0, side, side);
    // Slices reach past the square's edge so their corners are covered too.
    const QRectF outer = r.adjusted(-side, -side, side, side);
    for (int i = 0; i < 100; ++i) {
        p.setBrush(GradientColor(FColorDoneMin, FColorDoneMax, i, 100, 0));
        p.drawPie(outer, qtStartAngle(FStartAngle + 3.6 * i), -qRound(3.6 * 16) - 1);
    }
}

void TProgressWheel::resizeEvent(QResizeEvent *event)
{
    BuildGradient();
    QWidget::resizeEvent(event);
}

void TProgressWheel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Click();
    QWidget::mouseReleaseEvent(event);
}

void TProgressWheel::paintEvent(QPaintEvent *)
{
    if (width() <= 0 || height() <= 0)
        return;
    const QRect s = squareArea();
    const QRect s3(s.x() * 3, s.y() * 3, s.width() * 3, s.height() * 3);

    QImage big(width() * 3, height() * 3, QImage::Format_RGB32);
    big.fill(Color());
    {
        QPainter p(&big);
        p.setPen(Qt::NoPen);
        p.setBrush(FColorRemain);
        p.drawEllipse(s3);

        if (FPosition > FMin) {
            switch (FGradientMode) {
            case gmNone:
                p.setBrush(FColorDoneMax);
                break;
            case gmPosition:
                p.setBrush(GradientColor(FColorDoneMin, FColorDoneMax, FPosition, FMax, FMin));
                break;
            case gmAngle: {
                QBrush brush(FGradient);
                QPoint origin(0, 0);
                if (FProgressAlign == paCenter)
                    origin = QPoint((big.width() - FGradient.width() - 3) / 2, (big.height() - FGradient.height() - 3) / 2);
                else if (FProgressAlign == paRightOrBottom)
                    origin = QPoint(big.width() - FGradient.width(), big.height() - FGradient.height());
                brush.setTransform(QTransform::fromTranslate(origin.x(), origin.y()));
                p.setBrush(brush);
                break;
            }
            }
            const double f = double(FPosition - FMin) / double(FMax - FMin);
            p.drawPie(s3, qtStartAngle(FStartAngle), -qRound(360.0 * 16 * f));
        }

        if (FInnerSize > 0) {
            const int dx = s3.width() * (100 - FInnerSize) / 200;
            const int dy = s3.height() * (100 - FInnerSize) / 200;
            p.setBrush(FColorInner);
            p.drawEllipse(s3.adjusted(dx, dy, -dx, -dy));
        }
    }

    QPainter out(this);
    out.drawImage(rect(), big.scaled(width(), height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));

    if (FShowText) {
        const QString text = displayText();
        if (!text.isEmpty()) {
            out.setFont(font());
            out.setPen(palette().color(QPalette::WindowText));
            QRect r = out.fontMetrics().boundingRect(text);
            r.moveCenter(rect().center());
            r.translate(0, -(height() * FInnerSize / 6000));
            out.drawText(r, Qt::AlignCenter, text);
        }
    }
}
