/*
 * Turns a cue sheet into a single-session Disc with byte offsets of each track in its BINARY
 * files, and writes a Disc back as a sheet. parseCueSheet() reads line by line into PendingTrack
 * records and sized files, then assemble() derives each track's source offset, length and gaps.
 * Inline CD-Text wins over a CDTEXTFILE, which is read only when no disc or track text came
 * inline. cueTrackSources() turns the parsed sources into track readers. writeCueSheet() emits one
 * FILE for the whole disc, with INDEX times as positions in that single image.
 */
#include "engine/cd/cuesheet.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include <sys/stat.h>

#include "engine/cd/cdtextpacks.h"

namespace corvanth::engine::cd {

namespace {

constexpr std::size_t kMaxSheetBytes = 1 << 20;
// The limit covers eight blocks of packs plus the 4-byte header and trailing zero byte a pack file
// may carry: 8 × 256 × 18 + 5 = 36869 bytes.
constexpr std::size_t kMaxCdTextFileBytes = 8 * kMaxPacksPerBlock * sizeof(CdTextPack) + 5;

// One TRACK as read, before assemble() places it. Index times are frames within its file. Pregap
// and postgap are the PREGAP and POSTGAP frames the file does not hold, and file indexes the files
// list.
struct PendingTrack {
    TrackMode mode = TrackMode::Audio;
    int file = -1;
    std::vector<int64_t> indexTimes; // [0] = INDEX 00 or -1, then 01, 02, ...
    int64_t pregap = 0, postgap = 0;
    std::string isrc;
    TrackFlags flags;
    CdTextEntry text;
};

struct FileEntry {
    std::string path;
    int64_t size = 0;
};

// ASCII only; bytes outside a-z stay as they are.
std::string upper(std::string s)
{
    for (char &c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return s;
}

// Words of a line; a quoted word keeps its blanks.
std::vector<std::string> words(const std::string &line)
{
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i >= line.size())
            break;
        // An unclosed quote runs to the end of the line, and quotes inside an unquoted word are
        // kept. FILE "my disc.bin" BINARY gives three words, and "" gives an empty one.
        if (line[i] == '"') {
            const std::size_t end = line.find('"', i + 1);
            out.push_back(line.substr(i + 1, (end == std::string::npos ? line.size() : end) - i - 1));
            i = end == std::string::npos ? line.size() : end + 1;
        } else {
            std::size_t end = i;
            while (end < line.size() && line[end] != ' ' && line[end] != '\t')
                ++end;
            out.push_back(line.substr(i, end - i));
            i = end;
        }
    }
    return out;
}

std::string resolve(const std::string &folder, const std::string &name)
{
    // An absolute name is kept. A relative one is joined to the sheet's folder, or left as it is
    // when the folder is empty.
    if (!name.empty() && name[0] == '/')
        return name;
    return folder.empty() ? name : folder + "/" + name;
}

// The keyword must already be upper case. Any other command gives null, which sends the caller on
// to its remaining checks.
std::string *textField(CdTextEntry &e, const std::string &keyword)
{
    if (keyword == "TITLE") return &e.title;
    if (keyword == "PERFORMER") return &e.performer;
    if (keyword == "SONGWRITER") return &e.songwriter;
    if (keyword == "COMPOSER") return &e.composer;
    if (keyword == "ARRANGER") return &e.arranger;
    if (keyword == "MESSAGE") return &e.message;
    return nullptr;
}

std::optional<CdText> readCdTextFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    // Reads at most kMaxCdTextFileBytes and ignores the rest. Parsing cannot fail, so nullopt only
    // means the file would not open; a file without valid packs gives an empty CdText.
    std::vector<std::uint8_t> bytes(kMaxCdTextFileBytes);
    in.read(reinterpret_cast<char *>(bytes.data()), std::streamsize(bytes.size()));
    bytes.resize(std::size_t(in.gcount()));
    const CdTextDecoded d = parseCdTextPacks(bytes.data(), bytes.size());
    return d.text;
}

