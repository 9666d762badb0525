#pragma once
// The image burner's main window: the tool bar, the project view (the image
// path with its size against the chosen disc) and the process view (the
// job's log and progress), the menus, the command-line fields and the
// window's life from creation to close. The job itself is TImageRoad.
// User-interface thread only.
#include <QString>

#include "common/mainwindow/mainwindowbase.h"

class QAction;
class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QTimer;
class TImageList;
class TImageRoad;

class Tfrm_Main : public TMainWindowBase
{
    Q_OBJECT

public:
    explicit Tfrm_Main(QWidget *parent = nullptr);
    ~Tfrm_Main() override;

    // Command-line fields, filled before the window is shown.
    QString ParamPath;
    QString ParamDrive;
    QString ParamBurn;
    QString ParamExit;
    bool CommandLineJob() const override { return !ParamPath.isEmpty() && ParamBurn == QStringLiteral("-B"); }

    // Texts looked up by TranslateMainForm and FormShow.
    QString str_TotalTime, str_BurnStart, str_Verify, str_Checked, str_Disc;

    // Project view.
    QLabel *lbl_Path = nullptr;
    QLineEdit *txt_Image = nullptr;
    QPushButton *btn_Browse = nullptr;
    QWidget *pnl_Bottom = nullptr;
    // Process view.
    QCheckBox *chk_Verify = nullptr;
    QLabel *lbl_Verify = nullptr;
    QTimer *tmr_Verify = nullptr;
    QTimer *tmr_Details = nullptr;

    // Menus.
    QMenuBar *mnu_Main = nullptr;
    QAction *Burn1 = nullptr, *Options1 = nullptr;
    QAction *Platelore1 = nullptr, *EjectDisc1 = nullptr, *Refresh1 = nullptr, *EraseDisc1 = nullptr;

    // The measured image: its size in bytes (0 until measured) and the file
    // the details timer measures.
    qint64 int_ImageSize = 0;
    QString str_MeasurePath;

    SuiteProgram SettingsProgram() const override { return SuiteProgram::Image; }
    void LoadWindowSettings();
    void LoadSettings();
    void SaveWindowSettings();
    void ApplyTheme(const QString &Name) override;

    void StartUp() override;
    void FormResize() override;
    void UpdateSizeMeter() override;

    // Makes FileName the current image (a CUE sheet with the BIN beside it).
    // A sheet that cannot be burned is warned of, except one without its
    // data when `burnFollows`: the burn's check refuses it then, once.
    void LoadImage(const QString &FileName, bool burnFollows = false);
    void MeasureImage(const QString &Path);
    void btn_BrowseClick();
    // The open dialog; LoadImage with the choice. True when one was chosen.
    bool ChooseImage();

    TImageRoad *ImageRoad = nullptr;
    void btn_BurnClick();
    void FinishProcess() override;
    void btn_CancelClick() override;
    void Options1Click();

protected:
    QList<QToolButton *> ToolbarButtons() const override;
    int ToolbarGlyph(int button) const override;
    void FormShow() override;
    void AddProcessOptions(QGridLayout *options) override;
    void FormCloseQuery(bool &CanClose) override;

private:
    void FormCreate();
    void BuildToolbar();
    void BuildProjectView();
    void BuildMenus();
    // The disc size from the medium just read.
    void PreselectDiscSize();
    void TranslateMainForm();
};
