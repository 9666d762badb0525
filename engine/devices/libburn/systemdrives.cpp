#include "engine/devices/libburn/systemdrives.h"

#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace corvanth::engine::systemdrives {

namespace {

// The first line of a small text file, trimmed; the files are one line long.
std::string firstLine(const std::string &path)
{
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line))
        return {};
    if (line.size() > 256)
        line.resize(256);
    const auto begin = line.find_first_not_of(" \t\r");
    const auto end = line.find_last_not_of(" \t\r");
    return begin == std::string::npos ? std::string() : line.substr(begin, end - begin + 1);
}

std::vector<std::string> fields(const std::string &rest)
{
    std::vector<std::string> out;
    std::istringstream in(rest);
    std::string f;
    while (in >> f)
        out.push_back(f);
    return out;
}

// "Can write CD-R:" -> "1" for the drive named so, from the table whose
// columns the "drive name:" row names.
std::map<std::string, std::string> abilities(const std::string &cdromInfo, const std::string &name)
{
    std::map<std::string, std::string> out;
    std::ifstream in(cdromInfo);
    std::string line;
    int column = -1;
    for (int lines = 0; lines < 200 && std::getline(in, line); ++lines) {
        const auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        const std::string key = line.substr(0, colon);
        const std::vector<std::string> values = fields(line.substr(colon + 1));
        if (key == "drive name") {
            for (std::size_t i = 0; i < values.size(); ++i)
                if (values[i] == name)
                    column = int(i);
            continue;
        }
        if (column >= 0 && std::size_t(column) < values.size())
            out[key] = values[std::size_t(column)];
    }
    return out;
}

} // namespace

DriveInfo identity(const std::string &node, char letter, const std::string &sysRoot, const std::string &cdromInfo)
{
    DriveInfo info;
    info.letter = letter;
    const std::string name = node.substr(node.find_last_of('/') + 1);
    const std::string dir = sysRoot + "/class/block/" + name + "/device/";
    info.vendor = firstLine(dir + "vendor");
    info.product = firstLine(dir + "model");
    info.revision = firstLine(dir + "rev");

    const auto can = abilities(cdromInfo, name);
    if (can.empty())
        return info;
    auto yes = [&](const char *key) {
        auto it = can.find(key);
        return it != can.end() && it->second == "1";
    };
    using C = Capability;
    auto set = [&](C c, bool on) { info.capabilities.set(std::size_t(c), on); };
    set(C::ReadCDR, true);
    set(C::ReadCDRW, true);
    set(C::ReadDVD, yes("Can read DVD"));
    set(C::ReadDVDR, yes("Can read DVD"));
    set(C::ReadDVDRAM, yes("Can read RAM"));
    set(C::WriteCDR, yes("Can write CD-R"));
    set(C::WriteCDRW, yes("Can write CD-RW"));
    set(C::WriteDVDR, yes("Can write DVD-R"));
    set(C::WriteDVDRAM, yes("Can write DVD-RAM"));
    info.writer = yes("Can write CD-R") || yes("Can write CD-RW") || yes("Can write DVD-R") || yes("Can write DVD-RAM");
    return info;
}

} // namespace corvanth::engine::systemdrives
