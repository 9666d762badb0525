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
        const QRect frame = w.frameGeometry();
        EXPECT_TRUE(available.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                               << frame.height();
        EXPECT_TRUE(available.contains(QRect(w.pos(), w.size().grownBy(WindowFit::FrameAllowance))));
        EXPECT_GE(w.menuBar()->mapToGlobal(QPoint(0, 0)).y(), available.top());
        EXPECT_EQ(w.width(), settings.isEmpty() ? 880 : 1024 - 8) << "the width fits, so it stays";
        EXPECT_EQ(w.height(), 600 - 36);
        w.close();
        ASSERT_TRUE(closedAndFreed());
    }
}
