#pragma once
// The media disc program's burn job: the data disc road (TBurnRoad) for a
// disc that is written whole. The disc must be blank or erased first, the
// project type stays the one the new compilation chose, the log header has
// no file system, and a converting video DVD converts its videos before the
// project is built. User-interface thread only.
#include "datacompiler/burnroad/tburnroad.h"

class Tfrm_Main;

class TMediaRoad : public TBurnRoad
{
    Q_OBJECT

public:
    explicit TMediaRoad(Tfrm_Main &window);
    ~TMediaRoad() override;

    // The Burn command: a new run (nothing converted yet), then the job.
    void btn_BurnClick() override;

protected:
    bool ApplyJobOptions() override;
    bool PreBurnCheck() override;
    void BeginCopy() override;
    QString HeaderLine() override;
    BuildFailure PrepareCopy() override;
    // A video disc holds the files of its arrangement, not the
    // compilation's: it is counted by what it holds.
    qint64 FilesToVerify() const override;

private:
    Tfrm_Main &m_window;
};
