#pragma once
// Which files of a video DVD compilation are converted before a burn and
// where their conversions go: lst_Source holds the source paths,
// lst_Convert the converted files, entry i of one belonging to entry i of
// the other.
//
// A converted file lives in the shared temporary folder under a name of its
// own: the item's name with ".mpg", numbered when this run already uses the
// name or when a file of the name (or its part file) is there that this
// process did not make, so two sources called clip.avi never share one
// output and another program's file is never overwritten. The name on the
// disc stays the item's name with ".mpg".
//
// A converted file stands in for its source only once this run's
// conversion has written it (MarkConverted); an older file of the name is
// never taken for it. User-interface thread only.
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include <pugixml.hpp>

#include "datacompiler/prepare/preparewalk.h"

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
    // a source already listed keeps its first pair.
    void CheckForVOB(pugi::xml_node node);
    void Clear();
    int count() const { return lst_Source.size(); }

    // The conversion of pair i is complete and written by this run.
    void MarkConverted(int index);
    bool IsConverted(int index) const;
    bool AllConverted() const;

    // What the engine receives for an item: its converted file, named on
    // the disc after the item, when this run converted its source.
    std::optional<SubstitutedFile> Substitute(const QString &source, const QString &itemName) const;
    // The same as the prepare walk's hook.
    SourceSubstitute Substitution() const;

private:
    QString UniqueTarget(const QString &itemName) const;

    QString m_tempFolder;
    TTempFileRegistry &m_ownFiles;
    QList<bool> m_converted;
};
