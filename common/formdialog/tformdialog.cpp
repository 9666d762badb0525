/*
 * Handles the first show: centres on the parent's geometry, then runs FormShow once.
 */
#include "common/formdialog/tformdialog.h"

void TFormDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    if (QWidget *owner = parentWidget())
        move(owner->geometry().center() - rect().center());
    FormShow();
}
