#include "engine/cue/cuesheet.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/audio/audiodecoder.h"
#include "engine/base/listedpaths.h"
#include "engine/cd/cdtextpacks.h"
#include "engine/cue/libcuesheet.h"

namespace corvanth::engine::cue {

namespace {

constexpr std::size_t kMaxCdTextFileBytes = 8 * cd::kMaxPacksPerBlock * sizeof(cd::CdTextPack) + 5;

struct PlacedFile {
    std::string path;
    FileType type = FileType::Binary;
    int64_t bytes = 0;
};

int64_t regularFileSize(const std::string &path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? int64_t(st.st_size) : -1;
}

std::string upperAscii(std::string s)
{
    for (char &c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return s;
}

// The entry of `folder` whose name equals `name` but for ASCII case.
std::string findIgnoringCase(const std::string &folder, const std::string &name)
{
    DIR *dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return {};
    const std::string wanted = upperAscii(name);
    std::string found;
    while (const dirent *e = ::readdir(dir)) {
        if (upperAscii(e->d_name) == wanted) {
            found = e->d_name;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

// At most `limit` bytes of a regular file. It is opened without waiting and
// looked at before anything is read: a sheet may name a pipe or a terminal,
// whose open or read would block the caller for good.
Result<std::string> readRegularFile(const std::string &path, std::size_t limit, const std::string &what)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return makeError(errc::ReadFailed, "Cannot read " + what + " " + path + ": " + std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return makeError(errc::ReadFailed, "Cannot read " + what + " " + path + ": it is not a regular file");
    }
    std::string bytes(std::min<std::uint64_t>(limit, std::uint64_t(st.st_size) + 1), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += std::size_t(n);
    }
    ::close(fd);
    bytes.resize(got);
    return bytes;
}

// Why the path is there but no file to read data from; empty for a
// regular file and for a path that is not there.
std::string notRegular(const std::string &path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode))
        return {};
    return path + (S_ISDIR(st.st_mode) ? " is a folder, not a file" : " is not a regular file");
}

// A name that begins with a Windows drive ("C:\", "d:/"): no folder of
// this system, whatever the sheet's folder holds.
bool hasDriveLetter(const std::string &name)
{
    return name.size() >= 3 && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'))
        && name[1] == ':' && (name[2] == '\\' || name[2] == '/');
}

// The sheet's decoding put U+FFFD where its text held no character (a
// lone UTF-16 surrogate): no file can be found by such a name.
bool undecodable(const std::string &name)
{
    return name.find("\xEF\xBF\xBD") != std::string::npos;
}

// Why the file named by `file` and found at `path` cannot be read, naming
// the line of its FILE command: what is there instead of a file, or why
// nothing is (a link loop, a link to nothing; a drive letter or a name the
// sheet's encoding could not give, named as the sheet wrote it).
// `plainlyMissing` tells a name that is simply not there from every other
// fault.
std::string fileFault(const ScreenedFile &file, const std::string &path, bool *plainlyMissing = nullptr)
{
    if (plainlyMissing)
        *plainlyMissing = false;
    struct stat st {};
    const bool there = ::stat(path.c_str(), &st) == 0;
    const int error = there ? 0 : errno;
    const std::string where = "Cue sheet line " + std::to_string(file.line) + ": ";
    if (there && S_ISREG(st.st_mode)) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd >= 0) {
            ::close(fd);
            return where + "cannot read " + path;
        }
        return where + "cannot read " + path + ": " + std::strerror(errno);
    }
    if (there)
        return where + notRegular(path);
    struct stat link {};
    const bool isLink = ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
    if (error == ELOOP)
        return where + path + " is a link loop: its links lead round in a circle, never to a file";
    if (isLink && error == ENOENT)
        return where + path + " is a link to a file that is missing";
    if (error != ENOENT && error != ENOTDIR)
        return where + "cannot read " + path + ": " + std::strerror(error);
    if (hasDriveLetter(file.name))
        return where + "the file " + file.name + " is missing: a Windows drive letter names no folder here";
    if (undecodable(file.name))
        return where + "the FILE name " + file.name
            + " cannot be decoded (\xEF\xBF\xBD marks what the sheet's encoding cannot give)";
    if (plainlyMissing)
        *plainlyMissing = true;
    return where + "the file " + path + " is missing";
}

int64_t firstIndex(const ParsedTrack &t)
{
    return t.indexTimes[0] >= 0 ? t.indexTimes[0] : t.indexTimes[1];
}

// Audio that ends inside a sector (decoded audio, a BIN cut by an editor
// to the sample) has its last sector filled up with silence; the partial
// sector of a data track is no part of the disc.
bool fillsLastSector(FileType type, cd::TrackMode mode)
{
    return type == FileType::Wave || mode == cd::TrackMode::Audio;
}

int64_t sectorsAtEnd(int64_t bytes, int64_t size, FileType type, cd::TrackMode mode)
{
    return fillsLastSector(type, mode) ? (bytes + size - 1) / size : bytes / size;
}

// Places every track's source in its file and derives lengths and gaps.
Result<CueSheet> assemble(const std::vector<ParsedTrack> &tracks, const std::vector<PlacedFile> &files)
{
    CueSheet sheet;
    cd::Session session;
    int64_t byteCursor = 0;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const ParsedTrack &p = tracks[i];
        const PlacedFile &file = files[std::size_t(p.file)];
        const std::string which = "Track " + std::to_string(i + 1);
        if (file.type == FileType::Wave && p.mode != cd::TrackMode::Audio)
            return makeError(errc::UnsupportedFormat, which + ": an audio file holds audio tracks only");
        const int64_t size = int64_t(cd::sourceSectorSize(p.mode));
        if (i == 0 || tracks[i - 1].file != p.file) {
            byteCursor = firstIndex(p) * size;
        } else {
            const ParsedTrack &prev = tracks[i - 1];
            byteCursor += (firstIndex(p) - firstIndex(prev)) * int64_t(cd::sourceSectorSize(prev.mode));
        }
        const bool lastInFile = i + 1 == tracks.size() || tracks[i + 1].file != p.file;
        // The next track's pregap may begin in this file, before its end.
        const bool gapFollows = i + 1 < tracks.size() && tracks[i + 1].gapFile == p.file;
        const int64_t dataStart = byteCursor + (p.indexTimes[1] - firstIndex(p)) * size;
        const int64_t rest = file.bytes - dataStart;
        const int64_t length = gapFollows    ? tracks[i + 1].gapStart - p.indexTimes[1]
                             : !lastInFile   ? firstIndex(tracks[i + 1]) - p.indexTimes[1]
                                             : sectorsAtEnd(rest, size, file.type, p.mode);
        const bool partialEnd = lastInFile && !gapFollows && fillsLastSector(file.type, p.mode);
        if (gapFollows && length <= 0)
            return makeError(errc::UnsupportedFormat, "Track " + std::to_string(i + 2) + ": indexes out of order");
        if (length <= 0 || dataStart + (partialEnd ? (length - 1) * size + 1 : length * size) > file.bytes)
            return makeError(errc::UnsupportedFormat, which + " lies outside its file " + file.path);
        CueTrackSource source;
        source.file = file.path;
        source.type = file.type;
        source.offset = std::uint64_t(byteCursor);
        if (p.gapFile >= 0) {
            const PlacedFile &gap = files[std::size_t(p.gapFile)];
            if (gap.type == FileType::Wave && p.mode != cd::TrackMode::Audio)
                return makeError(errc::UnsupportedFormat, which + ": an audio file holds audio tracks only");
            const int64_t gapBytes = gap.bytes - p.gapStart * size;
            if (gapBytes < 0)
                return makeError(errc::UnsupportedFormat, which + ": its INDEX 00 lies outside " + gap.path);
            source.gapFile = gap.path;
            source.gapType = gap.type;
            source.gapOffset = std::uint64_t(p.gapStart * size);
            source.gapSectors = sectorsAtEnd(gapBytes, size, gap.type, p.mode);
        }
        // The next track's file may begin before that track's first index,
        // with no INDEX 00 to make it its pregap: this track runs on there.
        if (i + 1 < tracks.size() && lastInFile && tracks[i + 1].gapFile < 0 && firstIndex(tracks[i + 1]) > 0) {
            const ParsedTrack &next = tracks[i + 1];
            const PlacedFile &tail = files[std::size_t(next.file)];
            if (next.mode != p.mode)
                return makeError(errc::UnsupportedFormat,
                                 "Track " + std::to_string(i + 2) + ": the start of " + tail.path
                                     + " before its first index belongs to track " + std::to_string(i + 1)
                                     + ", which has another mode; an INDEX 00 at 00:00:00 would make it this track's pregap");
            source.tailFile = tail.path;
            source.tailType = tail.type;
            source.tailSectors = firstIndex(next);
        }
        cd::Track t;
        t.mode = p.mode;
        t.sourcePregap = source.gapSectors + p.indexTimes[1] - firstIndex(p);
        t.pregap = t.sourcePregap + p.pregap;
        t.postgap = p.postgap;
        t.length = length + source.tailSectors;
        t.isrc = p.isrc;
        t.flags = p.flags;
        for (std::size_t k = 2; k < p.indexTimes.size(); ++k)
            t.indexes.push_back(p.indexTimes[k] - p.indexTimes[1]);
        session.tracks.push_back(t);
        sheet.sources.push_back(std::move(source));
    }
    sheet.disc.sessions.push_back(std::move(session));
    return sheet;
}

