#include "common/jobroad/discreadback.h"

#include <QDir>
#include <QFile>

#include "common/drives/drivevolumes.h"
#include "engine/devices/discview.h"

using corvanth::engine::ContentStream;
using corvanth::engine::DiscView;

namespace {

class ViewFile : public DiscReadBack::File
{
public:
    explicit ViewFile(std::unique_ptr<ContentStream> stream) : m_stream(std::move(stream)) {}
    ~ViewFile() override { m_stream->close(); }
    qint64 size() const override { return qint64(m_stream->size()); }
    qint64 read(char *buffer, qint64 length) override
    {
        auto got = m_stream->read(reinterpret_cast<std::uint8_t *>(buffer), std::size_t(length));
        return got ? qint64(*got) : -1;
    }

private:
    std::unique_ptr<ContentStream> m_stream;
};

class LocalFile : public DiscReadBack::File
{
public:
    explicit LocalFile(const QString &path) : m_file(path) {}
    bool open() { return m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered); }
    qint64 size() const override { return m_file.size(); }
    qint64 read(char *buffer, qint64 length) override { return m_file.read(buffer, length); }

private:
    QFile m_file;
};

// A drive letter alone or with a path below it: "E:", "E:\Docs".
bool IsDrivePath(const QString &path)
{
    return path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter()
        && (path.size() == 2 || path.at(2) == QLatin1Char('\\') || path.at(2) == QLatin1Char('/'));
}

std::string ViewPath(const QString &path)
{
    return path.toStdString();
}

} // namespace

DiscReadBack::DiscReadBack(const QString &root)
{
    if (!IsDrivePath(root))
        return;
    m_letter = root.left(1).toUpper();
    // A disc the system has mounted (a real drive whose unmount failed, or
    // was not asked for) is read where the system shows it.
    m_mountRoot = DriveVolumeOf(m_letter.at(0)).mountPoint;
    if (!m_mountRoot.isEmpty())
        return;
    auto view = DiscView::open(char(m_letter.at(0).toLatin1()));
    if (view)
        m_view = std::move(*view);
}

DiscReadBack::~DiscReadBack() = default;

QString DiscReadBack::local(const QString &path) const
{
    if (m_mountRoot.isEmpty() || !IsDrivePath(path) || path.left(1).toUpper() != m_letter)
        return path;
    QString rest = path.mid(2);
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return m_mountRoot + (rest.startsWith(QLatin1Char('/')) || rest.isEmpty() ? rest : QLatin1Char('/') + rest);
}

bool DiscReadBack::onView(const QString &path) const
{
    return m_view && IsDrivePath(path) && path.left(1).toUpper() == m_letter;
}

QList<DiscReadBack::Entry> DiscReadBack::entries(const QString &path, bool *listed) const
{
    const QString dirName = local(path);
    QList<Entry> result;
    if (listed)
        *listed = false;
    if (onView(dirName)) {
        auto list = m_view->list(ViewPath(dirName));
        if (!list)
            return result;
        for (const auto *node : *list)
            result.push_back({QString::fromStdString(node->name), node->isDir});
        if (listed)
            *listed = true;
        return result;
    }
    if (IsDrivePath(dirName))
        return result;
    const QDir dir(dirName);
    if (!dir.exists() || !dir.isReadable())
        return result;
    if (listed)
        *listed = true;
    const auto infos = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                         QDir::Unsorted);
    for (const QFileInfo &info : infos)
        result.push_back({info.fileName(), info.isDir() && !info.isSymLink()});
    return result;
}

std::unique_ptr<DiscReadBack::File> DiscReadBack::open(const QString &path) const
{
    const QString fileName = local(path);
    if (onView(fileName)) {
        auto stream = m_view->openFile(ViewPath(fileName));
        if (!stream || !(*stream)->open())
            return nullptr;
        return std::make_unique<ViewFile>(std::move(*stream));
    }
    if (IsDrivePath(fileName))
        return nullptr;
    auto file = std::make_unique<LocalFile>(fileName);
    if (!file->open())
        return nullptr;
    return file;
}
