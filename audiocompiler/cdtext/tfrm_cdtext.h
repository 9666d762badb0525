#pragma once
// Tfrm_CDText (objectName "frm_CDText"): the CD-Text of one track (the
// first selected row: texts, ISRC and pause) and of the disc (texts and
// catalogue number). OK writes both back to the main window; Cancel and
// the close box write nothing. Without a selected row only the disc page
// shows. Run it with Seam::execDialog; the caller frees it.
// User-interface thread.
#include "common/formdialog/tformdialog.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidgetItem;
class TUpDown;
class Tfrm_Main;

class Tfrm_CDText : public TFormDialog
{
    Q_OBJECT

public:
    explicit Tfrm_CDText(Tfrm_Main &main);
    ~Tfrm_CDText() override;

    QTabWidget *PageControl1 = nullptr;
    QWidget *tab_Track = nullptr, *tab_Disc = nullptr;
    QLineEdit *txt_Name = nullptr, *txt_performer = nullptr, *txt_Title = nullptr, *txt_Songwriter = nullptr;
    QLineEdit *txt_Composer = nullptr, *txt_Arranger = nullptr, *txt_Message = nullptr, *txt_ISRC = nullptr;
    QLineEdit *txt_Pause = nullptr;
    TUpDown *UpDown1 = nullptr;
    QLineEdit *txt_DiscPerformer = nullptr, *txt_DiscTitle = nullptr, *txt_DiscSongWriter = nullptr;
    QLineEdit *txt_DiscComposer = nullptr, *txt_DiscArranger = nullptr, *txt_DiscMessage = nullptr, *txt_MCN = nullptr;
    QPushButton *btn_OK = nullptr, *btn_Cancel = nullptr;

    void btn_OKClick();

protected:
    void FormShow() override {}

private:
    void FormCreate();
    QLineEdit *AddField(QWidget *page, class QGridLayout *grid, const char *name, const char *label, const QString &text);

    Tfrm_Main &m_main;
    // The row the track page edits (the first selected), or null.
    QTreeWidgetItem *m_row = nullptr;
};

// The dialog during its run; null otherwise.
extern Tfrm_CDText *frm_CDText;
