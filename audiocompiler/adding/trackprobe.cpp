/*
 * Decides which paths the adding dialog may try, and asks the engine about one file at a time. It
 * uses the engine's audio project as a throwaway probe that each call empties again.
 */
#include "audiocompiler/adding/trackprobe.h"

#include <QFileInfo>

#include "engine/component/sdksheets.h"
#include "engine/component/tfoxburnersdk.h"

namespace TrackProbe {

bool AcceptedExtension(const QString &path)
{
    static const QStringList Accepted{QStringLiteral("APE"), QStringLiteral("WAV"), QStringLiteral("MP3"),
                                      QStringLiteral("M4A"), QStringLiteral("FLAC"), QStringLiteral("WMA"),
                                      QStringLiteral("OGG"), QStringLiteral("AC3"), QStringLiteral("AAC")};
    const QString name = QFileInfo(path).fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // Takes the text after the last dot of the file name, upper-cased: "a.b.flac" gives FLAC. A
    // name whose only dot is its first character, as ".mp3", has no extension.
    return dot > 0 && Accepted.contains(name.mid(dot + 1).toUpper());
}

Result Probe(TFoxBurnerSDK &sdk, const QString &path, bool fileNameAsTitle)
{
    Result r;
    sdk.AddFile(path, QStringLiteral("\\"), QFileInfo(path).fileName(), false, spDontSavePath);
    r.error = sdk.LastError();
    r.reason = r.error != 0 ? sdk.LastErrorText() : QString();
    // Length and tags are read only for a file the engine took.
    if (r.error == 0) {
        r.seconds = sdk.GetPlayTime(path);
        const auto tags = Sdk::readAudioTags(QFile::encodeName(path).toStdString());
        r.performer = QString::fromStdString(tags.performer);
        r.title = QString::fromStdString(tags.title);
        // Only when both tags are blank after trimming: "Live.Set.mp3" then gets the title
        // "Live.Set".
        if (fileNameAsTitle && r.performer.trimmed().isEmpty() && r.title.trimmed().isEmpty())
            r.title = QFileInfo(path).completeBaseName();
    }
    // The project only served to ask the engine about this one file.
    sdk.ClearAll();
    return r;
}

} // namespace TrackProbe
