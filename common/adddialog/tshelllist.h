#pragma once
// The add dialog's file browser `lw_Data`: one folder of the file system at
// a time, shown as icons, a list or details, with a ".." entry that leads
// up (except at the top of the file system). Hidden entries are shown;
// several entries can be selected; the list is not refreshed by changes on
// disk. Double-clicking a folder (or "..") opens it. User-interface thread.
#include <QStringList>
#include <QWidget>

class QAbstractItemView;
class QFileSystemModel;
class QItemSelectionModel;
class QListView;
class QModelIndex;
class QStackedWidget;
class QTreeView;

class TShellList : public QWidget
{
    Q_OBJECT
public:
    enum ViewStyle { Icons = 0, List = 1, Details = 2 };

    explicit TShellList(QWidget *parent = nullptr);

    // Shows `folder`; an empty or missing folder shows the desktop (or the
    // home folder where there is no desktop folder).
    void setFolder(const QString &folder);
    QString folder() const { return m_folder; }
    static QString desktopFolder();

    void setViewStyle(int style);
    int viewStyle() const { return m_style; }

    // Name patterns of the files shown ("*.mp3"); folders always show.
    void setNameFilters(const QStringList &filters);

    // Entries shown, in list order, with their display names ("..", names).
    QStringList entryNames() const;
    // Whether the folder's entries have been read.
    bool isLoaded() const { return m_loaded; }

    // Selection in list order: the display names and full paths.
    QStringList selectedNames() const;
    QStringList selectedPaths() const;
    void selectAll();
    void selectNames(const QStringList &names);

Q_SIGNALS:
    void folderChanged(const QString &folder);
    void selectionChanged();
    void loaded();

private:
    QList<QModelIndex> rowsInOrder() const;
    void open(const QModelIndex &index);

    QFileSystemModel *m_model = nullptr;
    QItemSelectionModel *m_selection = nullptr;
    QStackedWidget *m_stack = nullptr;
    QListView *m_listView = nullptr;
    QTreeView *m_detailsView = nullptr;
    QString m_folder;
    int m_style = List;
    bool m_loaded = false;
};
