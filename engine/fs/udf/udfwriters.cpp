#include "engine/fs/udf/udfwriters.h"

#include <memory>

#include "engine/fs/udf/udffilesetwriter.h"
#include "engine/fs/udf/udftrailwriter.h"
#include "engine/fs/udf/udfvolume.h"
#include "engine/fs/udf/udfvolumewriter.h"

namespace corvanth::engine::udf {

Result<void> addUdfWriters(WriterPlan& plan, const ImageOptions& options)
{
    auto volume = std::make_shared<UdfVolume>(options);
    plan.volumeStructures.push_back(std::make_unique<UdfVolumeWriter>(volume));
    plan.metadata.push_back(std::make_unique<UdfFileSetWriter>(volume));
    plan.trailing.push_back(std::make_unique<UdfTrailWriter>(volume));
    return {};
}

} // namespace corvanth::engine::udf
