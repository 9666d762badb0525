#include "common/taskprogress/tsystemcritical.h"

#include "platform/uiseam.h"

TSystemCritical SystemCritical;

TSystemCritical::~TSystemCritical()
{
    // Program end with a job still running must not leave the system held awake.
    setIsCritical(false);
}

void TSystemCritical::setIsCritical(bool value)
{
    if (value == FIsCritical)
        return;
    FIsCritical = value;
    UpdateState(value);
}

void TSystemCritical::UpdateState(bool critical)
{
    Seam::setKeepAwake(critical);
}
