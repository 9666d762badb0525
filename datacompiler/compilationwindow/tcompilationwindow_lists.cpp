// File lists, the path list templist.tmp, the command-line road into the
// compilation, the save question and the disc-name box.
#include "datacompiler/compilationwindow/tcompilationwindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QStringDecoder>
#include <QTreeWidget>

#include "common/lang/language.h"
#include "platform/appfolders.h"
#include "platform/uiseam.h"

namespace {

// Used by both the open and save dialogs; a save with no suffix gets ".cvfl" added.
const QString FileListFilter = QStringLiteral("Corvanth File List (*.cvfl)");
const QString TempListName = QStringLiteral("templist.tmp");

// The path list has no fixed encoding: a byte-order mark selects UTF-8 or
// UTF-16, anything else is read as the system's 8-bit text.
QString decodePathList(const QByteArray &bytes)
{
    if (const std::optional<QStringConverter::Encoding> bom = QStringConverter::encodingForData(bytes);
        bom && bytes.size() >= 2) {
        QStringDecoder decoder(*bom, QStringConverter::Flag::Default);
        const QString text = decoder(bytes);
        if (!decoder.hasError())
            return text;
    }
    return QString::fromLocal8Bit(bytes);
}

} // namespace

bool TCompilationWindow::LoadCompilationList(const QString &FileName)
{
    // A missing file returns false without a message.
    if (!QFileInfo::exists(FileName))
        return false;
    QString error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = xml_Compilation.loadFile(FileName, &error);
    QApplication::restoreOverrideCursor();
    if (!ok) {
        // The compilation on screen stays as it was.
        Seam::showError(this, GetLangString(QStringLiteral("Messages2"), QStringLiteral("ListNotLoaded"),
                                            QStringLiteral("The file list could not be loaded:"))
                                  + QLatin1Char('\r') + FileName + QStringLiteral("\r\r") + error);
        return false;
    }
    // Only after a good load are the totals cleared and the view moved to the root. CountTotals
    // rebuilds the totals before the list and the size meter show them.
    Totals.int_TotalSize = 0;
    Totals.int_TotalFolders = 0;
    Totals.int_TotalFiles = 0;
    str_GlobalPath = QStringLiteral("\\");
    ResetPathList();
    RootElement = xml_Compilation.root();
    GlobalNode = RootElement;
    if (txt_DiscName)
        txt_DiscName->setText(xml_Compilation.discName());
    CountTotals(RootElement);
    FillList(QStringLiteral("\\"));
    UpdateSizeMeter();
    return true;
}

void TCompilationWindow::LoadFileList1Click()
{
    const QString file = Seam::getOpenFileName(this, QStringLiteral("dlg_LoadFileList"), QString(), QString(),
                                               OpenListFilter());
    // OpenOtherList gets the file first; only when it returns false is the file loaded as a
    // compilation list.
    if (!file.isEmpty() && QFileInfo::exists(file) && !OpenOtherList(file))
        LoadCompilationList(file);
}

QString TCompilationWindow::OpenListFilter() const
{
    return FileListFilter;
}

bool TCompilationWindow::SaveCompilationList()
{
    QString file =
        Seam::getSaveFileName(this, QStringLiteral("dlg_SaveFileList"), QString(), QString(), FileListFilter);
    if (file.isEmpty())
        return false;
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".cvfl");
    // The disc name in the box is stored in the document before writing.
    if (txt_DiscName)
        xml_Compilation.setDiscName(txt_DiscName->text());
    QString error;
    // Temporary links vanish when the program closes; the list keeps the
    // paths they stand for.
    if (!xml_Compilation.saveFile(file, &error, LongPathLinks)) {
        // The reason alone ("Operation not permitted") does not say which
        // file it is about.
        Seam::showError(this, file + QStringLiteral("\r\r") + error);
        return false;
    }
    return true;
}

bool TCompilationWindow::LoadTempList()
{
    // The file is read from the settings folder.
    const QString path = AppFolders::settingsFolder() + TempListName;
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return false;
    QString text = decodePathList(file.readAll());
    file.close();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // "a\r\nb\r\n" gives the lines "a" and "b".
    QStringList lines = text.split(QLatin1Char('\n'));
    // A final line break ends the last line; it does not start another.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // Appended without clearing; the file is then deleted so it is read only once.
    drop_List->Files.append(lines);
    QFile::remove(path);
    return true;
}

// True means the caller may go on. An empty compilation asks nothing, Yes returns whether the save
// happened, No returns true and Cancel returns false.
bool TCompilationWindow::ConfirmSaveCompilation()
{
    if (!HasCompilationItems())
        return true;
    const auto answer = Seam::messageBox(
        this,
        GetLangString(QStringLiteral("v9.4"), QStringLiteral("Confirm"),
                      QStringLiteral("Do you want to save your compilation?")),
        QMessageBox::Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Yes)
        return SaveCompilationList();
    return answer == QMessageBox::No;
}

bool TCompilationWindow::AddCommandLinePath(const QString &ParamPath, const QString &ParamName)
{
    drop_List->Files.clear();
    const QFileInfo info(ParamPath);
    bool found = true;
    if (ParamPath.endsWith(QLatin1Char('*'))) {
        const int cut = std::max(ParamPath.lastIndexOf(QLatin1Char('/')), ParamPath.lastIndexOf(QLatin1Char('\\')));
        const QString folder = cut < 0 ? QStringLiteral(".") : ParamPath.left(cut);
        const QDir dir(folder.isEmpty() ? QStringLiteral("/") : folder);
        found = dir.exists();
        if (found) {
            const QStringList names =
                dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
            // Whole paths: a lone "*" names the current folder, which the
            // compilation must not depend on later.
            for (const QString &name : names)
                drop_List->Files.append(dir.absoluteFilePath(name));
        }
    } else if (info.fileName() == TempListName) {
        found = LoadTempList();
    } else if (info.isDir()) {
        drop_List->Files.append(ParamPath);
    } else if (QLatin1Char('.') + info.suffix().toUpper() != QLatin1String(".CVFL")) {
        found = info.exists();
        drop_List->Files.append(ParamPath);
    } else {
        found = LoadCompilationList(ParamPath);
    }
    // AddFiles runs only when some path was collected.
    if (!drop_List->Files.isEmpty())
        AddFiles(drop_List);
    if (!ParamName.isEmpty() && txt_DiscName)
        txt_DiscName->setText(ParamName);
    return found;
}

// The typed name becomes the saved disc title unless it equals str_LastDiscLabel.
void TCompilationWindow::txt_DiscNameChange()
{
    if (txt_DiscName && txt_DiscName->text() != str_LastDiscLabel)
        Settings.str_DiscTitle = txt_DiscName->text();
}
