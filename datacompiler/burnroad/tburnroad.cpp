// The data disc road on the job road: its parts and the arrangement of the
// files on the disc.
#include "datacompiler/burnroad/tburnroad.h"

#include "engine/component/tfoxburnersdk.h"

TBurnRoad::TBurnRoad(TMainWindowBase &window, Parts parts)
    : TJobRoad(window, parts)
    , m_parts(std::move(parts))
    , m_project(window, m_parts.Profile, m_parts.RunPrepare,
                {m_parts.str_Files1, m_parts.str_MB, m_parts.str_GB})
{
    if (TFoxBurnerSDK *sdk = Burner())
        CompilationProject::ArrangeByPriority(*sdk);
}

TBurnRoad::~TBurnRoad() = default;

void TBurnRoad::sdk_BurnerCompareFilesForArrangement(const TFileEntry &File1, const TFileEntry &File2,
                                                     bool &ShouldFirstFileGoBeforeSecond)
{
    CompilationProject::ComparePriority(File1, File2, ShouldFirstFileGoBeforeSecond);
}
