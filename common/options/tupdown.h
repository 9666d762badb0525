#pragma once
// The small up/down arrow pair beside a number box: each click steps the
// number in the box within [minimum, maximum]. The box stays the one place
// the number lives, so a typed value is what the dialog reads. User-interface
// thread.
#include <QWidget>

class QLineEdit;
class QToolButton;

class TUpDown : public QWidget
{
    Q_OBJECT

public:
    TUpDown(QLineEdit *associate, int minimum, int maximum, QWidget *parent = nullptr);

    // The number in the box, clamped to the range; the minimum when the box
    // holds no number.
    int position() const;
    // Puts the number, clamped to the range, into the box.
    void setPosition(int value);

    // The number box the arrows step.
    QLineEdit *associate() const { return m_edit; }

    int minimum() const { return m_min; }
    int maximum() const { return m_max; }

    QToolButton *upButton() const { return m_up; }
    QToolButton *downButton() const { return m_down; }

private:
    void step(int delta);

    QLineEdit *m_edit;
    int m_min;
    int m_max;
    QToolButton *m_up;
    QToolButton *m_down;
};
