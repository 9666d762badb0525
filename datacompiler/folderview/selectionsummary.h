#pragma once
// The text under the folder view that sums up the selected rows, e.g.
// "Selected: 1.5 MB (Files: 2)".
#include <QString>

struct SelectionSummaryTexts
{
    QString selected = QStringLiteral("Selected:");
    QString files = QStringLiteral("Files:");
    QString folders = QStringLiteral("Folders:");
    QString kb = QStringLiteral("KB");
    QString mb = QStringLiteral("MB");
};

QString selectionSummary(qint64 bytes, qint64 files, qint64 folders, const SelectionSummaryTexts &texts);
