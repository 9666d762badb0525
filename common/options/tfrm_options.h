#pragma once
// The Options dialog of the data disc program: burn, boot, ISO 9660, UDF,
// date and label settings. It works on the main window's burn settings
// (TMainWindowBase::Settings): the settings table
// (common/settings/settingstable.h) names the control of each setting, so
// the dialog copies them into its controls when shown and, on OK, back into
// the settings and into section "Corvanth" of corvanth.ini. Cancel, Esc and
// the close box change nothing.
//
// Which pages show depends on the main window's file-system box and
// compilation type, read when the dialog is created.
//
// Run it through Seam::execDialog; the caller owns it. Afterwards the main
// window hands its fields to the engine whatever button closed the dialog.
// User-interface thread.
#include <QString>

#include <vector>

#include "common/formdialog/tformdialog.h"
#include "common/settings/settingstable.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimeEdit;
class QWidget;
class TMainWindowBase;
class TUpDown;

class Tfrm_Options : public TFormDialog
{
    Q_OBJECT

public:
    explicit Tfrm_Options(TMainWindowBase &main);
    ~Tfrm_Options() override;

    QWidget *pnl_Form = nullptr;
    QTabWidget *pc_Main = nullptr;
    QWidget *pnl_Bottom = nullptr;
    QPushButton *btn_OK = nullptr, *btn_Cancel = nullptr, *btn_Default = nullptr;

    // Burn page (null, with its controls, where the program has none).
    QWidget *tab_Burn = nullptr;
    QLabel *lbl_Copies = nullptr, *lbl_Cache = nullptr;
    QLineEdit *txt_Copies = nullptr;
    TUpDown *ud_Copies = nullptr;
    QLineEdit *Edit1 = nullptr; // the cache box
    TUpDown *ud_Cache = nullptr;
    QCheckBox *chk_BurnProof = nullptr, *chk_Eject = nullptr, *chk_Finalize = nullptr, *chk_OPC = nullptr;
    QCheckBox *chk_Verify = nullptr, *chk_Lowest = nullptr;

    // DVD-Video page (null where the program has none; its tab hidden
    // unless the program shows it).
    QWidget *tab_DVD = nullptr;
    QComboBox *cb_NTSC = nullptr;
    QCheckBox *chk_Video = nullptr;

    // Boot page.
    QWidget *tab_Boot = nullptr;
    QLabel *lbl_BootImage = nullptr, *lbl_Emulation = nullptr, *lbl_Platform = nullptr, *lbl_Sector = nullptr;
    QLabel *lbl_Segment = nullptr, *lbl_BootMessage = nullptr;
    QLineEdit *txt_BootImage = nullptr, *txt_Sector = nullptr, *txt_Segment = nullptr, *txt_BootMessage = nullptr;
    QPushButton *btn_Browse = nullptr;
    QComboBox *cb_Emulation = nullptr, *cb_Platform = nullptr;
    QCheckBox *chk_AutoBoot = nullptr;

    // ISO 9660 page.
    QWidget *tab_ISO = nullptr;
    QLabel *lbl_FileSystem = nullptr, *lbl_Length = nullptr;
    QComboBox *cb_FileSystem = nullptr, *cb_Length = nullptr;
    QCheckBox *chk_AutoISO = nullptr, *chk_Depth = nullptr, *chk_Ext = nullptr;

    // UDF page.
    QWidget *tab_UDF = nullptr;
    QLabel *lbl_UDFPartition = nullptr, *lbl_UDFVersion = nullptr;
    QComboBox *cb_UDFPartition = nullptr, *cb_UDFVersion = nullptr;
    QCheckBox *chk_AutoUDF = nullptr;

    // Dates page.
    QWidget *tab_Dates = nullptr;
    QRadioButton *chk_Original = nullptr, *chk_Compilation = nullptr, *chk_Custom = nullptr;
    QLabel *lbl_Created = nullptr, *lbl_Modified = nullptr, *lbl_Accessed = nullptr;
    QDateEdit *dt_Created = nullptr, *dt_Modified = nullptr, *dt_Accessed = nullptr;
    QTimeEdit *dt_Created2 = nullptr, *dt_Modified2 = nullptr, *dt_Accessed2 = nullptr;

    // Labels page.
    QWidget *tab_Labels = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr;
    QLabel *Label5 = nullptr, *Label6 = nullptr, *Label7 = nullptr, *Label8 = nullptr;
    QLineEdit *txt_Abstr = nullptr, *txt_App = nullptr, *txt_Bibl = nullptr, *txt_Copyr = nullptr;
    QLineEdit *txt_DataPrep = nullptr, *txt_Publisher = nullptr, *txt_VolumeSet = nullptr, *txt_SystemID = nullptr;
    QLabel *lbl_DiscName = nullptr;
    QLineEdit *txt_DiscName = nullptr;
    QLabel *lbl_Time = nullptr, *lbl_Day = nullptr, *lbl_Month = nullptr, *lbl_Year = nullptr;
    QLabel *lbl_DiscNumber = nullptr;
    QCheckBox *chk_Multilabel = nullptr; // null where the program has none

    // Whether a page's tab is shown.
    bool pageVisible(QWidget *page) const;

    // Handlers.
    void btn_OKClick();
    void btn_CancelClick();
    void btn_DefaultClick();
    void btn_BrowseClick();
    void chk_AutoBootClick();
    void chk_AutoISOClick();
    void chk_AutoUDFClick();
    void chk_CustomClick();
    // Replaces the selection of the disc-name box by Text at the caret; the
    // box's length limit does not apply to inserted text.
    void InsertPlaceholder(const QString &Text);
    // Writes the controls to section "Corvanth" of corvanth.ini and closes.
    void SaveSettings();

protected:
    void FormShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void BuildBurnPage();
    void BuildDvdPage();
    void BuildBootPage();
    void BuildIsoPage();
    void BuildUdfPage();
    void BuildDatesPage();
    void BuildLabelsPage();
    void SetTexts();
    void ShowPages();
    void LayOutPlaceholders();
    // The controls the settings table binds for the window's program.
    std::vector<const BurnSettings::Row *> BoundRows() const;
    // Whether the settings table gives the window's program a setting shown
    // in `control`: the dialog builds only the controls a program has (the
    // ISO maker has no Burn page and no multi-session label choice).
    bool Binds(const char *control) const;
    // The number in a box, or a message naming the box when it holds none.
    bool ReadNumber(QLineEdit *box, const QString &what, int *value);

    TMainWindowBase &m_main;
};

// The dialog during its life; null otherwise.
extern Tfrm_Options *frm_Options;
