#pragma once
// Which files of a video DVD compilation are converted before a burn and
// where their conversions go: lst_Source holds the source paths,
// lst_Convert the converted files, entry i of one belonging to entry i of
// the other.
//
// A converted file lives in the shared temporary folder under a name of its
// own: the item's name with ".mpg", numbered when this run already uses the
// name or when a file of the name (or its part file) is there that this
// process did not make. The name is reserved when it is chosen, by creating
// the file exclusively, so two sources called clip.avi never share one
// output and two programs converting at once never write to each other's
// file; the conversion later replaces the empty file. The name on the disc
// stays the item's name with ".mpg".
//
// A converted file stands in for its source only once this run's
// conversion has written it (MarkConverted); an older file of the name is
// never taken for it. User-interface thread only.
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "common/itemtree/itemtree.h"

#include "common/prepare/preparewalk.h"

class TTempFileRegistry;

class VideoPairs
{
public:
    // `tempFolder` ends with a delimiter; `ownFiles` is the window's
    // registry of the temporary files this process made, which learns every
    // output name handed out.
    VideoPairs(QString tempFolder, TTempFileRegistry &ownFiles);

    QStringList lst_Source;
    QStringList lst_Convert;

    // Whether an item of this name is a video to convert: its extension
    // (from the last dot, upper-cased) occurs in the list of video kinds.
    static bool IsVideoName(const QString &name);
    // `name` with its extension (from the last dot) replaced by ".mpg".
    static QString MpgName(const QString &name);

    // Appends a pair for every video file below `node`, in document order;
    // a source already listed keeps its first pair. A pair whose output
    // could not be reserved (the temporary folder cannot be written) gets an
    // empty output path.
    void CheckForVOB(ItemNode node);
    void Clear();
    int count() const { return lst_Source.size(); }

    // The conversion of pair i is complete and written by this run.
    void MarkConverted(int index);
    bool IsConverted(int index) const;
    bool AllConverted() const;
    // Gives up the names of the pairs this run did not convert while they
    // still hold only the empty reservation (a failed or cancelled
    // conversion leaves nothing behind; an earlier run's output stays).
    void ReleaseUnconverted();

    // What the engine receives for an item: its converted file, named on
    // the disc after the item, when this run converted its source.
    std::optional<SubstitutedFile> Substitute(const QString &source, const QString &itemName) const;
    // The same as the prepare walk's hook.
    SourceSubstitute Substitution() const;

private:
    QString ReserveTarget(const QString &itemName);

    QString m_tempFolder;
    TTempFileRegistry &m_ownFiles;
    QList<bool> m_converted;
};
