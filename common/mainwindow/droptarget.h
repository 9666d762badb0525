#pragma once
// The main window's drop list `drop_List`: the paths waiting to be added to
// the compilation. The add dialog, the Paste command, a path list read at
// start or a drop of files from the desktop fill `Files`; the adding dialog
// reads it. Attached to a widget, it accepts drops of local files there.
#include <QObject>
#include <QStringList>

class QWidget;

class TDropTarget : public QObject
{
    Q_OBJECT

public:
    explicit TDropTarget(QObject *parent = nullptr);

    // Accepts drops of local files on `target` (null detaches).
    void setTarget(QWidget *target);
    QWidget *target() const { return m_target; }

    QStringList Files;

Q_SIGNALS:
    // Files were dropped on the target; `Files` holds them.
    void Drop();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_target = nullptr;
};
