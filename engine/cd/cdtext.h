#pragma once
// The CD-Text of a disc as the programs see it: one record for the disc and
// one per track, texts in UTF-8. CdTextPacks turns it into the 18-byte packs
// of the lead-in and back.
// Plain values; any thread.

#include <string>
#include <vector>

namespace corvanth::engine::cd {

struct CdTextEntry {
    std::string title;      // pack type 0x80
    std::string performer;  // 0x81
    std::string songwriter; // 0x82
    std::string composer;   // 0x83
    std::string arranger;   // 0x84
    std::string message;    // 0x85
    std::string code;       // 0x8E: UPC/EAN of the disc, ISRC of a track

    bool empty() const
    {
        return title.empty() && performer.empty() && songwriter.empty() && composer.empty()
            && arranger.empty() && message.empty() && code.empty();
    }
    bool operator==(const CdTextEntry &) const = default;
};

struct CdText {
    CdTextEntry disc;
    std::vector<CdTextEntry> tracks; // tracks[i] belongs to track firstTrack + i
    int firstTrack = 1;
    std::string discId;              // 0x86
    int genreCode = 0;               // 0x87: the standard's genre number
    std::string genreText;           // 0x87: free text after the code

    bool empty() const
    {
        if (!disc.empty() || !discId.empty() || genreCode != 0 || !genreText.empty())
            return false;
        for (const CdTextEntry &t : tracks)
            if (!t.empty())
                return false;
        return true;
    }
    // The entry of track number n, or null.
    const CdTextEntry *track(int n) const
    {
        const int i = n - firstTrack;
        return i >= 0 && i < int(tracks.size()) ? &tracks[std::size_t(i)] : nullptr;
    }
    bool operator==(const CdText &) const = default;
};

} // namespace corvanth::engine::cd
