#include "common/drives/splashform.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyle>

namespace Splash {

void build(QDialog *form, const char *panelName, QLabel *&panel, QLabel *&image)
{
    form->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    form->setFixedSize(350, 64);
    QPalette framePalette = form->palette();
    framePalette.setColor(QPalette::Window, form->palette().color(QPalette::Dark));
    form->setPalette(framePalette);
    form->setAutoFillBackground(true);
    form->setFont(QApplication::font("QMenu"));

    panel = new QLabel(form);
    panel->setObjectName(QString::fromLatin1(panelName));
    panel->setAutoFillBackground(true);
    QPalette panelPalette = panel->palette();
    panelPalette.setColor(QPalette::Window, Qt::white);
    panelPalette.setColor(QPalette::WindowText, Qt::black);
    panel->setPalette(panelPalette);
    panel->setAlignment(Qt::AlignCenter);
    panel->setWordWrap(true);
    // Text keeps clear of the picture on the left.
    panel->setContentsMargins(60, 0, 4, 0);

    image = new QLabel(panel);
    image->setObjectName(QStringLiteral("Image1"));
    image->setFixedSize(60, 62);
    image->setAlignment(Qt::AlignCenter);
    image->setPixmap(discPicture(32, form->devicePixelRatioF()));
    image->move(0, 0);

    auto *layout = new QHBoxLayout(form);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(panel);
}

QPixmap discPicture(int size, qreal pixelRatio)
{
    QPixmap pm(int(size * pixelRatio), int(size * pixelRatio));
    pm.setDevicePixelRatio(pixelRatio);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(1, 1, size - 2, size - 2);
    QConicalGradient shine(disc.center(), 45);
    shine.setColorAt(0.0, QColor(0xD8, 0xE6, 0xF5));
    shine.setColorAt(0.25, QColor(0x9F, 0xC3, 0xE8));
    shine.setColorAt(0.5, QColor(0xF2, 0xE6, 0xF7));
    shine.setColorAt(0.75, QColor(0xA8, 0xD8, 0xC8));
    shine.setColorAt(1.0, QColor(0xD8, 0xE6, 0xF5));
    p.setPen(QPen(QColor(0x70, 0x80, 0x90), 1));
    p.setBrush(shine);
    p.drawEllipse(disc);
    p.setBrush(Qt::white);
    p.drawEllipse(disc.center(), size / 8.0, size / 8.0);
    return pm;
}

QPixmap errorPicture(int size)
{
    return QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(size, size);
}

} // namespace Splash
