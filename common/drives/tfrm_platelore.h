#pragma once
// Tfrm_Platelore (objectName "frm_Platelore"): what the engine reported
// about the disc in the selected drive: six facts in lw_Info and the disc ->
// sessions -> tracks tree in tv_Disc. Built once at creation from the
// engine's current medium information (read it first with Tfrm_ReadDisc);
// it asks the engine only for the session and track details. Run it with
// Seam::execDialog; the caller frees it.
#include <QDialog>
#include <QIcon>
#include <QVector>

class QPushButton;
class QTreeWidget;

class Tfrm_Platelore : public QDialog
{
    Q_OBJECT

public:
    explicit Tfrm_Platelore(QWidget *owner);

    QTreeWidget *lw_Info = nullptr;
    QTreeWidget *tv_Disc = nullptr;
    QPushButton *btn_Ok = nullptr;
    // Images: 0 disc, 1 session, 2 data track, 3 audio track, 4 audio CD.
    QVector<QIcon> png_16;
    QVector<QIcon> png_32;
    // The list the tree draws from (png_32 on screens above 150 dpi).
    const QVector<QIcon> *ImageList = nullptr;
    int ImageSize = 16;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void btn_OkClick();
    void AddInfoRow(const QString &caption, const QString &value);
};

extern Tfrm_Platelore *frm_Platelore;
