/*
 * Gives the tool its CD side. insertCue builds a disc from a cue sheet: it checks the sheet, puts
 * a blank medium in the drive, writes the tracks disc-at-once and, for pressed types, marks the
 * result pressed. extractCue does the reverse. It reads raw sectors through a CdMediumReader into
 * a BIN, packs any CD-Text into a CDT, and writes the cue sheet text last. All three outputs go
 * through fail and finish, so an error gives exit code 1 and no half-written file under the final
 * name. printCdInfo appends the CD-only details to `info`.
 */
#include "engine/tools/vrecordercd.h"

#include <cstdio>
#include <fstream>
#include <vector>

#include "engine/devices/cdmediumreader.h"
#include "engine/cd/cuewriter.h"
#include "engine/cue/cuesheet.h"

namespace corvanth::engine::tools {

namespace {

// Lets writeCd run with no progress output. It never asks to cancel, so a write ends only by
// finishing or failing.
class SilentObserver : public WriteObserver {
public:
    void progress(uint64_t, uint64_t) override {}
    void finalizing() override {}
    bool canceled() const override { return false; }
};

// Always returns 1, so callers can report a failure and give its exit code in one return
// statement.
int fail(std::ostream &err, const std::string &text)
{
    err << text << "\n";
    return 1;
}

std::string withExtension(const std::string &path, const std::string &ext)
{
    // Only a dot after the last '/' counts as an extension. For example, "out/disc.cue" becomes
    // "out/disc.bin", and "my.dir/disc" becomes "my.dir/disc.bin".
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExt ? path.substr(0, dot) : path) + ext;
}

std::string baseName(const std::string &path)
{
    // The cue sheet names its BIN and CDT by bare name, so they resolve beside the sheet wherever
    // it is moved.
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Renames the finished part file onto its name, or removes it.
bool finish(const std::string &part, const std::string &path, bool ok)
{
    // The rename is tried only when writing succeeded. When it is not tried, or when it fails, the
    // part file is deleted and false is returned, so the final name never holds a partial file.
    if (ok && std::rename(part.c_str(), path.c_str()) == 0)
        return true;
    std::remove(part.c_str());
    return false;
}

const char *methodName(cd::WriteMethod m)
{
    switch (m) {
    case cd::WriteMethod::TAO: return "TAO";
    case cd::WriteMethod::DAO: return "DAO";
    case cd::WriteMethod::DAO96: return "DAO96";
    }
    // Reached only for a value outside the three listed methods.
    return "?";
}

// The tool decodes no audio (it links no decoder): a sheet's files must
// hold the disc's sectors as they are. Why the sheet names one it cannot
// take; empty when it names none (or cannot be read: that reason comes
// with the reading).
std::string audioFileIn(const std::string &cuePath)
{
    // An unreadable sheet is not reported here. insertCue's readCueSheet fails on it next and
    // gives the reason.
    auto outline = cue::outlineCueSheet(cuePath);
    if (!outline)
        return {};
    for (const cue::ScreenedFile &f : outline->parsed.files)
        if (f.type == cue::FileType::Wave)
            return "Cue sheet line " + std::to_string(f.line) + ": " + f.name
                + " is an audio file; vrecorder takes BINARY and MOTOROLA files only (the disc's sectors as they are)";
    return {};
}

} // namespace

int insertCue(VirtualRecorder &rec, int typeCode, int64_t capacity, const std::string &cuePath, bool closed,
              std::ostream &err)
{
    // Non-CD types are refused before anything in the drive changes.
    if (MediumTypeTraits::mediumClass(typeCode) != MediumClass::CD)
        return fail(err, "A cue sheet needs a CD medium type");
    // The audio check runs before the full read, so a sheet of WAVE files gets this message rather
    // than a generic read error.
    if (const std::string why = audioFileIn(cuePath); !why.empty())
        return fail(err, why);
    auto sheet = cue::readCueSheet(cuePath);
    if (!sheet)
        return fail(err, sheet.error().text);
    // A read-only write model means a pressed type such as CD-ROM, which cannot be written
    // directly.
    const bool pressed = MediumTypeTraits::writeModel(typeCode) == WriteModel::ReadOnly;
    // A pressed disc is made like a recorded one and then marked pressed.
    const int writeType = pressed ? MediumCode::CD_R : typeCode;
    // The blank replaces whatever medium was in the drive. Nothing is rolled back, so if writeCd
    // then fails, this new medium stays inserted.
    if (auto r = rec.insertMedium(MediumState::blank(writeType, capacity)); !r)
        return fail(err, r.error().text);
    cd::CdWriteJob job;
    job.method = cd::WriteMethod::DAO96;
    // The track sources are taken from the sheet before its disc is moved out on the next line;
    // swapping the two lines would read a moved-from disc.
    job.sources = cue::cueTrackSources(sheet.value());
    job.disc = std::move(sheet->disc);
    WriteRequest request;
    // A pressed disc must be finalized so it can then be marked pressed; otherwise only --closed
    // closes the disc.
    request.finalize = closed || pressed;
    SilentObserver observer;
    if (auto r = rec.writeCd(std::move(job), request, observer); !r)
        return fail(err, r.error().text);
    if (pressed)
        if (auto r = rec.pressMedium(typeCode); !r)
            return fail(err, r.error().text);
    return 0;
}

int extractCue(VirtualRecorder &rec, const std::string &cuePath, std::ostream &err)
{
    auto m = rec.storedMedium();
    // Either no medium can be read or it has no sessions. Both cases get the same message.
    if (!m || m->sessions.empty())
        return fail(err, "The drive holds no recorded disc");
    const cd::Disc disc = cd::discOfMedium(m.value());
    // discOfMedium can yield no sessions even when the medium lists some; that case is reported
    // separately.
    if (disc.sessions.empty())
        return fail(err, "The disc holds no complete session");
    const std::string bin = withExtension(cuePath, ".bin");
    const std::string cdt = withExtension(cuePath, ".cdt");
    const bool hasText = !m->cd.cdText.empty();

    cd::CdMediumReader reader(rec.rawPath(), rec.dataPath(), m.value());
    // The BIN covers everything from LBA 0 to the end of the last session, read in chunks of 256
    // raw sectors. For example, end = 1000 gives chunks of 256, 256, 256 and 232.
    const int64_t end = disc.sessions.back().end();
    {
        std::ofstream out(bin + ".part", std::ios::binary | std::ios::trunc);
        std::vector<std::uint8_t> buf(256 * cd::kRawSectorSize);
        bool ok = bool(out);
        for (int64_t lba = 0; ok && lba < end; lba += 256) {
            const auto count = std::uint32_t(std::min<int64_t>(256, end - lba));
            ok = reader.read(lba, count, buf.data());
            // A failed read still writes its chunk, but ok turns false, the loop stops, and finish
            // then deletes the part file.
            out.write(reinterpret_cast<const char *>(buf.data()), std::streamsize(count * cd::kRawSectorSize));
            ok = ok && bool(out);
        }
        out.close();
        if (!finish(bin + ".part", bin, ok && bool(out)))
            return fail(err, "Cannot write " + bin);
    }
    // The CDT is written only when the medium carries CD-Text, and the sheet's CDTEXTFILE name is
    // left empty otherwise.
    if (hasText) {
        const std::vector<std::uint8_t> file = cd::cdTextPackFile(m->cd.cdText);
        std::ofstream out(cdt + ".part", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(file.data()), std::streamsize(file.size()));
        out.close();
        if (!finish(cdt + ".part", cdt, bool(out)))
            return fail(err, "Cannot write " + cdt);
    }
    const std::string sheet = cd::writeCueSheet(disc, baseName(bin), hasText ? baseName(cdt) : std::string());
    // The sheet is written after its BIN and CDT, so a finished sheet only ever names files
    // already in place.
    std::ofstream out(cuePath + ".part", std::ios::binary | std::ios::trunc);
    out << sheet;
    out.close();
    if (!finish(cuePath + ".part", cuePath, bool(out)))
        return fail(err, "Cannot write " + cuePath);
    return 0;
}

void printCdInfo(const MediumState &m, std::ostream &out)
{
    // A medium without CD data adds nothing to `info`.
    if (m.cd.empty())
        return;
    if (!m.cd.mcn.empty())
        out << "MCN: " << m.cd.mcn << "\n";
    for (const auto &[session, method] : m.cd.methods)
        out << "session " << session << " written " << methodName(method) << "\n";
    for (const cd::Track &t : m.cd.tracks) {
        // The MSF time counts 150 frames more than the LBA, the usual offset of absolute CD time,
        // so LBA 0 shows as 00:02:00.
        out << "track " << t.number << ": " << cd::cueName(t.mode) << ", index 01 at " << cd::framesToText(t.start + 150)
            << " (LBA " << t.start << "), " << t.length << " sectors, pregap " << t.pregap << ", postgap " << t.postgap;
        // Entry k holds index k+2 as an offset from the track start. For example, index 02 at
        // offset 300 of a track starting at LBA 1000 prints "LBA 1300".
        for (std::size_t k = 0; k < t.indexes.size(); ++k)
            out << ", index " << k + 2 << " at LBA " << t.start + t.indexes[k];
        if (!t.isrc.empty())
            out << ", ISRC " << t.isrc;
        if (t.flags.copyPermitted)
            out << ", copy permitted";
        if (t.flags.preEmphasis)
            out << ", pre-emphasis";
        out << "\n";
    }
    const cd::Disc disc = cd::discOfMedium(m);
    if (disc.text.empty())
        return;
    // Prints title and performer always, even when empty. Songwriter, composer and message appear
    // only when set.
    auto line = [&out](const std::string &who, const cd::CdTextEntry &e) {
        out << "CD-Text " << who << ": \"" << e.title << "\" / \"" << e.performer << "\"";
        if (!e.songwriter.empty())
            out << ", songwriter \"" << e.songwriter << "\"";
        if (!e.composer.empty())
            out << ", composer \"" << e.composer << "\"";
        if (!e.message.empty())
            out << ", message \"" << e.message << "\"";
        out << "\n";
    };
    line("disc", disc.text.disc);
    // Track CD-Text entries are numbered from the disc's first text track, not from 1.
    for (std::size_t i = 0; i < disc.text.tracks.size(); ++i)
        line("track " + std::to_string(disc.text.firstTrack + int(i)), disc.text.tracks[i]);
}

} // namespace corvanth::engine::tools
