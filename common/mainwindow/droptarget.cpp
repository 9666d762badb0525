/*
 * Watches one widget through an event filter. When local files are dropped on it, their paths go
 * into Files and Drop is emitted; drags that carry no local file URL are left to the widget.
 */
#include "common/mainwindow/droptarget.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace {

// Only URLs naming local files count, so a drop mixing local and remote items yields just the
// local paths.
QStringList localFiles(const QMimeData *data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}

} // namespace

TDropTarget::TDropTarget(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("drop_List"));
}

void TDropTarget::setTarget(QWidget *target)
{
    // Detaching from the previous widget first keeps a single widget watched; that widget's
    // accept-drops flag is left as it was.
    if (m_target)
        m_target->removeEventFilter(this);
    m_target = target;
    if (m_target) {
        m_target->setAcceptDrops(true);
        m_target->installEventFilter(this);
    }
}

bool TDropTarget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_target)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDropEvent *>(event);
        // Returning false passes the event on to the widget instead of accepting a drag that
        // carries nothing to add.
        if (localFiles(drag->mimeData()).isEmpty())
            return false;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const QStringList paths = localFiles(drop->mimeData());
        if (paths.isEmpty())
            return false;
        drop->acceptProposedAction();
        // Files is replaced, not appended to, before Drop is emitted, so receivers see only this
        // drop.
        Files = paths;
        Q_EMIT Drop();
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
