#pragma once
// The disc information program's main window: the drive and speed boxes,
// three pages (the disc's tree and facts with a usage gauge, the drive's
// identity and read/write abilities, and a plain-text summary of both) and
// the Refresh, Copy and Close buttons. Every drive change and Refresh
// rebuilds all of it; the program writes nothing to discs and keeps no
// window settings. User-interface thread only.
#include <QIcon>
#include <QString>
#include <QStringList>
#include <QVector>

#include "inspection/inspectionwindow.h"

class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTreeWidgetItem;
struct TMediumInfo;

class Tfrm_Main : public TInspectionWindow
{
    Q_OBJECT

public:
    explicit Tfrm_Main(QWidget *parent = nullptr);

    QLabel *lbl_Write = nullptr;
    QTabWidget *pc_Main = nullptr;
    QWidget *tab_Disc = nullptr;
    QWidget *tab_Drive = nullptr;
    QWidget *tab_Summary = nullptr;
    QWidget *pnl_Info = nullptr;
    QTreeWidget *lw_Info = nullptr;
    QSplitter *Splitter2 = nullptr;
    QTreeWidget *tv_Disc = nullptr;
    QTreeWidget *lw_DriveInfo = nullptr;
    QTreeWidget *lw_ReadWrite = nullptr;
    QPlainTextEdit *mem_Summary = nullptr;
    QWidget *pnl_Bottom = nullptr;
    QPushButton *btn_Refresh = nullptr;
    QPushButton *btn_Copy = nullptr;
    QPushButton *btn_Close = nullptr;

    // Tree images in the order of DiscTreeImages; ImageList is the one the
    // tree shows (png_32 on screens above 150 pixels per inch).
    QVector<QIcon> png_16;
    QVector<QIcon> png_32;
    const QVector<QIcon> *ImageList = nullptr;

    // The sessions' sum in bytes of the last disc read.
    double dbl_SessionBytes = 0;

    void StartUp() override;
    void cb_DriveChange() override;
    QString DiscType() override;

    // The disc page and the disc part of the summary; run by the
    // disc-reading dialog once it found a disc.
    void RefreshPlatelore();
    // The drive page and the drive part of the summary.
    void RefreshDriveInfo();
    // The gauge from the disc's size and used space.
    void UpdateSize();

    void btn_CopyClick();
    void btn_CloseClick();
    void LoadSettings();
    void ApplyTheme(const QString &Name);
    // Picks the tree's images for a screen of `dpi` pixels per inch.
    void ChooseImages(qreal dpi);

protected:
    void FormShow() override;

private:
    void FormCreate();
    void BuildWindow();
    void BuildDiscPage();
    void BuildDrivePage();
    void TranslateMainForm();
    void AddSummaryLine(const QString &Line);
    QTreeWidgetItem *AddNode(QTreeWidgetItem *parent, const QString &text, int image);

    QStringList m_summary;
};
