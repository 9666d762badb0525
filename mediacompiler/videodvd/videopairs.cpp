#include "mediacompiler/videodvd/videopairs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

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

enum class Claim { Taken, Busy, Failed };

// Creates the file only when no file or link of the name is there; the empty
// file then holds the name for this process until its conversion replaces it.
Claim ClaimName(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          0644);
    if (fd >= 0) {
        ::close(fd);
        return Claim::Taken;
    }
    return errno == EEXIST ? Claim::Busy : Claim::Failed;
}

// Enough numbered names for any folder a user keeps.
constexpr int kMaxNumber = 10000;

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

void VideoPairs::CheckForVOB(ItemNode node)
{
    for (ItemNode child : node.children()) {
        if (CompilationDocument::isFolder(child)) {
            CheckForVOB(child);
            continue;
        }
        const QString name = CompilationDocument::attribute(child, "name");
        const QString source = CompilationDocument::attribute(child, "source");
        if (!IsVideoName(name) || source.isEmpty() || lst_Source.contains(source))
            continue;
        lst_Source.append(source);
        lst_Convert.append(ReserveTarget(name));
        m_converted.append(false);
    }
}

QString VideoPairs::ReserveTarget(const QString &itemName)
{
    // A name of the item may hold nothing a file name can't, but a stray
    // delimiter would leave the temporary folder.
    QString stem = Stem(itemName);
    stem.replace(QLatin1Char('/'), QLatin1Char('_'));
    if (stem.isEmpty() || stem == QStringLiteral(".."))
        stem = QStringLiteral("video");
    QDir().mkpath(m_tempFolder);
    for (int n = 1; n <= kMaxNumber; ++n) {
        const QString path = m_tempFolder + stem + (n == 1 ? QString() : QStringLiteral("_%1").arg(n))
            + QStringLiteral(".mpg");
        if (lst_Convert.contains(path))
            continue;
        const QFileInfo info(path);
        // Ours from an earlier run of this process: converted afresh.
        if (m_ownFiles.files().contains(path) && (info.exists() || info.isSymLink()))
            return path;
        // Another process converting at the same time holds a name from the
        // moment it chose it, with its part file beside it.
        if (QFileInfo::exists(path + QStringLiteral(".part")))
            continue;
        switch (ClaimName(path)) {
        case Claim::Taken:
            m_ownFiles.add(path);
            return path;
        case Claim::Busy:
            m_ownFiles.remove(path);
            continue;
        case Claim::Failed:
            return QString();
        }
    }
    return QString();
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

void VideoPairs::ReleaseUnconverted()
{
    for (int i = 0; i < count(); ++i) {
        const QString &path = lst_Convert[i];
        if (IsConverted(i) || path.isEmpty() || !m_ownFiles.files().contains(path))
            continue;
        const QFileInfo info(path);
        if (info.isFile() && !info.isSymLink() && info.size() == 0 && QFile::remove(path))
            m_ownFiles.remove(path);
    }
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