// Places every track's source in its file and derives lengths and gaps.
Result<CueSheet> assemble(std::vector<PendingTrack> &pending, const std::vector<FileEntry> &files)
{
    CueSheet sheet;
    Session session;
    int64_t byteCursor = 0;
    for (std::size_t i = 0; i < pending.size(); ++i) {
        PendingTrack &p = pending[i];
        const std::string which = "Track " + std::to_string(i + 1);
        if (p.indexTimes.size() < 2 || p.indexTimes[1] < 0)
            return makeError(errc::UnsupportedFormat, which + " has no INDEX 01");
        // A track's source begins at INDEX 00 when it has one, and otherwise at INDEX 01.
        const int64_t first = p.indexTimes[0] >= 0 ? p.indexTimes[0] : p.indexTimes[1];
        const std::size_t size = sourceSectorSize(p.mode);
        const bool newFile = i == 0 || pending[i - 1].file != p.file;
        if (newFile) {
            // Cue times count sectors of the file, so the first track of a file starts at its time
            // multiplied by its own sector size.
            byteCursor = first * int64_t(size);
        } else {
            const PendingTrack &prev = pending[i - 1];
            const int64_t prevFirst = prev.indexTimes[0] >= 0 ? prev.indexTimes[0] : prev.indexTimes[1];
            // Later tracks advance by the sectors between the two starts, at the previous track's
            // size: a MODE1/2048 track at 0 followed by one at frame 150 gives 150 × 2048 = 307200
            // bytes.
            byteCursor += (first - prevFirst) * int64_t(sourceSectorSize(prev.mode));
        }
        const bool lastInFile = i + 1 == pending.size() || pending[i + 1].file != p.file;
        const int64_t dataStart = byteCursor + (p.indexTimes[1] - first) * int64_t(size);
        int64_t length = 0;
        if (lastInFile) {
            // The last track of a file takes the whole sectors from its INDEX 01 to the end of the
            // file; a partial final sector is dropped.
            length = (files[std::size_t(p.file)].size - dataStart) / int64_t(size);
        } else {
            const PendingTrack &next = pending[i + 1];
            // The next track's INDEX 00 pregap belongs to that track, not to this one. A next
            // track with only INDEX 00 yields -1 and a non-positive length, which fails below.
            const int64_t nextFirst = next.indexTimes.size() > 1 && next.indexTimes[0] >= 0 ? next.indexTimes[0]
                                    : next.indexTimes.size() > 1                             ? next.indexTimes[1]
                                                                                             : -1;
            length = nextFirst - p.indexTimes[1];
        }
        // This also catches a next track that starts before this INDEX 01, and a file shorter than
        // its indexes.
        if (length <= 0 || dataStart + length * int64_t(size) > files[std::size_t(p.file)].size)
            return makeError(errc::UnsupportedFormat, which + " lies outside its file " + files[std::size_t(p.file)].path);
        Track t;
        t.mode = p.mode;
        // sourcePregap counts the pregap frames the file holds; PREGAP adds silence the file
        // lacks.
        t.sourcePregap = p.indexTimes[1] - first;
        t.pregap = t.sourcePregap + p.pregap;
        t.postgap = p.postgap;
        t.length = length;
        t.isrc = p.isrc;
        t.flags = p.flags;
        // INDEX 02 and up become offsets from INDEX 01; an unset number between two set ones
        // fails.
        for (std::size_t k = 2; k < p.indexTimes.size(); ++k) {
            if (p.indexTimes[k] < 0)
                return makeError(errc::UnsupportedFormat, which + " skips an index number");
            t.indexes.push_back(p.indexTimes[k] - p.indexTimes[1]);
        }
        session.tracks.push_back(t);
        // The offset is that of the track's first sector, INDEX 00 included, matching the
        // sourcePregap + length sectors cueTrackSources() reads.
        sheet.sources.push_back({files[std::size_t(p.file)].path, std::uint64_t(byteCursor)});
    }
    sheet.disc.sessions.push_back(std::move(session));
    return sheet;
}

} // namespace

