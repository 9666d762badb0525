#pragma once
// Whether a file burned whole as a data image (".iso") can be one: a whole
// number of 2048-byte sectors holding the volume descriptors of ISO 9660 or
// UDF where every reader looks for them, and every sector those file
// systems record. Anything else written to a disc gives a disc no system
// can read, which is only noticed once it is closed. Reads at most a few
// dozen sectors of the file. Any thread.
#include <QString>

namespace ImageContents {

// Empty when the file can be a data image; otherwise why it cannot, as a
// sentence for the user ("Its size, 43 bytes, is not a whole number of
// 2048-byte sectors").
QString WhyNotADataImage(const QString &path);

} // namespace ImageContents
