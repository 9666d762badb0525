#pragma once
// Base of the modal dialogs that set themselves up when they are first
// shown: the first show centres the dialog over its owner and then calls
// FormShow once. Later shows (a window system re-exposing the dialog) do
// nothing more. User-interface thread only.
#include <QDialog>

class TFormDialog : public QDialog
{
    Q_OBJECT

public:
    using QDialog::QDialog;

protected:
    void showEvent(QShowEvent *event) override;

    // Runs once, on the first show, after the dialog has been centred.
    virtual void FormShow() = 0;

private:
    bool m_shown = false;
};
