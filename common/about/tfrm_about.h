#pragma once
// Tfrm_About: the modal About box (objectName "frm_About"): product name,
// version, build date in the locale's short date form and the vendor link on
// a dark panel. Any key or a click on the panel closes it; the link opens the
// web site through the seam and leaves the box open. Run it with
// Seam::execDialog; the caller frees it. User-interface thread.
#include <QDate>
#include <QDialog>

class QLabel;
class QFrame;

class Tfrm_About : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrm_About(QWidget *owner);

    static QDate buildDate();       // 11 June 2025, the same in every program
    static QString versionText();   // "18.7"
    static QString webAddress();

    QFrame *Panel3 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *lbl_CV = nullptr;
    QLabel *lbl_VersionNumber = nullptr;
    QLabel *lbl_Version = nullptr;
    QLabel *Label1 = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void lbl_NoticeClick();
    void Label1Click();
};
