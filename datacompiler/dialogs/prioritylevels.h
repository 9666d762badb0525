#pragma once
// The five priority levels of compilation items: the rows of the priority
// boxes and the values stored in an element's `priority` attribute. The
// engine writes files of higher priority first.
#include <QString>
#include <QStringList>

namespace PriorityLevels {

constexpr int Count = 5;
// "0", "25", "50", "75", "100" for rows 0 to 4; empty for other rows.
QString storedValue(int row);
// The row of a stored value; -1 for any other text.
int rowOf(const QString &stored);
// The translated row texts, Very Low to Very High.
QStringList rowTexts();

} // namespace PriorityLevels
