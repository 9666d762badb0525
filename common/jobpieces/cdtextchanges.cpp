/*
 * Passes each text through the engine's Latin-1 conversion and back to get what the disc will
 * show. Lines writes one log line for every text that the conversion changes.
 */
#include "common/jobpieces/cdtextchanges.h"

#include "common/lang/language.h"
#include "engine/component/sdksheets.h"

namespace CdTextChanges {

QString AsWritten(const QString &text)
{
    return QString::fromStdString(Sdk::latin1ToUtf8(Sdk::utf8ToLatin1(text.toStdString())));
}

QStringList Lines(const QList<Text> &texts)
{
    QStringList lines;
    const QString becomes = GetLangString("v4.0", "CDTextBecomes", "is written in CD-Text as");
    for (const Text &t : texts) {
        const QString written = AsWritten(t.value);
        // Texts that survive unchanged give no line, so the list is empty when every text fits.
        if (written != t.value)
            lines << t.where + QLatin1Char(' ') + t.field + QStringLiteral(" \"") + t.value + QStringLiteral("\" ")
                         + becomes + QStringLiteral(" \"") + written + QLatin1Char('"');
    }
    return lines;
}

} // namespace CdTextChanges
