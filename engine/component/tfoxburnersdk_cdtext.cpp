// The CD-Text of the disc in a drive, decoded from the packs its lead-in holds.
#include "engine/devices/cdmediumreader.h"
#include "engine/component/tfoxburnersdk.h"

using namespace corvanth::engine;

QVector<TCDTextTrack> TFoxBurnerSDK::ReadCDText(int DeviceIndex)
{
    MediumState medium;
    if (!mediumForIndex(DeviceIndex, &medium))
        return {};
    // Entry i is track i + 1; a disc without CD-Text gives no entries.
    const cd::CdText text = cd::discOfMedium(medium).text;
    QVector<TCDTextTrack> tracks;
    if (!text.empty()) {
        const int last = text.firstTrack + int(text.tracks.size()) - 1;
        tracks.resize(last);
        for (int n = text.firstTrack; n <= last; ++n) {
            const cd::CdTextEntry *e = text.track(n);
            tracks[n - 1] = TCDTextTrack{QString::fromStdString(e->performer), QString::fromStdString(e->title)};
        }
    }
    succeed();
    return tracks;
}
