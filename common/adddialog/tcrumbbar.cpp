/*
 * Shows a path as a row of flat tool buttons, one per folder from "/" down to the path itself.
 * setPath cleans the path, removes the old buttons and builds the crumb list and its buttons
 * afresh. Each button emits crumbClicked with its own folder. The layout's final stretch stays in
 * place across calls, keeping the buttons packed to the left.
 */
#include "common/adddialog/tcrumbbar.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLayoutItem>
#include <QToolButton>

TCrumbBar::TCrumbBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("shCrumbBar"));
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // This stretch is the layout's last item; setPath deletes everything before it and inserts new
    // buttons ahead of it.
    m_layout->addStretch(1);
}

QStringList TCrumbBar::crumbs() const
{
    return m_crumbs;
}

void TCrumbBar::setPath(const QString &path)
{
    m_path = QDir::cleanPath(path);
    // Taking item 0 until only one item remains deletes every button and keeps the stretch.
    while (m_layout->count() > 1) {
        QLayoutItem *item = m_layout->takeAt(0);
        delete item->widget();
        delete item;
    }
    m_crumbs.clear();
    QString folder;
    // For "/home/a/../b", the cleaned path "/home/b" gives crumbs "/", "/home" and "/home/b". An
    // empty path gives just "/".
    const QStringList parts = m_path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    m_crumbs.append(QStringLiteral("/"));
    for (const QString &part : parts) {
        folder += QLatin1Char('/') + part;
        m_crumbs.append(folder);
    }
    int position = 0;
    for (const QString &crumb : m_crumbs) {
        auto *button = new QToolButton(this);
        button->setAutoRaise(true);
        // The buttons read "/", "home ›" and "b ›".
        button->setText(crumb == QLatin1String("/") ? QStringLiteral("/") : QDir(crumb).dirName() + QStringLiteral(" \u203a"));
        // The crumb is captured by value, so each button emits its own folder.
        connect(button, &QToolButton::clicked, this, [this, crumb] { Q_EMIT crumbClicked(crumb); });
        m_layout->insertWidget(position++, button);
    }
}
