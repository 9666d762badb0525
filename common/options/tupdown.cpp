/*
 * Pairs an up and a down arrow button with a number box, and each click, repeated while a button
 * is held, reads the box, adds or subtracts one and writes back the result clamped to [minimum,
 * maximum]. The box holds the only copy of the value, so typed text is read afresh on every step.
 */
#include "common/options/tupdown.h"

#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

TUpDown::TUpDown(QLineEdit *associate, int minimum, int maximum, QWidget *parent)
    : QWidget(parent), m_edit(associate), m_min(minimum), m_max(maximum)
{
    m_up = new QToolButton(this);
    m_up->setArrowType(Qt::UpArrow);
    m_up->setObjectName(QStringLiteral("up"));
    m_down = new QToolButton(this);
    m_down->setArrowType(Qt::DownArrow);
    m_down->setObjectName(QStringLiteral("down"));
    for (QToolButton *b : {m_up, m_down}) {
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(16, 11);
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_up);
    layout->addWidget(m_down);
    connect(m_up, &QToolButton::clicked, this, [this] { step(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { step(-1); });
}

int TUpDown::position() const
{
    bool ok = false;
    const int value = m_edit->text().toInt(&ok);
    // Text that is no integer falls to the minimum. With a range of 1..10, "abc" gives 1 and "25"
    // gives 10.
    return ok ? std::clamp(value, m_min, m_max) : m_min;
}

void TUpDown::setPosition(int value)
{
    m_edit->setText(QString::number(std::clamp(value, m_min, m_max)));
}

void TUpDown::step(int delta)
{
    setPosition(position() + delta);
}
