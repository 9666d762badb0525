#pragma once
// The write loop every device shares: pulls a SectorStream into a file
// descriptor at a byte offset, reporting progress, honouring cancel, pacing
// and the injected "fail at N %" fault. Runs on the caller's thread.

#include <cstdint>
#include <string>

#include "engine/devices/device.h"

namespace corvanth::engine {

struct CopyOptions {
    int fd = -1;
    uint64_t byteOffset = 0;
    int64_t rateKBps = 0;       // 0 = no pacing
    int failPercent = -1;       // < 0 = never
    std::string failText;
};

struct CopyOutcome {
    uint64_t sectorsWritten = 0;
    Result<void> result;
};

CopyOutcome copySectors(SectorStream &stream, const CopyOptions &options, WriteObserver &observer);

} // namespace corvanth::engine
