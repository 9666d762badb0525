/*
 * Builds the shared frame of the inspection main windows. The engine lists every drive rather than
 * only burners, and the base's toolbar, project and process panels are hidden. A central column is
 * created whose first row holds the drive label and the base's drive box, which stretches to fill
 * the row. Derived windows append their own controls to TopRow and ClientColumn after this
 * constructor has run.
 */
#include "inspection/inspectionwindow.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "engine/component/tfoxburnersdk.h"
#include "platform/uiseam.h"

TInspectionWindow::TInspectionWindow(QWidget *parent)
    : TMainWindowBase(parent)
{
    setObjectName(QStringLiteral("frm_Main"));
    sdk_Burner->SetBurningDevicesOnly(false);
    pnl_Toolbar->hide();
    pnl_Project->hide();
    pnl_Process->hide();

    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("pnl_Client"));
    ClientColumn = new QVBoxLayout(client);
    ClientColumn->setContentsMargins(0, 0, 0, 0);
    ClientColumn->setSpacing(0);

    pnl_Top = new QWidget(client);
    pnl_Top->setObjectName(QStringLiteral("pnl_Top"));
    TopRow = new QHBoxLayout(pnl_Top);
    TopRow->setContentsMargins(8, 8, 8, 8);
    lbl_Drive = new QLabel(pnl_Top);
    lbl_Drive->setObjectName(QStringLiteral("lbl_Drive"));
    cb_Drive->setParent(pnl_Top);
    cb_Drive->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cb_Drive->setMinimumContentsLength(24);
    lbl_Drive->setBuddy(cb_Drive);
    TopRow->addWidget(lbl_Drive);
    TopRow->addWidget(cb_Drive, 1);
    ClientColumn->addWidget(pnl_Top);
    setCentralWidget(client);
    // The base already answers the drive box's choice (cb_DriveChange).
}
