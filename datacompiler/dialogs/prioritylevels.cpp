/*
 * Maps a priority row (0 to 4) to the string kept in the priority attribute and back. The Stored
 * table and rowTexts share one order, so a combo box row is the row index: row 2 is "Normal" and
 * is stored as "50".
 */
#include "datacompiler/dialogs/prioritylevels.h"

#include "common/lang/language.h"

namespace PriorityLevels {

namespace {
const char *const Stored[Count] = {"0", "25", "50", "75", "100"};
} // namespace

QString storedValue(int row)
{
    return row >= 0 && row < Count ? QString::fromLatin1(Stored[row]) : QString();
}

int rowOf(const QString &stored)
{
    // Only an exact match counts: "50" gives 2, while " 50" or "30" gives -1.
    for (int row = 0; row < Count; ++row)
        if (stored == QLatin1String(Stored[row]))
            return row;
    return -1;
}

QStringList rowTexts()
{
    const QString section = QStringLiteral("v6.2");
    return {GetLangString(section, QStringLiteral("VeryLow"), QStringLiteral("Very Low")),
            GetLangString(section, QStringLiteral("Low"), QStringLiteral("Low")),
            GetLangString(section, QStringLiteral("Normal"), QStringLiteral("Normal")),
            GetLangString(section, QStringLiteral("High"), QStringLiteral("High")),
            GetLangString(section, QStringLiteral("VeryHigh"), QStringLiteral("Very High"))};
}

} // namespace PriorityLevels
