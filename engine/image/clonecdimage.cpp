// CloneCD images: the sectors in an .img file, whole 2352-byte sectors from
// LBA 0 on, described by the .ccd sheet beside it (an INI file). The sheet's
// [Entry N] sections are the disc's table of contents: Point 0x01-0x63 gives
// a track's index 1 (PLBA) and its kind (Control bit 0x04: data), Point 0xA2
// a session's lead-out; the [TRACK N] sections give the mode (0 audio, 1, 2)
// and the INDEX 0 / INDEX 1 addresses. A later session's sectors follow the
// previous session's last sector in the file: the lead-out and lead-in
// between sessions are not stored. The .sub file of subchannel data is not
// needed: the recorder writes no subchannel.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "engine/image/fileimage.h"
#include "engine/image/imagereaders.h"

namespace corvanth::engine::image {

namespace {

constexpr std::uintmax_t kMaxSheet = 1 << 20;
constexpr std::size_t kMaxSections = 1000;

using Section = std::map<std::string, std::string>;
using Sheet = std::map<std::string, Section>;

std::string lower(std::string s)
{
    for (char &c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string trimmed(const std::string &s)
{
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// Section and key names without regard to case; the first of a duplicate wins.
std::optional<Sheet> parseSheet(std::istream &in)
{
    Sheet sheet;
    Section *current = nullptr;
    std::string line;
    while (std::getline(in, line)) {
        line = trimmed(line);
        if (line.empty() || line[0] == ';')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            if (sheet.size() >= kMaxSections)
                return std::nullopt;
            current = &sheet[lower(trimmed(line.substr(1, line.size() - 2)))];
            continue;
        }
        const auto eq = line.find('=');
        if (current && eq != std::string::npos)
            current->emplace(lower(trimmed(line.substr(0, eq))), trimmed(line.substr(eq + 1)));
    }
    return sheet;
}

// A decimal or 0x-hexadecimal number within [-10^7, 10^7].
std::optional<int64_t> number(const Section &s, const std::string &key)
{
    const auto it = s.find(key);
    if (it == s.end() || it->second.empty())
        return std::nullopt;
    errno = 0;
    char *end = nullptr;
    const long long v = std::strtoll(it->second.c_str(), &end, 0);
    if (errno || *end != '\0' || v < -10000000 || v > 10000000)
        return std::nullopt;
    return v;
}

// A file beside `path` with another extension, found without regard to case.
std::string companion(const std::filesystem::path &path, const std::string &extension)
{
    std::filesystem::path exact = path;
    exact.replace_extension(extension);
    std::error_code ec;
    if (std::filesystem::is_regular_file(exact, ec))
        return exact.string();
    const std::string wanted = lower(exact.filename().string());
    for (const auto &entry : std::filesystem::directory_iterator(path.parent_path().empty() ? "." : path.parent_path(), ec))
        if (lower(entry.path().filename().string()) == wanted && entry.is_regular_file(ec))
            return entry.path().string();
    return {};
}

class CloneCdImage : public FileImage {
public:
    std::string formatName() const override { return "CloneCD"; }

    Result<void> open(const std::string &sheetPath, const std::string &imgPath)
    {
        m_sheetPath = sheetPath;
        std::error_code ec;
        const std::uintmax_t size = std::filesystem::file_size(sheetPath, ec);
        if (ec || size > kMaxSheet)
            return fail("the sheet cannot be read or is too large");
        std::ifstream in(sheetPath, std::ios::binary);
        const auto sheet = parseSheet(in);
        if (!in.eof() || !sheet)
            return fail("the sheet cannot be read");
        if (imgPath.empty())
            return fail("its .img file is missing");
        if (auto r = openData(imgPath); !r)
            return r.error();
        if (auto r = readToc(*sheet); !r)
            return r;
        if (const std::string why = checkImageLayout(m_sessions, dataSize()); !why.empty())
            return fail(why);
        return {};
    }

private:
    struct Point {
        int session = 0;
        int track = 0;
        int64_t lba = 0;
        bool data = false;
    };

    EngineError fail(const std::string &why) const
    {
        return makeError(errc::UnsupportedFormat, "The CloneCD image " + m_sheetPath + " cannot be read: " + why);
    }

    Result<void> readToc(const Sheet &sheet)
    {
        std::vector<Point> tracks;
        std::map<int, int64_t> leadOuts;
        for (const auto &[name, section] : sheet) {
            if (name.rfind("entry ", 0) != 0)
                continue;
            const auto session = number(section, "session");
            const auto point = number(section, "point");
            const auto lba = number(section, "plba");
            if (!session || !point || !lba || *session < 1 || *session > kMaxSessions)
                return fail("[" + name + "] lacks its session, point or address");
            if (*point == 0xA2)
                leadOuts[int(*session)] = *lba;
            else if (*point >= 1 && *point <= kMaxTracks)
                tracks.push_back({int(*session), int(*point), *lba, (number(section, "control").value_or(0) & 0x04) != 0});
        }
        if (tracks.empty())
            return fail("its table of contents lists no track");
        std::sort(tracks.begin(), tracks.end(), [](const Point &a, const Point &b) { return a.track < b.track; });

        std::uint64_t fileSessionStart = 0; // where the session's first sector lies in the .img
        int64_t sessionFirstLba = 0;
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            const Point &p = tracks[i];
            const Section &info = sheet.count("track " + std::to_string(p.track)) ? sheet.at("track " + std::to_string(p.track))
                                                                                     : Section{};
            ImageTrack t;
            t.number = p.track;
            t.session = p.session;
            t.fileSectorSize = cd::kRawSectorSize;
            const int64_t mode = number(info, "mode").value_or(p.data ? 1 : 0);
            if (mode < 0 || mode > 2 || (mode == 0) == p.data)
                return fail("track " + std::to_string(p.track) + " has a mode that does not match its kind");
            t.mode = mode == 0 ? cd::TrackMode::Audio : mode == 1 ? cd::TrackMode::Mode1Raw : cd::TrackMode::Mode2Raw;
            t.start = number(info, "index 1").value_or(p.lba);
            if (t.start != p.lba)
                return fail("track " + std::to_string(p.track) + " starts at two addresses");
            // Nothing before LBA 0 is in the file.
            const int64_t index0 = std::max<int64_t>(number(info, "index 0").value_or(t.start), 0);
            t.pregap = std::max<int64_t>(0, t.start - index0);
            const bool lastInSession = i + 1 == tracks.size() || tracks[i + 1].session != p.session;
            int64_t end = 0;
            if (lastInSession) {
                const auto out = leadOuts.find(p.session);
                if (out == leadOuts.end())
                    return fail("session " + std::to_string(p.session) + " has no lead-out");
                end = out->second;
            } else {
                const Point &next = tracks[i + 1];
                const std::string nextName = "track " + std::to_string(next.track);
                const Section nextInfo = sheet.count(nextName) ? sheet.at(nextName) : Section{};
                end = number(nextInfo, "index 0").value_or(next.lba);
            }
            t.length = end - t.start;
            if (m_sessions.empty() || m_sessions.back().number != p.session) {
                if (!m_sessions.empty()) {
                    const ImageTrack &last = m_sessions.back().tracks.back();
                    fileSessionStart += std::uint64_t(std::max<int64_t>(last.end() - sessionFirstLba, 0)) * cd::kRawSectorSize;
                }
                sessionFirstLba = t.heldStart();
                m_sessions.push_back({p.session, {}});
            }
            if (t.heldStart() < sessionFirstLba)
                return fail("track " + std::to_string(p.track) + " lies before its session");
            t.offset = fileSessionStart + std::uint64_t(t.heldStart() - sessionFirstLba) * cd::kRawSectorSize;
            m_sessions.back().tracks.push_back(t);
        }
        return {};
    }

    std::string m_sheetPath;
};

} // namespace

OpenResult openCloneCdImage(const std::string &path)
{
    const std::filesystem::path p(path);
    const bool isSheet = lower(p.extension().string()) == ".ccd";
    const std::string sheet = isSheet ? path : companion(p, ".ccd");
    if (sheet.empty())
        return std::unique_ptr<SourceImage>();
    auto image = std::make_unique<CloneCdImage>();
    if (auto r = image->open(sheet, isSheet ? companion(p, ".img") : path); !r)
        return r.error();
    return std::unique_ptr<SourceImage>(std::move(image));
}

} // namespace corvanth::engine::image