Result<CueSheet> parseCueSheet(const std::string &text, const std::string &folder, const FileSizer &sizer)
{
    if (text.size() > kMaxSheetBytes)
        return makeError(errc::UnsupportedFormat, "The cue sheet is too large");
    std::vector<FileEntry> files;
    std::vector<PendingTrack> pending;
    CdText cdText;
    std::string cdTextFile, mcn;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // A UTF-8 byte order mark is dropped from the first line only; the carriage return of CRLF
        // line ends is dropped from every line.
        if (lineNo == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0)
            line.erase(0, 3);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::vector<std::string> w = words(line);
        if (w.empty())
            continue;
        const std::string key = upper(w[0]);
        auto fail = [&](const std::string &why) {
            return makeError(errc::UnsupportedFormat, "Cue sheet line " + std::to_string(lineNo) + ": " + why);
        };
        // Commands before the first TRACK apply to the disc, and after it to the latest track.
        PendingTrack *track = pending.empty() ? nullptr : &pending.back();
        if (key == "REM") {
            continue;
        } else if (key == "FILE") {
            // Each file is sized once, here; a negative size from the sizer means it cannot be
            // read.
            if (w.size() < 3 || upper(w[2]) != "BINARY")
                return fail("only BINARY files can be burned");
            const std::string path = resolve(folder, w[1]);
            const int64_t size = sizer(path);
            if (size < 0)
                return fail("cannot read " + path);
            files.push_back({path, size});
        } else if (key == "TRACK") {
            if (files.empty() || w.size() < 3)
                return fail("TRACK needs a FILE before it and a mode");
            if (pending.size() >= std::size_t(kMaxTracks))
                return fail("a CD holds at most 99 tracks");
            const auto mode = parseCueMode(w[2]);
            if (!mode)
                return fail("unsupported track mode " + w[2]);
            PendingTrack p;
            p.mode = *mode;
            // A track belongs to the latest FILE.
            p.file = int(files.size()) - 1;
            pending.push_back(p);
        } else if (key == "INDEX") {
            if (!track || w.size() < 3)
                return fail("INDEX outside a track");
            // Only one or two digits are accepted, so "1" and "01" both give 1 and "001" is
            // rejected.
            const int number = w[1].size() <= 2 && std::all_of(w[1].begin(), w[1].end(), [](char c) { return c >= '0' && c <= '9'; })
                ? std::stoi(w[1]) : -1;
            const int64_t time = textToFrames(w[2]);
            if (number < 0 || number > 99 || time < 0)
                return fail("malformed INDEX");
            // A FILE line between a TRACK and its INDEX lines makes those INDEX lines fail here.
            if (track->file != int(files.size()) - 1)
                return fail("a track's indexes must lie in its own file");
            // Grows with -1 for numbers not seen yet; -1 marks an unset index throughout.
            if (track->indexTimes.size() <= std::size_t(number))
                track->indexTimes.resize(std::size_t(number) + 1, -1);
            if (track->indexTimes[std::size_t(number)] >= 0)
                return fail("INDEX repeated");
            // Every set lower number must come earlier and every set higher one later, so an INDEX
            // 00 timed after an existing INDEX 01 fails.
            for (std::size_t k = 0; k < track->indexTimes.size(); ++k) {
                const int64_t other = track->indexTimes[k];
                if (other >= 0 && ((int(k) < number && other >= time) || (int(k) > number && other <= time)))
                    return fail("indexes out of order");
            }
            track->indexTimes[std::size_t(number)] = time;
        } else if (key == "PREGAP" || key == "POSTGAP") {
            const int64_t time = w.size() > 1 ? textToFrames(w[1]) : -1;
            if (!track || time < 0)
                return fail("malformed " + key);
            (key == "PREGAP" ? track->pregap : track->postgap) = time;
        } else if (key == "ISRC") {
            if (!track || w.size() < 2 || !validIsrc(w[1]))
                return fail("malformed ISRC");
            track->isrc = w[1];
        } else if (key == "CATALOG") {
            if (w.size() < 2 || !validMcn(w[1]))
                return fail("the catalogue number must have 13 digits");
            mcn = w[1];
        } else if (key == "FLAGS") {
            if (!track)
                return fail("FLAGS outside a track");
            // Flags accumulate over FLAGS lines, and unknown words are ignored.
            for (std::size_t k = 1; k < w.size(); ++k) {
                const std::string f = upper(w[k]);
                track->flags.copyPermitted |= f == "DCP";
                track->flags.preEmphasis |= f == "PRE";
                track->flags.fourChannel |= f == "4CH";
            }
        } else if (key == "CDTEXTFILE") {
            if (w.size() < 2)
                return fail("CDTEXTFILE needs a file name");
            cdTextFile = resolve(folder, w[1]);
        } else if (std::string *field = textField(track ? track->text : cdText.disc, key)) {
            if (w.size() < 2)
                return fail(key + " needs a text");
            *field = w[1];
        } else if (key == "UPC_EAN" || key == "DISC_ID" || key == "GENRE") {
            // Accepted and ignored.
            continue;
        } else {
            return fail("unknown command " + w[0]);
        }
    }
    if (pending.empty())
        return makeError(errc::UnsupportedFormat, "The cue sheet has no tracks");
    // A track with no INDEX lines gets the shape of one lacking INDEX 01, which assemble() reports
    // by its track number.
    for (PendingTrack &p : pending)
        if (p.indexTimes.empty())
            p.indexTimes.resize(2, -1);
    auto sheet = assemble(pending, files);
    if (!sheet)
        return sheet;
    sheet->disc.mcn = mcn;
    // Inline text counts when the disc or any track has some; every track then gets its entry,
    // empty or not, in track order.
    bool inlineText = !cdText.disc.empty();
    for (const PendingTrack &p : pending) {
        cdText.tracks.push_back(p.text);
        inlineText = inlineText || !p.text.empty();
    }
    if (inlineText) {
        sheet->disc.text = std::move(cdText);
    } else if (!cdTextFile.empty()) {
        auto fromFile = readCdTextFile(cdTextFile);
        if (!fromFile)
            return makeError(errc::UnsupportedFormat, "Cannot read the CD-Text file " + cdTextFile);
        sheet->disc.text = std::move(*fromFile);
    }
    return sheet;
}

