#include "common/mainwindow/windowfit.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace WindowFit {

Placement Fit(const QSize &client, const QSize &minimum, const QRect &available, const QMargins &frame)
{
    const int frameWidth = frame.left() + frame.right();
    const int frameHeight = frame.top() + frame.bottom();
    const QSize room(std::max(1, available.width() - frameWidth), std::max(1, available.height() - frameHeight));
    // The minimum yields to the screen: a window larger than the screen is
    // the fault being mended.
    const auto side = [](int wanted, int least, int most) { return std::max(1, std::min(std::max(wanted, least), most)); };
    Placement p;
    p.client = QSize(side(client.width(), minimum.width(), room.width()),
                     side(client.height(), minimum.height(), room.height()));
    const QSize outer(p.client.width() + frameWidth, p.client.height() + frameHeight);
    p.framePos = QPoint(available.x() + std::max(0, (available.width() - outer.width()) / 2),
                        available.y() + std::max(0, (available.height() - outer.height()) / 2));
    return p;
}

void Place(QWidget *window)
{
    if (!window || window->isMaximized() || window->isFullScreen())
        return;
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    const Placement p = Fit(window->size(), window->minimumSize(), screen->availableGeometry());
    window->resize(p.client);
    window->move(p.framePos);
}

} // namespace WindowFit
