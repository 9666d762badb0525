// The data disc road on the job road: its parts and the arrangement of the
// files on the disc.
#include "datacompiler/burnroad/tburnroad.h"

#include "engine/component/tfoxburnersdk.h"

TBurnRoad::TBurnRoad(TMainWindowBase &window, Parts parts)
    : TJobRoad(window, parts)
    , m_parts(std::move(parts))
{
    if (TFoxBurnerSDK *sdk = Burner()) {
        sdk->SetOnCompareFilesForArrangement(
            [](QObject *, const TFileEntry &File1, const TFileEntry &File2, bool &ShouldFirstFileGoBeforeSecond) {
                sdk_BurnerCompareFilesForArrangement(File1, File2, ShouldFirstFileGoBeforeSecond);
            });
    }
}

TBurnRoad::~TBurnRoad() = default;

void TBurnRoad::sdk_BurnerCompareFilesForArrangement(const TFileEntry &File1, const TFileEntry &File2,
                                                     bool &ShouldFirstFileGoBeforeSecond)
{
    ShouldFirstFileGoBeforeSecond = File1.UserParam > File2.UserParam;
}