Result<CueSheet> readCueSheet(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return makeError(errc::ReadFailed, "Cannot read " + path);
    // Reads one byte past the limit, so an oversized file reaches parseCueSheet() too long and is
    // rejected rather than cut.
    std::string text(kMaxSheetBytes + 1, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    text.resize(std::size_t(in.gcount()));
    // The folder is everything before the last slash; for a path without a slash, names resolve
    // against the working directory.
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    return parseCueSheet(text, folder, [](const std::string &file) -> int64_t {
        // Only regular files are sized; anything else, or a failed stat, gives -1.
        struct stat st {};
        return ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? int64_t(st.st_size) : -1;
    });
}

std::vector<std::unique_ptr<TrackSource>> cueTrackSources(const CueSheet &sheet)
{
    std::vector<std::unique_ptr<TrackSource>> out;
    // Reads the first session only, which parseCueSheet() always builds. The loop stops at the
    // shorter of the track and source lists.
    const std::vector<Track> &tracks = sheet.disc.sessions.front().tracks;
    for (std::size_t i = 0; i < tracks.size() && i < sheet.sources.size(); ++i)
        out.push_back(fileRegionSource(sheet.sources[i].file, sheet.sources[i].offset, sourceSectorSize(tracks[i].mode),
                                       tracks[i].sourcePregap + tracks[i].length));
    return out;
}

std::string writeCueSheet(const Disc &disc, const std::string &binName, const std::string &cdtName)
{
    std::ostringstream out;
    // Writes only the non-empty fields of a non-null entry. A double quote would end the word in
    // words(), so it becomes a single quote.
    auto texts = [&out](const CdTextEntry *e, const char *indent) {
        if (!e)
            return;
        const std::pair<const char *, const std::string *> fields[] = {
            {"TITLE", &e->title}, {"PERFORMER", &e->performer}, {"SONGWRITER", &e->songwriter},
            {"COMPOSER", &e->composer}, {"ARRANGER", &e->arranger}, {"MESSAGE", &e->message}};
        for (const auto &[name, value] : fields) {
            std::string v = *value;
            std::replace(v.begin(), v.end(), '"', '\'');
            if (!v.empty())
                out << indent << name << " \"" << v << "\"\n";
        }
    };
    if (!disc.mcn.empty())
        out << "CATALOG " << disc.mcn << "\n";
    if (!cdtName.empty())
        out << "CDTEXTFILE \"" << cdtName << "\"\n";
    texts(disc.text.empty() ? nullptr : &disc.text.disc, "");
    out << "FILE \"" << binName << "\" BINARY\n";
    int session = 0;
    for (const Session &s : disc.sessions) {
        ++session;
        if (disc.sessions.size() > 1)
            out << "REM SESSION " << (session < 10 ? "0" : "") << session << "\n";
        for (const Track &t : s.tracks) {
            // Cooked modes are named by their 2352-byte forms, so every track is declared with
            // kRawSectorSize bytes per sector.
            const TrackMode stored = t.mode == TrackMode::Mode1 ? TrackMode::Mode1Raw
                                   : t.mode == TrackMode::Mode2 ? TrackMode::Mode2Raw
                                                                : t.mode;
            out << "  TRACK " << (t.number < 10 ? "0" : "") << t.number << " " << cueName(stored) << "\n";
            if (t.flags.copyPermitted || t.flags.preEmphasis || t.flags.fourChannel)
                out << "    FLAGS" << (t.flags.copyPermitted ? " DCP" : "") << (t.flags.fourChannel ? " 4CH" : "")
                    << (t.flags.preEmphasis ? " PRE" : "") << "\n";
            if (!t.isrc.empty())
                out << "    ISRC " << t.isrc << "\n";
            texts(disc.text.empty() ? nullptr : disc.text.track(t.number), "    ");
            // The BIN starts at LBA 0: the part of a pregap before it is not in the file.
            const int64_t pregapInFile = std::min(t.pregap, t.start);
            // For example, start 150 with pregap 150 gives INDEX 00 at 0, while a track at start 0
            // gets no INDEX 00.
            if (pregapInFile > 0)
                out << "    INDEX 00 " << framesToText(t.start - pregapInFile) << "\n";
            out << "    INDEX 01 " << framesToText(t.start) << "\n";
            // Stored indexes are offsets from the start; they are written as absolute times,
            // numbered from 02.
            for (std::size_t k = 0; k < t.indexes.size(); ++k)
                out << "    INDEX " << (k + 2 < 10 ? "0" : "") << k + 2 << " " << framesToText(t.start + t.indexes[k]) << "\n";
        }
    }
    return out.str();
}

} // namespace corvanth::engine::cd
