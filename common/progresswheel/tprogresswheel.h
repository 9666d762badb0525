#pragma once
// TProgressWheel: a round gauge. A disc in ColorRemain, a pie sector in the
// done colour growing clockwise from StartAngle (degrees from 12 o'clock)
// with Position, an optional inner disc (InnerSize percent of the diameter,
// 0 = none) that turns the pie into a ring, and an optional percentage text.
// The drawing area is the largest square that fits, placed by ProgressAlign;
// it is drawn at three times its size and scaled down smoothly.
//
// Every setter clamps (StartAngle to 0..359, InnerSize to 0..99, Min below
// Max, Max above Min, Position into Min..Max, which also pulls Position
// along when Min or Max pass it), does nothing when the clamped value is the
// stored one, and repaints. User-interface thread only.
#include <QColor>
#include <QImage>
#include <QWidget>

#include <functional>

class TProgressWheel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int Position READ Position WRITE setPosition)
public:
    enum TProgressAlign { paCenter, paLeftOrTop, paRightOrBottom };
    enum TGradientMode { gmNone, gmPosition, gmAngle };
    Q_ENUM(TProgressAlign)
    Q_ENUM(TGradientMode)
    // Lets the owner change the text before it is drawn; an empty text draws
    // nothing.
    using TStringEvent = std::function<void(TProgressWheel *sender, QString &text)>;

    explicit TProgressWheel(QWidget *parent = nullptr);

    TProgressAlign ProgressAlign() const { return FProgressAlign; }
    void setProgressAlign(TProgressAlign value);
    QColor ColorDoneMin() const { return FColorDoneMin; }
    void setColorDoneMin(const QColor &value);
    QColor ColorDoneMax() const { return FColorDoneMax; }
    void setColorDoneMax(const QColor &value);
    QColor ColorRemain() const { return FColorRemain; }
    void setColorRemain(const QColor &value);
    QColor ColorInner() const { return FColorInner; }
    void setColorInner(const QColor &value);
    TGradientMode GradientMode() const { return FGradientMode; }
    void setGradientMode(TGradientMode value);
    int StartAngle() const { return FStartAngle; }
    void setStartAngle(int value);   // kept in 0..359
    int Min() const { return FMin; }
    void setMin(int value);          // at or above Max becomes Max - 1
    int Max() const { return FMax; }
    void setMax(int value);          // at or below Min becomes Min + 1
    int Position() const { return FPosition; }
    void setPosition(int value);     // kept in Min..Max
    int InnerSize() const { return FInnerSize; }
    void setInnerSize(int value);    // kept in 0..99
    bool ShowText() const { return FShowText; }
    void setShowText(bool value);
    // Background; follows the palette's base colour until set.
    QColor Color() const;
    void setColor(const QColor &value);

    void setOnText(TStringEvent handler) { FOnText = std::move(handler); }

    // The text drawn for the current state (after OnText), for the owner.
    QString displayText();

    // Performs a click: emits clicked().
    void Click();

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QRect squareArea() const;
    static QColor GradientColor(const QColor &c1, const QColor &c2, int value, int max, int min);
    void BuildGradient();
    void changed(bool rebuildGradient);

    TProgressAlign FProgressAlign = paCenter;
    QColor FColorDoneMin;
    QColor FColorDoneMax;
    QColor FColorRemain;
    QColor FColorInner;
    int FStartAngle = 0;
    int FMin = 0;
    int FMax = 100;
    int FPosition = 0;
    int FInnerSize = 75;
    bool FShowText = true;
    TGradientMode FGradientMode = gmNone;
    QColor FColor; // invalid: follow the palette
    TStringEvent FOnText;
    QImage FGradient; // only in gmAngle mode
};
