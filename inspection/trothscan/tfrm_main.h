#pragma once
// The verification program's main window: the drive box, the Verify button
// and the list of files that could not be read to their end (and folders
// that could not be listed), with the error count below it. The walk itself runs in the verify dialog. The window's
// size, state and column widths are kept in the settings' `Verify` section.
// User-interface thread only.
#include <QString>

#include "inspection/inspectionwindow.h"

class QAction;
class QLabel;
class QTreeWidgetItem;

class Tfrm_Main : public TInspectionWindow
{
    Q_OBJECT

public:
    explicit Tfrm_Main(QWidget *parent = nullptr);

    QPushButton *btn_Verify = nullptr;
    QLabel *lbl_Status = nullptr;
    QAction *act_Verify = nullptr;
    QAction *act_Eject = nullptr;
    QAction *act_Info = nullptr;

    // Files reached by the last walk.
    int int_Files = 0;
    // Texts looked up when the window is shown.
    QString str_FilesChecked;
    QString str_Errors;
    // The column last clicked and its direction.
    int int_SortColumn = 0;
    bool bool_SortDescending = false;

    void StartUp() override;
    void cb_DriveChange() override;
    void btn_VerifyClick();
    void btn_EjectClick();
    void lw_FilesColumnClick(int Column);
    // An error row: the name, its folder with a trailing delimiter, the
    // error text ("Unable to read file" unless given), and the icon of the
    // name's type, or a warning sign when the file could not be opened or
    // its read failed.
    void AddErrorRow(const QString &folder, const QString &name, bool endedEarly, const QString &error = {});
    // The read-back check's report: a row in the list, counted.
    void ReportUnreadableFile(const QString &FileName, bool EndedEarly) override;
    // A folder the read-back could not list: a row of its own, so that a
    // verification that could not see everything never passes.
    void ReportUnlistedFolder(const QString &FolderName);

    void LoadWindowSettings();
    void SaveWindowSettings();
    void ApplyTheme(const QString &Name);

protected:
    void FormShow() override;
    void FormCloseQuery(bool &CanClose) override;

private:
    void FormCreate();
    void BuildWindow();
    void TranslateMainForm();
    void SortRows();
    // The device the walk checks, unlocks and ejects: the selected entry.
    int SelectedDevice() const;
};
