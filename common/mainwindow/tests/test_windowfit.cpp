// A main window's placement on screens of every size: it lies, frame
// included, inside the available area, keeps its size where that fits and
// is centred.
#include <gtest/gtest.h>

#include "common/mainwindow/windowfit.h"

TEST(WindowFit, WindowAndFrameLieInsideTheAvailableArea)
{
    const QMargins frame = WindowFit::FrameAllowance;
    struct Case {
        const char *what;
        QSize client;
        QRect available;
        QSize expected;
    };
    const QSize design(880, 680);
    const QSize minimum(408, 320);
    const Case cases[] = {
        {"large screen: the designed size", design, QRect(0, 0, 1920, 1050), design},
        {"1024x600 netbook with a top panel", design, QRect(0, 27, 1024, 573), QSize(880, 533)},
        {"800x600", design, QRect(0, 0, 800, 600), QSize(792, 560)},
        {"restored size larger than the screen", QSize(3000, 2000), QRect(0, 0, 1366, 740), QSize(1358, 700)},
        {"restored size below the minimum", QSize(100, 50), QRect(0, 0, 1920, 1050), minimum},
        {"screen smaller than the minimum", design, QRect(0, 0, 400, 300), QSize(392, 260)},
        {"second screen to the right", design, QRect(1920, 0, 1024, 600), QSize(880, 560)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const WindowFit::Placement p = WindowFit::Fit(c.client, minimum, c.available);
        EXPECT_EQ(p.client, c.expected);
        const QRect outer(p.framePos, p.client.grownBy(frame));
        EXPECT_TRUE(c.available.contains(outer))
            << outer.x() << "," << outer.y() << " " << outer.width() << "x" << outer.height();
        // Centred: as much room on either side (to a pixel of rounding).
        EXPECT_LE(std::abs((outer.left() - c.available.left()) - (c.available.right() - outer.right())), 1);
        EXPECT_LE(std::abs((outer.top() - c.available.top()) - (c.available.bottom() - outer.bottom())), 1);
    }
}

// A dialog centres over its owner, but never leaves the screen for it.
TEST(WindowFit, DialogsCentreOverTheirOwnerInsideTheScreen)
{
    const QRect screen(0, 0, 1024, 600);
    const QSize minimum(320, 240);
    struct Case {
        const char *what;
        QSize client;
        QPoint centre;
        QPoint framePos;
        QSize expected;
    };
    const Case cases[] = {
        {"room around the owner", QSize(400, 300), QPoint(512, 300), QPoint(308, 130), QSize(400, 300)},
        {"owner near the top left", QSize(400, 300), QPoint(50, 40), QPoint(0, 0), QSize(400, 300)},
        {"owner near the bottom right", QSize(400, 300), QPoint(1000, 590), QPoint(616, 260), QSize(400, 300)},
        {"800x600 dialog on a 600-high screen", QSize(800, 600), QPoint(512, 320), QPoint(108, 0), QSize(800, 560)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const WindowFit::Placement p = WindowFit::Fit(c.client, minimum, screen, WindowFit::FrameAllowance, &c.centre);
        EXPECT_EQ(p.client, c.expected);
        EXPECT_EQ(p.framePos, c.framePos);
        EXPECT_TRUE(screen.contains(QRect(p.framePos, p.client.grownBy(WindowFit::FrameAllowance))));
    }
}
