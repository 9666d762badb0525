#include "common/adddialog/tshelllist.h"

#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListView>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/filekinds.h"

namespace {

// The model's size column shows what the folder entry says of a pipe, a
// socket or a device, which is no size of anything that could be added
// ("-1 bytes"): only regular files show one.
class ShellModel : public QFileSystemModel
{
public:
    using QFileSystemModel::QFileSystemModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (index.column() == 1 && role == Qt::DisplayRole && !isDir(index) && !fileInfo(index).isFile())
            return QString();
        return QFileSystemModel::data(index, role);
    }
};

} // namespace

TShellList::TShellList(QWidget *parent) : QWidget(parent)
{
    m_model = new ShellModel(this);
    m_model->setOption(QFileSystemModel::DontWatchForChanges, true);
    m_model->setReadOnly(true);
    // AllDirs keeps the name patterns off folders (and ".."): a list
    // limited to music files must still lead into an album's folder.
    m_model->setFilter(QDir::AllEntries | QDir::AllDirs | QDir::Hidden | QDir::System | QDir::NoDot);
    m_model->setNameFilterDisables(false);
    // The model's own provider asks only the icon theme, and without a
    // desktop that names one every row is bare; the stock widget provider
    // reads files to tell their type, and a pipe or /proc/kmsg never
    // answers. This one asks the theme by name and kind, falling back to
    // the style's built-in file and folder icons.
    m_model->setIconProvider(FileKinds::sharedProvider());
    m_selection = new QItemSelectionModel(m_model, this);

    m_listView = new QListView;
    m_listView->setObjectName(QStringLiteral("lw_DataList"));
    m_detailsView = new QTreeView;
    m_detailsView->setObjectName(QStringLiteral("lw_DataDetails"));
    m_detailsView->setRootIsDecorated(false);
    m_detailsView->setItemsExpandable(false);
    m_detailsView->setSortingEnabled(true);
    m_detailsView->sortByColumn(0, Qt::AscendingOrder);
    for (QAbstractItemView *view : {static_cast<QAbstractItemView *>(m_listView),
                                    static_cast<QAbstractItemView *>(m_detailsView)}) {
        view->setModel(m_model);
        view->setSelectionModel(m_selection);
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        connect(view, &QAbstractItemView::activated, this, &TShellList::open);
    }
    // The name takes the width the size, type and date leave.
    m_detailsView->header()->setStretchLastSection(false);
    m_detailsView->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < m_model->columnCount(); ++column)
        m_detailsView->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    m_stack = new QStackedWidget(this);
    m_stack->addWidget(m_listView);
    m_stack->addWidget(m_detailsView);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);

    connect(m_selection, &QItemSelectionModel::selectionChanged, this, &TShellList::selectionChanged);
    connect(m_model, &QFileSystemModel::directoryLoaded, this, [this](const QString &path) {
        if (QDir(path) == QDir(m_folder)) {
            m_loaded = true;
            Q_EMIT loaded();
        }
    });
    setViewStyle(List);
}

QString TShellList::desktopFolder()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return QDir(desktop).exists() ? desktop : QDir::homePath();
}

void TShellList::setFolder(const QString &folder)
{
    const QString target = folder.isEmpty() || !QDir(folder).exists() ? desktopFolder()
                                                                        : QDir(folder).absolutePath();
    m_selection->clear();
    m_folder = QDir::cleanPath(target);
    m_loaded = false;
    const QModelIndex root = m_model->setRootPath(m_folder);
    m_listView->setRootIndex(root);
    m_detailsView->setRootIndex(root);
    Q_EMIT folderChanged(m_folder);
}

void TShellList::setViewStyle(int style)
{
    switch (style) {
    case Icons:
        m_listView->setViewMode(QListView::IconMode);
        m_listView->setFlow(QListView::LeftToRight);
        m_listView->setWrapping(true);
        m_listView->setResizeMode(QListView::Adjust);
        m_stack->setCurrentWidget(m_listView);
        break;
    case List:
        m_listView->setViewMode(QListView::ListMode);
        m_listView->setFlow(QListView::TopToBottom);
        m_listView->setWrapping(true);
        m_listView->setResizeMode(QListView::Adjust);
        m_stack->setCurrentWidget(m_listView);
        break;
    case Details:
        m_stack->setCurrentWidget(m_detailsView);
        break;
    default:
        return;
    }
    m_style = style;
}

void TShellList::setNameFilters(const QStringList &filters)
{
    m_model->setNameFilters(filters);
}

QList<QModelIndex> TShellList::rowsInOrder() const
{
    // The model sorts as the details view asks; ".." leads the list.
    QList<QModelIndex> rows;
    const QModelIndex root = m_model->index(m_folder);
    for (int row = 0; row < m_model->rowCount(root); ++row)
        rows.append(m_model->index(row, 0, root));
    std::stable_partition(rows.begin(), rows.end(),
                          [this](const QModelIndex &i) { return m_model->fileName(i) == QLatin1String(".."); });
    return rows;
}

QStringList TShellList::entryNames() const
{
    QStringList names;
    for (const QModelIndex &index : rowsInOrder())
        names.append(m_model->fileName(index));
    return names;
}

QStringList TShellList::selectedNames() const
{
    QStringList names;
    for (const QModelIndex &index : rowsInOrder())
        if (m_selection->isRowSelected(index.row(), index.parent()))
            names.append(m_model->fileName(index));
    return names;
}

QStringList TShellList::selectedPaths() const
{
    QStringList paths;
    for (const QModelIndex &index : rowsInOrder())
        if (m_selection->isRowSelected(index.row(), index.parent()))
            paths.append(QDir::cleanPath(m_folder + QLatin1Char('/') + m_model->fileName(index)));
    return paths;
}

void TShellList::selectAll()
{
    QItemSelection all;
    for (const QModelIndex &index : rowsInOrder())
        all.select(index, index.siblingAtColumn(m_model->columnCount() - 1));
    m_selection->select(all, QItemSelectionModel::ClearAndSelect);
}

void TShellList::selectNames(const QStringList &names)
{
    QItemSelection chosen;
    for (const QModelIndex &index : rowsInOrder())
        if (names.contains(m_model->fileName(index)))
            chosen.select(index, index.siblingAtColumn(m_model->columnCount() - 1));
    m_selection->select(chosen, QItemSelectionModel::ClearAndSelect);
}

void TShellList::open(const QModelIndex &index)
{
    const QString name = m_model->fileName(index);
    if (name == QLatin1String("..")) {
        QDir up(m_folder);
        if (up.cdUp())
            setFolder(up.absolutePath());
        return;
    }
    if (m_model->isDir(index))
        setFolder(m_model->filePath(index));
}
