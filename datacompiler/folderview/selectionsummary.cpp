/*
 * Builds the selection text: the "selected" label, then the size in KB below 1048576 bytes or in
 * MB from there on, then the file and/or folder counts in parentheses.
 */
#include "datacompiler/folderview/selectionsummary.h"

#include "datacompiler/sizemeter/sizetext.h"

QString selectionSummary(qint64 bytes, qint64 files, qint64 folders, const SelectionSummaryTexts &texts)
{
    QString text = texts.selected + QLatin1Char(' ');
    // With nothing selected the result is only the label and a trailing space.
    if (bytes == 0 && files == 0 && folders == 0)
        return text;
    // For example, 1572864 bytes is not below the limit, so 1572864 / 1024 / 1024 = 1.5 goes to
    // SizeText::upTo1 with the MB unit.
    if (bytes < 1048576)
        text += SizeText::upTo1(double(bytes) / 1024) + QLatin1Char(' ') + texts.kb;
    else
        text += SizeText::upTo1(double(bytes) / 1024 / 1024) + QLatin1Char(' ') + texts.mb;
    const QString fileCount = texts.files + QLatin1Char(' ') + QString::number(files);
    const QString folderCount = texts.folders + QLatin1Char(' ') + QString::number(folders);
    // Without files, only the folder count is shown, even when it is 0.
    if (files == 0)
        text += QStringLiteral(" (") + folderCount + QLatin1Char(')');
    else if (folders > 0)
        text += QStringLiteral(" (") + fileCount + QStringLiteral(", ") + folderCount + QLatin1Char(')');
    else
        text += QStringLiteral(" (") + fileCount + QLatin1Char(')');
    return text;
}
