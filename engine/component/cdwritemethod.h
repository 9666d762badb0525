#pragma once
// The component's write-method choice as the CD layer names it. Audio and
// CUE projects both burn through the CD layer, so they share one mapping.

#include "engine/cd/cddisc.h"
#include "engine/component/sdkenums.h"

namespace corvanth::engine {

// wmDefault is DAO: it keeps the pregaps as given and writes CD-Text.
inline cd::WriteMethod cdWriteMethod(TWriteMethod method)
{
    switch (method) {
    case wmTAO:
        return cd::WriteMethod::TAO;
    case wmDAO96:
        return cd::WriteMethod::DAO96;
    case wmDAO:
    case wmDefault:
        break;
    }
    return cd::WriteMethod::DAO;
}

} // namespace corvanth::engine
