#include "common/mainwindow/windowfit.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace WindowFit {

Placement Fit(const QSize &client, const QSize &minimum, const QRect &available, const QMargins &frame,
              const QPoint *centre)
{
    const int frameWidth = frame.left() + frame.right();
    const int frameHeight = frame.top() + frame.bottom();
    const QSize room(std::max(1, available.width() - frameWidth), std::max(1, available.height() - frameHeight));
    // The minimum yields to the screen: a window larger than the screen is
    // the fault being mended.
    const auto side = [](int wanted, int least, int most) {
        return std::max(1, std::min(std::max(wanted, least), most));
    };
    Placement p;
    p.client = QSize(side(client.width(), minimum.width(), room.width()),
                     side(client.height(), minimum.height(), room.height()));
    const QSize outer(p.client.width() + frameWidth, p.client.height() + frameHeight);
    p.framePos = QPoint(available.x() + std::max(0, (available.width() - outer.width()) / 2),
                        available.y() + std::max(0, (available.height() - outer.height()) / 2));
    if (centre) {
        const auto within = [](int wanted, int first, int room) {
            return std::clamp(wanted, first, first + std::max(0, room));
        };
        p.framePos =
            QPoint(within(centre->x() - outer.width() / 2, available.x(), available.width() - outer.width()),
                   within(centre->y() - outer.height() / 2, available.y(), available.height() - outer.height()));
    }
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
    // The client area is placed, not the frame: before the window is mapped
    // its frame is unknown, and a frame position given then lands on the
    // client under X11 window managers, the title bar above the screen.
    window->setGeometry(QRect(p.framePos + QPoint(FrameAllowance.left(), FrameAllowance.top()), p.client));
}

void PlaceOver(QWidget *dialog, const QWidget *owner)
{
    const QScreen *screen = owner ? owner->screen() : dialog->screen();
    if (!screen)
        return;
    const QPoint centre = owner ? owner->frameGeometry().center() : screen->availableGeometry().center();
    const Placement p =
        Fit(dialog->size(), dialog->minimumSize(), screen->availableGeometry(), FrameAllowance, &centre);
    dialog->setGeometry(QRect(p.framePos + QPoint(FrameAllowance.left(), FrameAllowance.top()), p.client));
}

} // namespace WindowFit
