// The round gauge: clamping of its properties and what it draws where.
#include "common/progresswheel/tprogresswheel.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QColor Background(0, 0, 255);
const QColor Remain(192, 192, 192);
const QColor Done(255, 0, 0);
const QColor Inner(255, 255, 255);

// A plain wheel: no text, no inner disc, a background unlike every part.
struct Wheel
{
    TProgressWheel w;
    explicit Wheel(int width = 100, int height = 100)
    {
        w.resize(width, height);
        w.setShowText(false);
        w.setInnerSize(0);
        w.setColor(Background);
    }
    QImage image() { return w.grab().toImage(); }
};

std::string describe(const QColor &c)
{
    return QStringLiteral("(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue()).toStdString();
}

::testing::AssertionResult pixelIs(const QImage &img, int x, int y, const QColor &wanted, int tolerance = 6)
{
    const QColor got = img.pixelColor(x, y);
    if (qAbs(got.red() - wanted.red()) <= tolerance && qAbs(got.green() - wanted.green()) <= tolerance
        && qAbs(got.blue() - wanted.blue()) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at " << x << "," << y << " got " << describe(got) << " wanted "
                                         << describe(wanted);
}

} // namespace

TEST(ProgressWheel, DefaultsAndClamping)
{
    TProgressWheel w;
    EXPECT_EQ(w.ColorDoneMin(), QColor(128, 0, 0));
    EXPECT_EQ(w.ColorDoneMax(), QColor(255, 0, 0));
    EXPECT_EQ(w.ColorRemain(), Remain);
    EXPECT_EQ(w.ColorInner(), Inner);
    EXPECT_EQ(w.Min(), 0);
    EXPECT_EQ(w.Max(), 100);
    EXPECT_EQ(w.InnerSize(), 75);
    EXPECT_TRUE(w.ShowText());
    EXPECT_EQ(w.ProgressAlign(), TProgressWheel::paCenter);
    EXPECT_EQ(w.GradientMode(), TProgressWheel::gmNone);

    w.setStartAngle(-5);
    EXPECT_EQ(w.StartAngle(), 0);
    w.setStartAngle(400);
    EXPECT_EQ(w.StartAngle(), 359);
    w.setInnerSize(150);
    EXPECT_EQ(w.InnerSize(), 99);
    w.setInnerSize(-1);
    EXPECT_EQ(w.InnerSize(), 0);

    w.setPosition(80);
    w.setMax(50);
    EXPECT_EQ(w.Max(), 50);
    EXPECT_EQ(w.Position(), 50);
    w.setMax(-3); // at or below Min
    EXPECT_EQ(w.Max(), 1);
    EXPECT_EQ(w.Position(), 1);
    w.setMin(5); // at or above Max
    EXPECT_EQ(w.Min(), 0);
    w.setMax(100);
    w.setMin(40);
    EXPECT_EQ(w.Min(), 40);
    EXPECT_EQ(w.Position(), 40);
    w.setPosition(1000);
    EXPECT_EQ(w.Position(), 100);
    w.setPosition(-1000);
    EXPECT_EQ(w.Position(), 40);
}

TEST(ProgressWheel, DoneSectorGrowsClockwiseFromTheStartAngle)
{
    Wheel wheel;
    QImage img = wheel.image();
    EXPECT_TRUE(pixelIs(img, 2, 2, Background)); // outside the disc
    EXPECT_TRUE(pixelIs(img, 75, 50, Remain));   // Position = Min: nothing done
    EXPECT_TRUE(pixelIs(img, 25, 50, Remain));

    wheel.w.setPosition(50); // start at 12 o'clock: the right half is done
    img = wheel.image();
    EXPECT_TRUE(pixelIs(img, 75, 50, Done));
    EXPECT_TRUE(pixelIs(img, 25, 50, Remain));

    wheel.w.setPosition(100); // the whole disc
    img = wheel.image();
    EXPECT_TRUE(pixelIs(img, 25, 50, Done));
    EXPECT_TRUE(pixelIs(img, 50, 20, Done));

    wheel.w.setStartAngle(90); // start at 3 o'clock; a quarter reaches 6 o'clock
    wheel.w.setPosition(25);
    img = wheel.image();
    EXPECT_TRUE(pixelIs(img, 70, 70, Done));
    EXPECT_TRUE(pixelIs(img, 70, 30, Remain));
    EXPECT_TRUE(pixelIs(img, 30, 70, Remain));
}

TEST(ProgressWheel, GradientModesColourTheDonePart)
{
    Wheel wheel;
    wheel.w.setGradientMode(TProgressWheel::gmPosition);
    wheel.w.setPosition(50);
    QImage img = wheel.image();
    // Halfway between 128 and 255 of red, rounded: 192.
    EXPECT_TRUE(pixelIs(img, 75, 50, QColor(192, 0, 0), 2));

    wheel.w.setGradientMode(TProgressWheel::gmAngle);
    wheel.w.setPosition(100);
    img = wheel.image();
    // Just after the start the gradient is near ColorDoneMin, just before the
    // end near ColorDoneMax.
    const QColor early = img.pixelColor(55, 15);
    const QColor late = img.pixelColor(45, 15);
    EXPECT_LT(early.red(), 150) << describe(early);
    EXPECT_GT(late.red(), 230) << describe(late);
    EXPECT_EQ(early.green(), 0);
    EXPECT_TRUE(pixelIs(img, 15, 50, QColor(223, 0, 0), 8)); // three quarters round
}

TEST(ProgressWheel, SquareAreaAndInnerDiscOnTheMainWindowsGauge)
{
    Wheel wheel(80, 92);
    wheel.w.setInnerSize(30);
    wheel.w.setColorInner(Inner);
    QImage img = wheel.image();
    // An 80-pixel disc 6 pixels from the top.
    EXPECT_TRUE(pixelIs(img, 40, 3, Background));
    EXPECT_TRUE(pixelIs(img, 40, 9, Remain));
    EXPECT_TRUE(pixelIs(img, 40, 83, Remain));
    EXPECT_TRUE(pixelIs(img, 40, 89, Background));
    // A ring whose inner disc is about 24 pixels across.
    EXPECT_TRUE(pixelIs(img, 40, 46, Inner));
    EXPECT_TRUE(pixelIs(img, 50, 46, Inner));
    EXPECT_TRUE(pixelIs(img, 55, 46, Remain));
    EXPECT_TRUE(pixelIs(img, 40, 36, Inner));
    EXPECT_TRUE(pixelIs(img, 40, 31, Remain));

    wheel.w.setProgressAlign(TProgressWheel::paLeftOrTop);
    img = wheel.image();
    EXPECT_TRUE(pixelIs(img, 40, 3, Remain));
    EXPECT_TRUE(pixelIs(img, 40, 86, Background));
    wheel.w.setProgressAlign(TProgressWheel::paRightOrBottom);
    img = wheel.image();
    EXPECT_TRUE(pixelIs(img, 40, 9, Background));
    EXPECT_TRUE(pixelIs(img, 40, 89, Remain));
}

TEST(ProgressWheel, TextIsThePercentageAndOnTextMayReplaceIt)
{
    TProgressWheel w;
    w.resize(100, 100);
    EXPECT_EQ(w.displayText(), u"0%"_s);
    w.setPosition(100);
    EXPECT_EQ(w.displayText(), u"100%"_s);
    w.setMin(10);
    w.setMax(40);
    w.setPosition(20);
    EXPECT_EQ(w.displayText(), u"33%"_s); // cut down, not rounded

    w.setColor(Background);
    const QImage withText = w.grab().toImage();
    w.setShowText(false);
    const QImage withoutText = w.grab().toImage();
    EXPECT_NE(withText, withoutText);

    w.setShowText(true);
    w.setOnText([](TProgressWheel *, QString &text) { text.clear(); });
    EXPECT_EQ(w.grab().toImage(), withoutText);
    w.setOnText([](TProgressWheel *, QString &text) { text = u"A&B"_s; });
    EXPECT_EQ(w.displayText(), u"A&B"_s);
}

TEST(ProgressWheel, ClickIsReported)
{
    TProgressWheel w;
    w.resize(80, 92);
    QSignalSpy spy(&w, &TProgressWheel::clicked);
    QTest::mouseClick(&w, Qt::LeftButton, {}, QPoint(40, 46));
    EXPECT_EQ(spy.count(), 1);
}
