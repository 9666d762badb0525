// What a compilation window keeps in corvanth.ini: its geometry and list
// columns in section "DataCD" (shared by the compilation programs) and its
// window choices in section "Corvanth"; the burn settings are the program's
// rows of the settings table. A program's own window keys come from its
// hooks.
#include "datacompiler/compilationwindow/tcompilationwindow.h"

#include <QComboBox>
#include <QLabel>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include "common/mainwindow/timagelist.h"
#include "common/progresswheel/tprogresswheel.h"
#include "common/settings/inifile.h"
#include "common/settings/settingstable.h"
#include "common/style/visualstyle.h"
#include "engine/component/tfoxburnersdk.h"
#include "platform/appfolders.h"

namespace {

const QString WindowSection = QStringLiteral("DataCD");
const QString MainSection = QStringLiteral("Corvanth");
constexpr quint32 DefaultDiscColor = 0x00ABA601;

QString columnKey(int column)
{
    return QStringLiteral("Column") + QString::number(column + 1);
}

} // namespace

void TCompilationWindow::LoadWindowSettings()
{
    AppFolders::ensureSettingsFolder();
    const IniFile ini(AppFolders::settingsFilePath());

    for (int column = 0; column < 4; ++column) {
        if (ini.valueExists(WindowSection, columnKey(column)))
            lw_Files->setColumnWidth(column, ini.readInteger(WindowSection, columnKey(column), 0));
    }
    QSize size = this->size();
    if (ini.valueExists(WindowSection, QStringLiteral("Height")))
        size.setHeight(ini.readInteger(WindowSection, QStringLiteral("Height"), 680));
    if (ini.valueExists(WindowSection, QStringLiteral("Width")))
        size.setWidth(ini.readInteger(WindowSection, QStringLiteral("Width"), 880));
    resize(size);
    if (ini.readBool(WindowSection, QStringLiteral("Maximized"), false))
        setWindowState(windowState() | Qt::WindowMaximized);

    LoadProgramWindowSettings(ini);
    BurnSettings::load(ini, Settings, SettingsProgram(), BurnSettings::When::Create);

    if (KeepsFileSystemChoice()) {
        const int fs = ini.readInteger(MainSection, QStringLiteral("FS"), 0);
        cb_FS->setCurrentIndex(fs >= 0 && fs < cb_FS->count() ? fs : 0);
    } else {
        cb_FS->setCurrentIndex(-1);
        cb_FS->hide();
    }

    // A colour that is not a number reads as the default, so the theme and
    // the icons below are still applied.
    od_Color.Color = ini.readColor(MainSection, QStringLiteral("DiscColor"), DefaultDiscColor);

    LoadLook(ini, MainSection);
}

void TCompilationWindow::LoadSettings()
{
    AppFolders::ensureSettingsFolder();
    AppFolders::ensureFolder(AppFolders::tempFolder());
    // The engine spools there (an image of a continued session) instead of
    // the system's temporary folder.
    sdk_Burner->SetTempPath(AppFolders::settingsFolder());
    BurnSettings::load(IniFile(AppFolders::settingsFilePath()), Settings, SettingsProgram(),
                       BurnSettings::When::Show, CompilationType);
    Totals.date_Compilation = QDateTime::currentDateTime();
    SettingsLoaded();
    PrepareDiscLabel();
}

void TCompilationWindow::SaveWindowSettings()
{
    AppFolders::ensureSettingsFolder();
    IniFile ini(AppFolders::settingsFilePath());
    // A dozen keys at close: one replacement of the file, not one each.
    ini.beginBatch();

    if (isMaximized()) {
        ini.writeBool(WindowSection, QStringLiteral("Maximized"), true);
    } else {
        ini.writeBool(WindowSection, QStringLiteral("Maximized"), false);
        ini.writeInteger(WindowSection, QStringLiteral("Height"), height());
        ini.writeInteger(WindowSection, QStringLiteral("Width"), width());
    }
    for (int column = 0; column < 4; ++column)
        ini.writeInteger(WindowSection, columnKey(column), lw_Files->columnWidth(column));

    SaveProgramWindowSettings(ini);
    if (KeepsFileSystemChoice())
        ini.writeInteger(MainSection, QStringLiteral("FS"), cb_FS->currentIndex());
    ini.writeColor(MainSection, QStringLiteral("DiscColor"), od_Color.Color);
    ini.commitBatch();
}

void TCompilationWindow::ApplyTheme(const QString &Name)
{
    ApplyThemeWithNote(Name);
}
