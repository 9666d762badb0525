#pragma once

#include "engine/layout/imageoptions.h"
#include "engine/layout/writerplan.h"
#include "engine/base/result.h"

namespace corvanth::engine::udf {

// Adds the writers of a UDF volume to an image plan: the volume structures
// before everything else, the file set with the other trees, and the trail
// after the file data. The plan's shared file data gives both UDF and any
// ISO 9660 tree the same file extents.
Result<void> addUdfWriters(WriterPlan& plan, const ImageOptions& options);

} // namespace corvanth::engine::udf
