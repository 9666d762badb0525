#pragma once
// Where the programs find their companions and keep their per-user files.
//
// Program folder: the folder of the running executable; language files,
// themes/, the documentation and the launcher lie there. Application-data folder:
// $XDG_CONFIG_HOME, or ~/.config when that is unset or empty. The settings
// folder is the application-data folder + "/Corvanth/Corvanth/", the shared
// temporary folder + "/Corvanth/Temp/".
//
// Every returned folder path ends with "/" except GetAppDataFolder(), which
// (like the variable it reads) has none. Pure functions of the environment;
// any thread.
#include <QString>

// The user's application-data folder, without a trailing delimiter.
QString GetAppDataFolder();

namespace AppFolders {

// Folder of the running executable, or the override below.
QString programFolder();
// Tests point the program folder at a fixture folder; an empty path removes
// the override. Not thread-safe: set it before the code under test runs.
void setProgramFolderOverride(const QString &folder);

QString settingsFolder();     // GetAppDataFolder() + "/Corvanth/Corvanth/"
QString settingsFilePath();   // settingsFolder() + "corvanth.ini"
QString tempFolder();         // GetAppDataFolder() + "/Corvanth/Temp/"

// Creates the folder with all missing parents; returns whether it exists
// afterwards. Failure is silent by design (settings are then not kept).
bool ensureFolder(const QString &folder);
bool ensureSettingsFolder();

// Files beside the programs.
QString launcherPath();       // programFolder() + "corvanth"
QString helpFilePath();       // programFolder() + "README.md", the suite's documentation
QString themesFolder();       // programFolder() + "themes/"

} // namespace AppFolders
