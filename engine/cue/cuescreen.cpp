#include "engine/cue/cuescreen.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/base/textencoding.h"
#include "engine/cd/cddisc.h"
#include "engine/cd/cdtrackmode.h"

namespace corvanth::engine::cue {

namespace {

struct Word {
    std::size_t begin = 0, end = 0; // span in the line, quotes included
    std::string text;               // without quotes
};

std::string upper(std::string s)
{
    for (char &c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return s;
}

bool isDigits(const std::string &s, std::size_t maxDigits)
{
    return !s.empty() && s.size() <= maxDigits && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Words of a line; a quoted word keeps its blanks. False for a quote that
// is never closed.
bool splitWords(const std::string &line, std::vector<Word> &out)
{
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i >= line.size())
            break;
        Word w;
        w.begin = i;
        if (line[i] == '"') {
            const std::size_t close = line.find('"', i + 1);
            if (close == std::string::npos)
                return false;
            w.text = line.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t')
                ++i;
            w.text = line.substr(w.begin, i - w.begin);
        }
        w.end = i;
        out.push_back(std::move(w));
    }
    return true;
}

// The line from `pos` on into `line`, and where the next one begins. Lines
// end in LF, CR LF, or CR alone (as old Macs wrote them).
std::size_t nextLine(const std::string &text, std::size_t pos, std::string &line)
{
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string::npos)
        end = text.size();
    line = text.substr(pos, end - pos);
    return end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
}

constexpr std::array<std::string_view, 9> kTextCommands = {"TITLE",   "PERFORMER", "SONGWRITER", "COMPOSER", "ARRANGER",
                                                           "MESSAGE", "DISC_ID",   "GENRE",      "UPC_EAN"};

// The commands that place the tracks on the disc: a flaw in one of them
// leaves the sheet unusable. Every other line only carries a text.
bool placesTracks(const std::string &key)
{
    for (const char *k : {"FILE", "TRACK", "INDEX", "PREGAP", "POSTGAP", "FLAGS", "CDTEXTFILE"})
        if (key == k)
            return true;
    return false;
}

// The line's first word in upper case; quotes are part of it.
std::string keyOf(const std::string &line)
{
    const std::size_t begin = line.find_first_not_of(" \t");
    if (begin == std::string::npos)
        return {};
    const std::size_t end = line.find_first_of(" \t", begin);
    return upper(line.substr(begin, std::min(end, begin + 32) - begin));
}

class Screen {
public:
    Result<ScreenedSheet> run(const std::string &text);

private:
    // Why the line is refused; empty when it is fine or skipped.
    std::string line(std::string &raw);
    // A line that carries a text only: checked, and skipped when flawed.
    void textLine(std::string &raw, const std::string &key);
    void skip(std::string &raw, const std::string &why);
    // libcue refuses a track without INDEX 01 with no more than "syntax error".
    std::string lastTrackComplete() const;

    // Why the index `number` at `time` cannot come where it does in its
    // file; empty when it can (and it is then the file's last index).
    std::string indexTimeOrder(int number, const std::string &time);

    // A track whose INDEX 01 lies in the next FILE moves there (see FILE).
    void moveTrackInto(std::string &fileLine);

