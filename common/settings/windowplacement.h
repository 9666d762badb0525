#pragma once
// A main window's size, maximised state and list column widths in one
// section of the settings file ("Height", "Width", "Maximized", "Column1"
// ...). Size and widths are read only when their keys exist, so a window
// keeps its own defaults on first start; the size is written only when the
// window is not maximised. User-interface thread.
#include <QString>

class IniFile;
class QTreeWidget;
class QWidget;

namespace WindowPlacement {

void Load(const IniFile &ini, const QString &section, QWidget *window, QTreeWidget *list, int columns);
void Save(IniFile &ini, const QString &section, const QWidget *window, const QTreeWidget *list, int columns);

} // namespace WindowPlacement
