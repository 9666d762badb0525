#include "common/settings/windowplacement.h"

#include <QTreeWidget>
#include <QWidget>

#include "common/settings/inifile.h"

namespace {

QString ColumnKey(int column)
{
    return QStringLiteral("Column") + QString::number(column + 1);
}

} // namespace

void WindowPlacement::Load(const IniFile &ini, const QString &section, QWidget *window, QTreeWidget *list, int columns)
{
    QSize size = window->size();
    if (ini.valueExists(section, QStringLiteral("Height")))
        size.setHeight(ini.readInteger(section, QStringLiteral("Height"), size.height()));
    if (ini.valueExists(section, QStringLiteral("Width")))
        size.setWidth(ini.readInteger(section, QStringLiteral("Width"), size.width()));
    window->resize(size);
    if (ini.readBool(section, QStringLiteral("Maximized"), false))
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
    for (int column = 0; column < columns; ++column) {
        if (ini.valueExists(section, ColumnKey(column)))
            list->setColumnWidth(column, ini.readInteger(section, ColumnKey(column), list->columnWidth(column)));
    }
}

void WindowPlacement::Save(IniFile &ini, const QString &section, const QWidget *window, const QTreeWidget *list,
                           int columns)
{
    for (int column = 0; column < columns; ++column)
        ini.writeInteger(section, ColumnKey(column), list->columnWidth(column));
    const bool maximized = window->isMaximized();
    ini.writeBool(section, QStringLiteral("Maximized"), maximized);
    if (!maximized) {
        ini.writeInteger(section, QStringLiteral("Height"), window->height());
        ini.writeInteger(section, QStringLiteral("Width"), window->width());
    }
}
