#pragma once
// Base of the adding dialogs that work through a list of paths after they
// are shown: the name and path of the item at hand, the counts of items
// and of errors, the Cancel button, the timer that starts the scan once
// the dialog is on screen and the one that keeps the labels current. The
// scan itself, its texts and what the dialog does at its end are the
// derived dialog's. User-interface thread only.
#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;
class QVBoxLayout;

class TScanDialog : public QDialog
{
    Q_OBJECT

public:
    QLabel *lbl_Name = nullptr;
    QLabel *lbl_NameValue = nullptr;
    QLabel *lbl_Path = nullptr;
    QLabel *lbl_PathValue = nullptr;
    QLabel *lbl_Files = nullptr;
    QLabel *lbl_FilesCount = nullptr;
    QLabel *lbl_Errors = nullptr;
    QLabel *lbl_ErrorCount = nullptr;
    QPushButton *btn_Cancel = nullptr;
    QTimer *tmr_Scan = nullptr;
    QTimer *tmr_Refresh = nullptr;

protected:
    // `RefreshMs` is how often tmr_Refresh fires while the scan runs.
    TScanDialog(QWidget *owner, const char *objectName, int RefreshMs);

    // The labels' grid above the layout's stretch and the Cancel button
    // below it; a dialog puts more (its log) between them with insertWidget
    // at index 1.
    QVBoxLayout *ScanLayout() const { return m_layout; }

private:
    QVBoxLayout *m_layout = nullptr;
};
