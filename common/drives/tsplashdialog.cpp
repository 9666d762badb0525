/*
 * Sends only program-made shows to FormShow and swallows Esc. It also wires the optional worker:
 * the start closure asks `begin` for the work at start time, not at creation.
 */
#include "common/drives/tsplashdialog.h"

#include <QKeyEvent>
#include <QShowEvent>
#include <QTimer>

#include "common/drives/tworkerthread.h"

void TSplashDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TSplashDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

void TSplashDialog::CreateWorker(const char *threadName, const char *timerName, TWorkerThread *&thread,
                                 QTimer *&timer, std::function<std::function<void()>()> begin)
{
    m_worker = thread = new TWorkerThread(this);
    m_worker->setObjectName(QString::fromLatin1(threadName));
    m_worker->OnTerminate = [this] { close(); };
    // Captures the shared flag itself rather than the dialog.
    m_worker->OnAbort = [stop = m_stop] { *stop = true; };
    m_start = timer = new QTimer(this);
    m_start->setObjectName(QString::fromLatin1(timerName));
    m_start->setInterval(10);
    m_start->setSingleShot(true);
    m_begin = [this, begin = std::move(begin)] {
        m_start->stop();
        // Called at start, so the work takes values the caller set after construction, such as
        // OnDiscFound.
        m_worker->OnExecute = begin();
        m_worker->Start();
    };
    connect(m_start, &QTimer::timeout, this, [this] { m_begin(); });
}

void TSplashDialog::StartWorker(bool atOnce)
{
    if (atOnce) {
        m_begin();
        return;
    }
    // The window paints from the modal loop before the timer fires.
    m_start->start();
}

bool TSplashDialog::WaitForWorker()
{
    // With no worker there is nothing to wait for, so it returns true.
    if (!m_worker || m_worker->AbortAndWait())
        return true;
    qWarning("%s: the worker did not stop in time", qPrintable(objectName()));
    return false;
}
