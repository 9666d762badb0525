/*
 * Lays out, checks and addresses a CD. layout() numbers the tracks and turns pregap, length and
 * postgap into LBAs, and validate() returns the first reason a disc cannot be recorded. Free
 * functions convert LBAs to MSF and sector counts to and from "mm:ss:ff", and check ISRC and MCN
 * syntax. applyWriteMethod() changes pregaps, so it must run before layout(), which reads them to
 * place each track. validate() also builds the CD-Text packs to learn whether they fit.
 */
#include "engine/cd/cddisc.h"

#include <algorithm>
#include <cstdio>

#include "engine/cd/cdtextpacks.h"

namespace corvanth::engine::cd {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isUpperAlnum(char c) { return isDigit(c) || (c >= 'A' && c <= 'Z'); }

// Returns the first fault of one track as text, or empty when there is none; validate() passes it
// on unchanged.
std::string checkTrack(const Track &t)
{
    const std::string which = "Track " + std::to_string(t.number);
    if (t.length <= 0)
        return which + " has no sectors";
    if (t.pregap < 0 || t.postgap < 0 || t.sourcePregap < 0)
        return which + " has a negative pregap or postgap";
    // The list starts at index 2, so 98 entries plus index 1 make 99.
    if (t.indexes.size() > 98)
        return which + " has more than 99 indexes";
    // Indexes must rise strictly and stay above 0 (index 1 itself) and below length. With length
    // 100, {10, 50} passes, while {0} and {50, 50} fail.
    int64_t previous = 0;
    for (int64_t index : t.indexes) {
        if (index <= previous || index >= t.length)
            return which + " has its indexes out of order";
        previous = index;
    }
    if (!t.isrc.empty() && !validIsrc(t.isrc))
        return which + " has an invalid ISRC: " + t.isrc;
    return {};
}

} // namespace

void Disc::layout(int64_t firstLba, int firstTrack)
{
    int number = firstTrack;
    // With firstLba 0 the cursor starts 150 sectors before LBA 0, and the first track's pregap is
    // raised to cover them. Pregap 150 and length 1000 give start 0 and end 1000, so the next
    // track's pregap begins at LBA 1000.
    int64_t cursor = firstLba == 0 ? -kLeadInPregap : firstLba;
    for (Session &s : sessions) {
        for (Track &t : s.tracks) {
            if (number == firstTrack && firstLba == 0)
                t.pregap = std::max(t.pregap, kLeadInPregap);
            t.number = number++;
            t.start = cursor + t.pregap;
            cursor = t.end();
        }
    }
}

std::string Disc::validate() const
{
    const int count = trackCount();
    if (count == 0)
        return "The disc has no tracks";
    if (count > kMaxTracks)
        return "A CD holds at most 99 tracks";
    for (const Session &s : sessions) {
        if (s.tracks.empty())
            return "A session has no tracks";
        for (const Track &t : s.tracks)
            if (std::string why = checkTrack(t); !why.empty())
                return why;
    }
    if (!mcn.empty() && !validMcn(mcn))
        return "The catalogue number must have 13 digits: " + mcn;
    // CD-Text is checked only by building its packs; the builder's error text becomes the reason.
    if (!text.empty()) {
        auto packs = buildCdTextPacks(text);
        if (!packs)
            return packs.error().text;
    }
    return {};
}

int Disc::trackCount() const
{
    int n = 0;
    for (const Session &s : sessions)
        n += int(s.tracks.size());
    return n;
}

const Track *Disc::track(int number) const
{
    for (const Session &s : sessions)
        for (const Track &t : s.tracks)
            if (t.number == number)
                return &t;
    return nullptr;
}

int64_t Disc::storedSectors() const
{
    if (sessions.empty() || sessions.front().tracks.empty())
        return 0;
    // The first session's start is clamped to 0 because negative LBAs are not stored. A first
    // session from -150 to 1000 counts 1000 sectors.
    return std::max<int64_t>(0, sessions.back().end() - std::max<int64_t>(0, sessions.front().start()));
}

void Disc::applyWriteMethod(WriteMethod method)
{
    if (method != WriteMethod::TAO)
        return;
    // A drive writing track at once opens every track with its own 2-second gap.
    for (Session &s : sessions)
        for (Track &t : s.tracks)
            t.pregap = kLeadInPregap;
}

Msf msfOfLba(int64_t lba)
{
    // LBA 0 gives x 150, which is 00:02:00, and LBA -1 gives 149, which is 00:01:74. LBA -151
    // gives -1, which wraps to 449999, or 99:59:74.
    int64_t x = lba + kLeadInPregap;
    if (x < 0)
        x += 450000; // the lead-in counts down from 100:00:00
    return Msf{int(x / (60 * kFramesPerSecond)), int(x / kFramesPerSecond % 60), int(x % kFramesPerSecond)};
}

std::string framesToText(int64_t frames)
{
    // A negative count prints as 00:00:00.
    frames = std::max<int64_t>(0, frames);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", static_cast<long long>(frames / (60 * kFramesPerSecond)),
                  static_cast<long long>(frames / kFramesPerSecond % 60), static_cast<long long>(frames % kFramesPerSecond));
    return buf;
}

int64_t textToFrames(const std::string &text)
{
    int64_t parts[3] = {0, 0, 0};
    int part = 0;
    int digits = 0;
    for (char c : text) {
        if (c == ':') {
            // A colon with no digits before it, or a third colon, fails: "1::2" and "1:2:3:4" both
            // give -1.
            if (digits == 0 || ++part > 2)
                return -1;
            digits = 0;
        } else if (isDigit(c) && digits < 4) {
            parts[part] = parts[part] * 10 + (c - '0');
            ++digits;
        } else {
            return -1;
        }
    }
    if (part != 2 || digits == 0 || parts[1] >= 60 || parts[2] >= kFramesPerSecond)
        return -1;
    // "01:02:03" gives (1 * 60 + 2) * 75 + 3 = 4653.
    return (parts[0] * 60 + parts[1]) * kFramesPerSecond + parts[2];
}

bool validIsrc(const std::string &isrc)
{
    if (isrc.size() != 12)
        return false;
    for (std::size_t i = 0; i < 12; ++i) {
        const char c = isrc[i];
        // Two letters, then three uppercase letters or digits, then seven digits.
        const bool ok = i < 2 ? (c >= 'A' && c <= 'Z') : i < 5 ? isUpperAlnum(c) : isDigit(c);
        if (!ok)
            return false;
    }
    return true;
}

bool validMcn(const std::string &mcn)
{
    return mcn.size() == 13 && std::all_of(mcn.begin(), mcn.end(), isDigit);
}

} // namespace corvanth::engine::cd
