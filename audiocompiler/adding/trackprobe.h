#pragma once
// What the add-tracks dialog learns of one file before it becomes a row:
// whether the engine takes it as a track, its length and its tags. The
// engine's audio project serves only as the probe and is emptied again.
// User-interface thread (the engine component's).
#include <QString>

class TFoxBurnerSDK;

namespace TrackProbe {

// The file types the list takes, by extension without regard to case.
bool AcceptedExtension(const QString &path);

struct Result
{
    int error = 0;          // the engine's code; 0: the file is a track
    QString reason;         // the engine's text of a refusal
    long long seconds = 0;  // whole seconds
    QString performer;
    QString title;
};

// Adds `path` to the engine's audio project, reads its length and tags and
// empties the project. With `fileNameAsTitle`, a file without title and
// performer gets its file name (without extension) as title.
Result Probe(TFoxBurnerSDK &sdk, const QString &path, bool fileNameAsTitle);

} // namespace TrackProbe
