#pragma once
// What every program does for the settings folder as its window is made:
// removes the temporary files that writers of the settings file and the
// log left when they were killed before their rename (only those of
// processes that have ended), and from then on tells the user, once per
// run, that the settings could not be saved and why; the file stays as it
// was. User-interface thread.

void InstallSettingsUpkeep();
