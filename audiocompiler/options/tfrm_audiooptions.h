#pragma once
// The audio CD program's own Options dialog (objectName "frm_Options"):
// the burn settings (speed, eject, underrun protection, OPC, write method,
// cache, copies) and the audio settings (CD-Text, file name as title,
// Unicode, default pause). Its controls carry the settings table's control
// names, so showing, Default and OK go through the table. OK checks every
// number before it stores any, then writes section "Corvanth"; Cancel and
// the close box change nothing. Run it with Seam::execDialog.
// User-interface thread.
#include <vector>

#include "common/formdialog/tformdialog.h"
#include "common/settings/settingstable.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TMainWindowBase;
class TUpDown;

namespace Tunewright {

class Tfrm_Options : public TFormDialog
{
    Q_OBJECT

public:
    explicit Tfrm_Options(TMainWindowBase &main);

    QWidget *pnl_Form = nullptr, *pnl_Bottom = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QWidget *tab_Burn = nullptr, *tab_Audio = nullptr;
    QCheckBox *chk_Lowest = nullptr, *chk_Eject = nullptr, *chk_BurnProof = nullptr, *chk_OPC = nullptr;
    QLabel *lbl_WriteMethod = nullptr, *lbl_Cache = nullptr, *lbl_Copies = nullptr;
    QComboBox *cb_Method = nullptr;
    QLineEdit *txt_Cache = nullptr, *txt_Copies = nullptr;
    TUpDown *ud_Cache = nullptr, *ud_Copies = nullptr;
    QCheckBox *chk_CDTEXT = nullptr, *chk_Filename = nullptr, *chk_Unicode = nullptr;
    QLabel *lbl_UnicodeNote = nullptr; // what the Unicode switch does on this system
    QLabel *lbl_Pause = nullptr, *lbl_Volume = nullptr;
    QLineEdit *txt_Pause = nullptr, *txt_Volume = nullptr;
    TUpDown *UpDown1 = nullptr, *ud_Volume = nullptr;
    QCheckBox *chk_Temp = nullptr, *chk_Normalize = nullptr;
    QPushButton *btn_OK = nullptr, *btn_Cancel = nullptr, *btn_Default = nullptr;

    void btn_OKClick();
    void btn_DefaultClick();
    void chk_NormalizeClick();

protected:
    void FormShow() override;

private:
    void FormCreate();
    void SetTexts();
    std::vector<const BurnSettings::Row *> BoundRows() const;
    // Whether the box holds a whole number within its arrows' range; says
    // which box does not otherwise.
    bool CheckNumber(TUpDown *arrows, const QString &what);

    TMainWindowBase &m_main;
};

} // namespace Tunewright
