#pragma once
// Base of the small "please wait" dialogs (drive scan, disc reading, erase;
// their look comes from Splash::build). Each starts its work in FormShow
// when it is shown, and only the end of that work closes it: Esc does
// nothing, as the caller may act only once the work is over.
#include <QDialog>

class TSplashDialog : public QDialog
{
    Q_OBJECT

public:
    using QDialog::QDialog;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

    // Called on every show the program makes (not the window system's).
    virtual void FormShow() = 0;
};