    ScreenedSheet m_sheet;
    int m_lineNo = 0;
    int m_trackLine = 0; // of the last TRACK
    int m_lastIndex = -1;
    bool m_hasIndex1 = false;
    int64_t m_index0 = -1;                         // the last track's INDEX 00, in sectors
    std::size_t m_trackAt = 0;                     // where the last TRACK line begins in m_sheet.text
    std::size_t m_index0At = std::string::npos;    // where its INDEX 00 line begins, if it has one
    // The last index in the current file, across its tracks: the next one
    // must come later.
    std::string m_fileTime;
    int m_fileTimeLine = 0;
    int64_t m_fileFrames = -1;
};

void Screen::skip(std::string &raw, const std::string &why)
{
    raw.clear();
    if (m_sheet.skipped.size() < kMaxSkippedLines)
        m_sheet.skipped.push_back("Cue sheet line " + std::to_string(m_lineNo) + " skipped: " + why);
}

void Screen::textLine(std::string &raw, const std::string &key)
{
    // Comments, and the REM fields libcue knows, carry nothing we burn.
    if (key == "REM") {
        raw.clear();
        return;
    }
    if (raw.size() > kMaxLineBytes)
        return skip(raw, "the line is too long");
    std::vector<Word> w;
    if (!splitWords(raw, w))
        return skip(raw, "a quoted text is not closed");
    const bool inTrack = !m_sheet.tracks.empty();
    if (key == "CATALOG") {
        if (w.size() != 2 || !cd::validMcn(w[1].text))
            return skip(raw, "the catalogue number must have 13 digits");
        // libcue reads the disc's fields before the first FILE only.
        if (!m_sheet.files.empty())
            return skip(raw, "CATALOG must come before the first FILE");
        m_sheet.catalog = w[1].text;
        raw = "CATALOG " + w[1].text;
    } else if (key == "ISRC") {
        if (!inTrack)
            return skip(raw, "ISRC outside a track");
        if (w.size() != 2 || !cd::validIsrc(w[1].text))
            return skip(raw, "malformed ISRC" + (w.size() > 1 ? " " + w[1].text : std::string()));
        raw = "ISRC " + w[1].text;
    } else if (std::find(kTextCommands.begin(), kTextCommands.end(), key) != kTextCommands.end()) {
        if (w.size() != 2)
            return skip(raw, key + " needs one text, quoted when it has blanks");
        if (w[1].text.find('"') != std::string::npos)
            return skip(raw, "a quote inside the text of " + key);
        // Quoted again: libcue reads a bare word only of some characters.
        raw = key + " \"" + w[1].text + "\"";
    } else {
        return skip(raw, "unknown command " + w[0].text);
    }
}

std::string Screen::indexTimeOrder(int number, const std::string &time)
{
    const int64_t frames = cd::textToFrames(time);
    // An INDEX 00 at its INDEX 01's time is an empty pregap.
    const bool emptyPregap = number == 1 && m_lastIndex == 0 && frames == m_fileFrames;
    if (m_fileFrames >= 0 && (frames < m_fileFrames || (frames == m_fileFrames && !emptyPregap)))
        return "indexes out of order: " + time + " comes after " + m_fileTime + " on line "
            + std::to_string(m_fileTimeLine);
    m_fileFrames = frames;
    m_fileTime = time;
    m_fileTimeLine = m_lineNo;
    return {};
}

void Screen::moveTrackInto(std::string &fileLine)
{
    std::string lines = m_sheet.text.substr(m_trackAt);
    m_sheet.text.resize(m_trackAt);
    if (m_index0At != std::string::npos) {
        const std::size_t at = m_index0At - m_trackAt;
        lines.erase(at, lines.find('\n', at) + 1 - at);
    }
    if (!lines.empty() && lines.back() == '\n')
        lines.pop_back();
    m_trackAt += fileLine.size() + 1;
    m_index0At = std::string::npos;
    m_lastIndex = -1;
    if (!lines.empty())
        fileLine += "\n" + lines;
}

Result<ScreenedSheet> Screen::run(const std::string &text)
{
    if (text.size() > kMaxSheetBytes)
        return makeError(errc::UnsupportedFormat, "The cue sheet is too large");
    // Texts reach the disc and the programs as UTF-8, whatever the sheet
    // was written in.
    const std::string decoded = textAsUtf8(text);
    if (decoded.find('\0') != std::string::npos)
        return makeError(errc::UnsupportedFormat, "The cue sheet is not a text file");
    std::size_t pos = 0;
    int lineNo = 0;
    while (pos < decoded.size()) {
        std::string raw;
        pos = nextLine(decoded, pos, raw);
        m_lineNo = ++lineNo;
        const std::string why = line(raw);
        if (!why.empty())
            return makeError(errc::UnsupportedFormat, "Cue sheet line " + std::to_string(lineNo) + ": " + why);
        // Every line ends in a line break: libcue refuses a last line without.
        m_sheet.text += raw + "\n";
    }
    if (m_sheet.tracks.empty())
        return makeError(errc::UnsupportedFormat, "The cue sheet has no tracks");
    if (const std::string why = lastTrackComplete(); !why.empty())
        return makeError(errc::UnsupportedFormat, "Cue sheet line " + std::to_string(m_trackLine) + ": " + why);
    return std::move(m_sheet);
}

std::string Screen::lastTrackComplete() const
{
    if (m_sheet.tracks.empty() || m_hasIndex1)
        return {};
    return "track " + std::to_string(m_sheet.tracks.size()) + " has no INDEX 01";
}

std::string Screen::line(std::string &raw)
{
    const std::string first = keyOf(raw);
    if (first.empty())
        return {};
    if (!placesTracks(first)) {
        textLine(raw, first);
        return {};
    }
    if (raw.size() > kMaxLineBytes)
        return "the line is too long";
    std::vector<Word> w;
    if (!splitWords(raw, w))
        return "a quoted text is not closed";
    const std::string key = upper(w[0].text);
    ScreenedTrack *track = m_sheet.tracks.empty() ? nullptr : &m_sheet.tracks.back();
    // Rewrites a word of the line (a keyword in upper case).
    auto replace = [&raw, &w](std::size_t i, const std::string &by) {
        raw = raw.substr(0, w[i].begin) + by + raw.substr(w[i].end);
    };
    if (key == "FILE") {
        if (w.size() != 3)
            return "FILE needs a name (quoted when it has blanks) and a type";
        const std::string type = upper(w.back().text);
        ScreenedFile f{w[1].text, FileType::Binary, m_lineNo};
        if (type == "MOTOROLA")
            f.type = FileType::Motorola;
        else if (type == "WAVE" || type == "AIFF" || type == "MP3")
            f.type = FileType::Wave;
        else if (type != "BINARY")
            return "files of type " + w.back().text + " cannot be burned";
        if (m_sheet.files.size() >= kMaxFiles)
            return "too many files";
        // libcue knows these types, but a type is all it is to the reading.
        replace(w.size() - 1, f.type == FileType::Wave ? std::string("WAVE") : type);
        m_sheet.files.push_back(std::move(f));
        m_fileFrames = -1;
        // A ripper's sheet of one file per track may begin a track in the
        // file before, with an INDEX 00 there, and give its INDEX 01 in the
        // next FILE. The track then begins in its own file, and its pregap
        // is the end of the file before, from that INDEX 00 on: the gap is
        // the track's on the disc, not the end of the track before.
        if (track && !m_hasIndex1 && m_lastIndex <= 0) {
            if (track->gapFile >= 0)
                return "a track's gap must lie in the file just before its own";
            const bool gapBefore = m_lastIndex == 0;
            if (gapBefore) {
                track->gapFile = int(m_sheet.files.size()) - 2;
                track->gapStart = m_index0;
            }
            moveTrackInto(raw);
            track->file = int(m_sheet.files.size()) - 1;
            // The pregap goes on in this file up to the INDEX 01.
            if (gapBefore) {
                raw += "\n    INDEX 00 00:00:00";
                m_lastIndex = 0;
                m_fileFrames = 0;
                m_fileTime = "00:00:00";
                m_fileTimeLine = m_lineNo;
            }
        }
    } else if (key == "TRACK") {
        if (m_sheet.files.empty())
            return "TRACK needs a FILE before it";
        if (w.size() != 3 || !isDigits(w[1].text, 2) || w[1].text == "0" || w[1].text == "00")
            return "TRACK needs a number from 1 to 99 and a mode";
        if (const std::string why = lastTrackComplete(); !why.empty())
            return why + " (line " + std::to_string(m_trackLine) + ")";
        if (m_sheet.tracks.size() >= std::size_t(cd::kMaxTracks))
            return "a CD holds at most 99 tracks";
        const auto mode = cd::parseCueMode(w[2].text);
        if (!mode)
            return "unsupported track mode " + w[2].text;
        replace(2, std::string(cd::cueName(*mode)));
        m_sheet.tracks.push_back({int(m_sheet.files.size()) - 1, 0, -1, -1, m_lineNo});
        m_trackLine = m_lineNo;
        m_lastIndex = -1;
        m_hasIndex1 = false;
        m_trackAt = m_sheet.text.size();
        m_index0At = std::string::npos;
    } else if (key == "INDEX") {
        if (!track || w.size() != 3 || !isDigits(w[1].text, 2) || cd::textToFrames(w[2].text) < 0)
            return "malformed INDEX";
        // libcue would give an index in another file to the track before.
        if (track->file != int(m_sheet.files.size()) - 1)
            return "a track's indexes must lie in its own file";
        const int number = std::stoi(w[1].text);
        if (number <= m_lastIndex)
            return "indexes out of order";
        if (const std::string why = indexTimeOrder(number, w[2].text); !why.empty())
            return why;
        m_lastIndex = number;
        m_hasIndex1 = m_hasIndex1 || number == 1;
        if (number == 0) {
            m_index0At = m_sheet.text.size();
            m_index0 = cd::textToFrames(w[2].text);
        }
    } else if (key == "PREGAP" || key == "POSTGAP") {
        const int64_t time = w.size() == 2 ? cd::textToFrames(w[1].text) : -1;
        if (!track || time < 0)
            return "malformed " + key;
        if (key == "PREGAP")
            track->pregap = time;
    } else if (key == "FLAGS") {
        if (!track)
            return "FLAGS outside a track";
        for (std::size_t i = w.size(); i-- > 1;) {
            const std::string flag = upper(w[i].text);
            if (flag != "DCP" && flag != "4CH" && flag != "PRE" && flag != "SCMS")
                return "unknown flag " + w[i].text;
            replace(i, flag);
        }
    } else if (key == "CDTEXTFILE") {
        if (w.size() != 2)
            return "CDTEXTFILE needs a file name";
    }
    replace(0, key);
    return {};
}

} // namespace

Result<ScreenedSheet> screenCueSheet(const std::string &text)
{
    return Screen().run(text);
}

} // namespace corvanth::engine::cue
