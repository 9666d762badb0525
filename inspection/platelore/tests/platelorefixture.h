#pragma once
// The disc information window in the inspection programs' test set-up, with
// its speed list and summary as texts.
#include "inspection/platelore/tfrm_main.h"
#include "inspection/tests/inspectionfixture.h"

class PlateloreTest : public InspectionTest<Tfrm_Main>
{
protected:
    static QStringList speeds(const Tfrm_Main &w)
    {
        QStringList out;
        for (int i = 0; i < w.cb_WriteSpeed->count(); ++i)
            out << w.cb_WriteSpeed->itemText(i);
        return out;
    }

    static QString summary(const Tfrm_Main &w) { return w.mem_Summary->toPlainText(); }
};
