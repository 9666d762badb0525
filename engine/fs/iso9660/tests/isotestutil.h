#pragma once
// Helpers of the image tests: a scratch folder, source trees, running the
// independent tools, and writing an image stream to a (sparse) file.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/imaging/imagebuilder.h"
#include "engine/project/projecttree.h"

namespace isotest {

// A folder under /tmp removed with everything in it at destruction.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    const std::string &path() const { return m_path; }
    std::string operator/(const std::string &rel) const { return m_path + "/" + rel; }

private:
    std::string m_path;
};

void writeFile(const std::string &path, const std::string &contents);
std::string readFile(const std::string &path);
// Every regular file below root: relative path -> contents.
std::map<std::string, std::string> readTree(const std::string &root);

struct ToolRun {
    int status = -1;
    std::string out;
};
// Runs a shell command, capturing stdout and stderr.
ToolRun run(const std::string &command);
std::string quote(const std::string &s);

// Builds the image of tree with options into path; zero sectors are skipped
// (seeked over) so that images of sparse sources stay sparse. Returns an
// empty string on success, else the error.
std::string writeImage(const corvanth::engine::ProjectTree &tree, const corvanth::engine::ImageOptions &options,
                       const std::string &path);

} // namespace isotest
