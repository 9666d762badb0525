// How the read-back of a written disc reports a file it could not read.
#include "common/mainwindow/mainwindowbase.h"

#include "common/lang/language.h"
#include "common/settings/colorvalue.h"

void TMainWindowBase::ReportUnreadableFile(const QString &FileName, bool)
{
    AddToLog(GetLangString("v7.7", "UnableRead", "Unable to read file") + QLatin1Char(' ') + FileName, ColorValue::Red);
}
