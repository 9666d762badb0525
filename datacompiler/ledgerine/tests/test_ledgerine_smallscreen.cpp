// The data disc window on a 1024x600 screen, smaller than its designed
// 880x680: it opens whole, frame and menu inside the screen, with its first
// size or a restored one.
#include <QMenuBar>
#include <QScreen>

#include "common/mainwindow/windowfit.h"
#include "datacompiler/ledgerine/tests/ledgerinefixture.h"

namespace {

// Read by the test main before it creates the application.
const bool SmallScreen = [] {
    qputenv("CORVANTH_TEST_OFFSCREEN", "configfile=" CORVANTH_SCREEN_CONFIG);
    return true;
}();

} // namespace

TEST_F(LedgerineWindowTest, OpensInsideASmallScreen)
{
    ASSERT_TRUE(SmallScreen);
    for (const QByteArray &settings : {QByteArray(), QByteArray("[DataCD]\nHeight=900\nWidth=1400\n")}) {
        SCOPED_TRACE(settings.constData());
        writeSettings(settings);
        Tfrm_Main &w = start();
        const QRect available = w.screen()->availableGeometry();
        ASSERT_EQ(available.size(), QSize(1024, 600));
        const QRect outer = w.frameGeometry();
        EXPECT_TRUE(available.contains(outer))
            << outer.x() << "," << outer.y() << " " << outer.width() << "x" << outer.height();
        EXPECT_TRUE(available.contains(w.geometry().marginsAdded(WindowFit::FrameAllowance)));
        EXPECT_GE(w.menuBar()->mapToGlobal(QPoint(0, 0)).y(), available.top());
        const QMargins frame = WindowFit::FrameAllowance;
        EXPECT_EQ(w.width(), settings.isEmpty() ? 880 : 1024 - frame.left() - frame.right())
            << "the designed width fits, so it stays";
        EXPECT_EQ(w.height(), 600 - frame.top() - frame.bottom());
        // The title bar a window manager adds above the client has room.
        EXPECT_GE(w.geometry().top(), available.top() + frame.top());
        w.close();
        ASSERT_TRUE(closedAndFreed());
    }
}
