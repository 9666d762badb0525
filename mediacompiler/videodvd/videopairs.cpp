#include "mediacompiler/videodvd/videopairs.h"

#include <QFileInfo>

#include "common/mainwindow/tempfileregistry.h"
#include "datacompiler/document/compilationdocument.h"

namespace {

// The kinds the conversion takes; an extension that occurs anywhere in it
// counts (".MP" too), as the program always matched it.
const QString kVideoKinds = QStringLiteral("*.VOB; *.MPG; *.AVI; *.MOV; *.MP4; *.WMV; *.MKV");

// The part of a name before its extension; the whole name without a dot.
QString Stem(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

} // namespace

VideoPairs::VideoPairs(QString tempFolder, TTempFileRegistry &ownFiles)
    : m_tempFolder(std::move(tempFolder)), m_ownFiles(ownFiles)
{
}

bool VideoPairs::IsVideoName(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    const QString extension = name.mid(dot).toUpper();
    return extension.size() > 1 && kVideoKinds.contains(extension);
}

QString VideoPairs::MpgName(const QString &name)
{
    return Stem(name) + QStringLiteral(".mpg");
}

void VideoPairs::CheckForVOB(pugi::xml_node node)
{
    for (pugi::xml_node child : node.children()) {
        if (CompilationDocument::isFolder(child)) {
            CheckForVOB(child);
            continue;
        }
        const QString name = CompilationDocument::attribute(child, "name");
        const QString source = CompilationDocument::attribute(child, "source");
        if (!IsVideoName(name) || source.isEmpty() || lst_Source.contains(source))
            continue;
        const QString target = UniqueTarget(name);
        m_ownFiles.add(target);
        lst_Source.append(source);
        lst_Convert.append(target);
        m_converted.append(false);
    }
}

QString VideoPairs::UniqueTarget(const QString &itemName) const
{
    // A name of the item may hold nothing a file name can't, but a stray
    // delimiter would leave the temporary folder.
    QString stem = Stem(itemName);
    stem.replace(QLatin1Char('/'), QLatin1Char('_'));
    if (stem.isEmpty() || stem == QStringLiteral(".."))
        stem = QStringLiteral("video");
    const QStringList own = m_ownFiles.files();
    for (int n = 1;; ++n) {
        const QString path = m_tempFolder + stem + (n == 1 ? QString() : QStringLiteral("_%1").arg(n))
            + QStringLiteral(".mpg");
        if (lst_Convert.contains(path))
            continue;
        // Ours from an earlier run of this process: converted afresh.
        if (own.contains(path))
            return path;
        const QString part = path + QStringLiteral(".part");
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink() && !QFileInfo::exists(part))
            return path;
    }
}

void VideoPairs::Clear()
{
    lst_Source.clear();
    lst_Convert.clear();
    m_converted.clear();
}

void VideoPairs::MarkConverted(int index)
{
    if (index >= 0 && index < m_converted.size())
        m_converted[index] = true;
}

bool VideoPairs::IsConverted(int index) const
{
    return index >= 0 && index < m_converted.size() && m_converted[index];
}

bool VideoPairs::AllConverted() const
{
    return !m_converted.contains(false);
}

std::optional<SubstitutedFile> VideoPairs::Substitute(const QString &source, const QString &itemName) const
{
    const qsizetype i = lst_Source.indexOf(source);
    if (i < 0 || !IsConverted(int(i)))
        return std::nullopt;
    return SubstitutedFile{lst_Convert[i], MpgName(itemName)};
}

SourceSubstitute VideoPairs::Substitution() const
{
    return [this](const QString &source, const QString &itemName) { return Substitute(source, itemName); };
}
