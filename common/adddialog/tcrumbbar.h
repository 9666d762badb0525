#pragma once
// A read-only bread-crumb path bar `shCrumbBar`: one button per folder of
// the path shown, from the top of the file system down; a click on a button
// asks to show that folder. User-interface thread.
#include <QString>
#include <QWidget>

class QHBoxLayout;

class TCrumbBar : public QWidget
{
    Q_OBJECT
public:
    explicit TCrumbBar(QWidget *parent = nullptr);

    void setPath(const QString &path);
    QString path() const { return m_path; }
    // The folders of the buttons, top first.
    QStringList crumbs() const;

Q_SIGNALS:
    void crumbClicked(const QString &folder);

private:
    QHBoxLayout *m_layout = nullptr;
    QString m_path;
    QStringList m_crumbs;
};
