// The on-disc reader over a crafted medium: every file system it detects,
// its label, its tree and the first bytes of its files.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/reader/sessionreader.h"
#include "fuzz/sparseimage.h"

using namespace corvanth::engine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    auto medium = std::make_shared<fuzz::SparseMedium>(data, size);
    SessionReader reader(medium, 0);
    reader.detect();
    reader.isoVolumeEnd();
    for (const FileSystemFlag fs : {FsIso9660, FsJoliet, FsUdf}) {
        reader.volumeLabel(fs);
        auto tree = reader.readTree(fs);
        if (!tree)
            continue;
        // Read the start of a few files the way read-back does.
        std::vector<const FsNode *> pending{&tree.value()};
        int files = 0;
        while (!pending.empty() && files < 16) {
            const FsNode *node = pending.back();
            pending.pop_back();
            for (const FsNode &child : node->children)
                pending.push_back(&child);
            auto stream = reader.openFile(*node);
            if (!stream || !stream->open())
                continue;
            ++files;
            std::uint8_t buf[4096];
            (void)stream->read(buf, sizeof buf);
            stream->close();
        }
    }
    return 0;
}
