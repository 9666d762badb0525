// A main window's placement on screens of every size: it lies, frame
// included, inside the available area, keeps its size where that fits and
// is centred.
#include <gtest/gtest.h>

#include "common/mainwindow/windowfit.h"

TEST(WindowFit, WindowAndFrameLieInsideTheAvailableArea)
{
    const QMargins frame = WindowFit::FrameAllowance;
    struct Case
    {
        const char *what;
        QSize client;
        QRect available;
        QSize expected;
    };
    const QSize design(880, 680);
    const QSize minimum(408, 320);
    const Case cases[] = {
        {"large screen: the designed size", design, QRect(0, 0, 1920, 1050), design},
        {"1024x600 netbook with a top panel", design, QRect(0, 27, 1024, 573), QSize(880, 537)},
        {"800x600", design, QRect(0, 0, 800, 600), QSize(792, 564)},
        {"restored size larger than the screen", QSize(3000, 2000), QRect(0, 0, 1366, 740), QSize(1358, 704)},
        {"restored size below the minimum", QSize(100, 50), QRect(0, 0, 1920, 1050), minimum},
        {"screen smaller than the minimum", design, QRect(0, 0, 400, 300), QSize(392, 264)},
        {"second screen to the right", design, QRect(1920, 0, 1024, 600), QSize(880, 564)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const WindowFit::Placement p = WindowFit::Fit(c.client, minimum, c.available);
        EXPECT_EQ(p.client, c.expected);
        const QRect outer(p.framePos, p.client.grownBy(frame));
        EXPECT_TRUE(c.available.contains(outer)) << outer.x() << "," << outer.y() << " " << outer.width() << "x"
                                                 << outer.height();
        // Centred: as much room on either side (to a pixel of rounding).
        EXPECT_LE(std::abs((outer.left() - c.available.left()) - (c.available.right() - outer.right())), 1);
        EXPECT_LE(std::abs((outer.top() - c.available.top()) - (c.available.bottom() - outer.bottom())), 1);
    }
}
