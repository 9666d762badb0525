#pragma once
// The image writer: a "drive" whose medium is an image file. A write goes to
// "<file>.part" beside the target and is renamed onto the target only when
// complete, so a failed or aborted write never leaves a file that looks like
// a finished image. It has no medium to report, no tray and unlimited room.
// The part is locked while it is written, and noted in the component's
// temporary folder, so that a part whose writer was killed is found and
// removed by the next program to start, and a part still being written by
// another process is never touched.

#include <string>

#include "engine/devices/device.h"

namespace corvanth::engine {

class ImageWriterDevice : public Device {
public:
    ImageWriterDevice() = default;

    void setImagePath(std::string path) { m_path = std::move(path); }
    // Where a write notes the part it is writing; empty: not noted.
    void setNoteFolder(std::string folder) { m_noteFolder = std::move(folder); }
    // Removes the parts noted in `folder` whose writers have ended and which
    // no process holds now, and their notes.
    static void removeEndedWritersParts(const std::string &folder);
    const std::string &imagePath() const { return m_path; }

    DriveInfo info() const override;
    Result<MediumState> medium() const override;
    std::vector<int> writeSpeeds() const override { return {}; }

    // Without a file name there is nothing to write to.
    Result<void> readyToWrite() const override;
    Result<WritePlan> planWrite() const override;
    // A file cannot run dry: a few direct writes' worth keeps the disk busy
    // while the sources are read, and a compilation of millions of files
    // does not pay for the rest.
    std::uint64_t cacheBytes(std::uint64_t configured) const override;
    Result<void> write(SectorStream &stream, const WriteRequest &request, WriteObserver &observer) override;
    Result<void> closeSession() override;
    Result<void> erase(bool quick, const std::atomic<bool> *cancel) override;

    Result<void> eject() override { return {}; }
    Result<void> closeTray() override { return {}; }
    Result<void> setTrayLocked(bool) override { return {}; }

    std::shared_ptr<BlockSource> openMedium() const override { return nullptr; }
    bool shared() const override { return false; }

private:
    std::string m_path;
    std::string m_noteFolder;
};

} // namespace corvanth::engine
