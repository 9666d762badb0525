#pragma once
// What the log of a CUE image's burn says of its sheet before anything is
// written: the lines it is read without, the audio before track 1's INDEX
// 01 that the disc cannot hold, and each CD-Text it gives that the disc
// holds otherwise (CD-Text holds ISO 8859-1 only). Plain functions, any
// thread.
#include <QString>
#include <QStringList>

namespace SheetNotes {

// None for a sheet that cannot be read: the engine's refusal says why.
QStringList Lines(const QString &cuePath);

} // namespace SheetNotes