std::string folderOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

Result<std::string> readSheetText(const std::string &path)
{
    return readRegularFile(path, kMaxSheetBytes + 1, "the cue sheet");
}

// The sheet's own texts, else those of the CD-Text file it names.
Result<cd::CdText> sheetText(const ParsedSheet &parsed, const std::string &folder)
{
    cd::CdText cdText;
    cdText.disc = parsed.discText;
    bool inlineText = !cdText.disc.empty();
    for (const ParsedTrack &p : parsed.tracks) {
        cdText.tracks.push_back(p.text);
        inlineText = inlineText || !p.text.empty();
    }
    if (inlineText || parsed.cdTextFile.empty())
        return inlineText ? cdText : cd::CdText{};
    const std::string cdt = resolveSheetFile(folder, parsed.cdTextFile);
    auto bytes = readRegularFile(cdt, kMaxCdTextFileBytes, "the CD-Text file");
    if (!bytes)
        return makeError(errc::UnsupportedFormat, bytes.error().text);
    return cd::parseCdTextPacks(reinterpret_cast<const std::uint8_t *>(bytes->data()), bytes->size()).text;
}

Result<SheetOutline> outlineText(const std::string &text, const std::string &folder)
{
    auto parsed = parseCueText(text);
    if (!parsed)
        return parsed.error();
    SheetOutline outline;
    for (const ScreenedFile &f : parsed->files)
        outline.paths.push_back(resolveSheetFile(folder, f.name));
    auto cdText = sheetText(*parsed, folder);
    if (!cdText)
        return cdText.error();
    outline.text = std::move(*cdText);
    outline.parsed = std::move(*parsed);
    return outline;
}

} // namespace

