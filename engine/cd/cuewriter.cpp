#include "engine/cd/cuewriter.h"

#include <algorithm>
#include <sstream>

namespace corvanth::engine::cd {

std::string writeCueSheet(const Disc &disc, const std::string &binName, const std::string &cdtName)
{
    std::ostringstream out;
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
            if (pregapInFile > 0)
                out << "    INDEX 00 " << framesToText(t.start - pregapInFile) << "\n";
            out << "    INDEX 01 " << framesToText(t.start) << "\n";
            for (std::size_t k = 0; k < t.indexes.size(); ++k)
                out << "    INDEX " << (k + 2 < 10 ? "0" : "") << k + 2 << " " << framesToText(t.start + t.indexes[k]) << "\n";
        }
    }
    return out.str();
}

} // namespace corvanth::engine::cd
