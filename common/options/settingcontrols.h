#pragma once
// The Options dialogs' controls as the settings table binds them: each row
// with a control name shows its value in the dialog's child of that
// objectName and reads it back from there. Control kinds: check box
// (switch), list (item index), text box (text, or number for a number
// member), up-down arrows (number, shown clamped, read from its box as
// typed), "a|b|c" radio buttons (item index) and "date+time" pickers.
// User-interface thread.
#include <QString>

#include <optional>
#include <vector>

#include "common/settings/settingstable.h"

class QPushButton;
class QWidget;

namespace SettingControls {

// The rows whose control `dialog` has, for `program`'s Options: the keys
// the program writes and the values never stored, in table order.
std::vector<const BurnSettings::Row *> boundRows(const QWidget &dialog, SuiteProgram program,
                                                 const QString &compilationType);

// Shows `value` in the row's control; a date-time that is not valid
// leaves the pickers as they are.
void show(QWidget &dialog, const BurnSettings::Row &row, const BurnSettings::Value &value);

// The row's value as the control holds it. A number box is read as typed;
// the caller has checked that it holds a number.
BurnSettings::Value read(const QWidget &dialog, const BurnSettings::Row &row);

// The Options dialogs' bottom row "pnl_Bottom": Default on the left, OK
// (the default button) and Cancel on the right.
QWidget *buttonRow(QWidget &dialog, QPushButton *&ok, QPushButton *&cancel, QPushButton *&defaults);

} // namespace SettingControls
