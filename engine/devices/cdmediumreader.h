#pragma once
// A virtual CD read back as a drive reading raw would: whole 2352-byte
// sectors and the disc's table of contents. Sessions written with the CD
// model come from medium.raw; data sessions written as 2048-byte sectors
// are turned into MODE1 sectors from medium.data. Damaged sessions are left
// out. Not shared between threads.

#include <cstdint>
#include <string>

#include "engine/cd/cddisc.h"
#include "engine/devices/mediumstate.h"

namespace corvanth::engine::cd {

// The completely written sessions of a medium as a laid-out disc, with its
// MCN and the CD-Text decoded from the stored packs.
Disc discOfMedium(const MediumState &m);

class CdMediumReader {
public:
    CdMediumReader(std::string rawPath, std::string dataPath, MediumState medium);
    ~CdMediumReader();
    CdMediumReader(const CdMediumReader &) = delete;
    CdMediumReader &operator=(const CdMediumReader &) = delete;

    // count sectors from lba into buf (count x 2352 bytes); sectors never
    // written read as zeros. False on a read error.
    bool read(std::int64_t lba, std::uint32_t count, std::uint8_t *buf);

private:
    bool storedRaw(std::int64_t lba) const;

    MediumState m_medium;
    int m_raw = -1, m_data = -1;
};

} // namespace corvanth::engine::cd