std::string resolveSheetFile(const std::string &folder, const std::string &name)
{
    const bool absolute = !name.empty() && name[0] == '/';
    const std::string exact = absolute || folder.empty() ? name : folder + "/" + name;
    if (regularFileSize(exact) >= 0)
        return exact;
    // Sheets written on Windows separate their folders with backslashes.
    if (!absolute)
        if (std::string listed = listedFile(folder, name); !listed.empty())
            return listed;
    if (name.find('/') != std::string::npos)
        return exact;
    const std::string other = findIgnoringCase(folder, name);
    return other.empty() ? exact : (folder.empty() ? other : folder + "/" + other);
}

Result<CueSheet> parseCueSheet(const std::string &text, const std::string &folder, const FileSizer &sizer)
{
    auto outline = outlineText(text, folder);
    if (!outline)
        return outline.error();
    std::vector<PlacedFile> files;
    for (std::size_t i = 0; i < outline->paths.size(); ++i) {
        PlacedFile placed{outline->paths[i], outline->parsed.files[i].type, 0};
        placed.bytes = sizer(placed.path, placed.type);
        if (placed.bytes < 0)
            return makeError(errc::UnsupportedFormat, fileFault(outline->parsed.files[i], placed.path));
        files.push_back(std::move(placed));
    }
    auto sheet = assemble(outline->parsed.tracks, files);
    if (!sheet)
        return sheet;
    sheet->disc.mcn = outline->parsed.catalog;
    sheet->skipped = outline->parsed.skipped;
    sheet->disc.text = std::move(outline->text);
    return sheet;
}

Result<SheetOutline> outlineCueSheet(const std::string &path)
{
    auto text = readSheetText(path);
    if (!text)
        return text.error();
    return outlineText(text.value(), folderOf(path));
}

std::string unreadableFile(const SheetOutline &outline)
{
    for (std::size_t i = 0; i < outline.paths.size() && i < outline.parsed.files.size(); ++i) {
        const std::string &path = outline.paths[i];
        const int fd = regularFileSize(path) >= 0 ? ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY) : -1;
        if (fd < 0)
            return fileFault(outline.parsed.files[i], path);
        ::close(fd);
    }
    return {};
}

Result<CueSheet> readCueSheet(const std::string &path)
{
    auto text = readSheetText(path);
    if (!text)
        return text.error();
    return parseCueSheet(text.value(), folderOf(path), [](const std::string &file, FileType type) -> int64_t {
        if (regularFileSize(file) < 0)
            return -1;
        if (type != FileType::Wave)
            return regularFileSize(file);
        auto frames = audio::decodedFrames(file);
        return frames ? *frames * audio::kCdFrameBytes : -1;
    });
}

Result<std::vector<SheetFile>> sheetFiles(const std::string &cuePath)
{
    auto outline = outlineCueSheet(cuePath);
    if (!outline)
        return outline.error();
    std::vector<SheetFile> out;
    for (std::size_t i = 0; i < outline->paths.size(); ++i) {
        SheetFile file;
        file.path = outline->paths[i];
        file.size = regularFileSize(file.path);
        file.exists = file.size >= 0;
        if (!file.exists) {
            bool plainlyMissing = false;
            const std::string fault = fileFault(outline->parsed.files[i], file.path, &plainlyMissing);
            if (!plainlyMissing)
                file.fault = fault;
        }
        file.size = std::max<int64_t>(file.size, 0);
        // An audio file gives the disc its decoded audio, as its container
        // announces it: far more than a compressed file's own size.
        if (file.exists && outline->parsed.files[i].type == FileType::Wave) {
            auto decoder = audio::AudioDecoder::open(file.path);
            file.size = decoder ? (*decoder)->announcedFrames() * audio::kCdFrameBytes : 0;
        }
        out.push_back(std::move(file));
    }
    return out;
}

} // namespace corvanth::engine::cue
