#include "engine/component/treadbackview.h"

#include "engine/devices/devicefactory.h"
#include "engine/devices/discview.h"
#include "engine/devices/mountinfo.h"

using namespace corvanth::engine;

namespace {

class ViewFile : public TReadBackView::File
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

char LetterOf(QChar letter)
{
    const char l = letter.toUpper().toLatin1();
    return l >= 'A' && l <= 'Z' ? l : 0;
}

} // namespace

TReadBackView::TReadBackView() = default;

TReadBackView::~TReadBackView() = default;

std::unique_ptr<TReadBackView> TReadBackView::Open(QChar letter, QString *error)
{
    const char l = LetterOf(letter);
    auto view = l ? DiscView::open(l) : Result<std::unique_ptr<DiscView>>(makeError(402, "There is no drive"));
    if (!view) {
        if (error)
            *error = QString::fromStdString(view.error().text);
        return nullptr;
    }
    std::unique_ptr<TReadBackView> result(new TReadBackView);
    result->m_view = std::move(view.value());
    return result;
}

QString TReadBackView::SystemDevice(QChar letter)
{
    const char l = LetterOf(letter);
    const auto device = l ? DeviceFactory::driveByLetter(l) : nullptr;
    return device ? QString::fromStdString(device->systemDevice()) : QString();
}

QString TReadBackView::MountPoint(const QString &systemDevice)
{
    return systemDevice.isEmpty() ? QString()
                                  : QString::fromStdString(mountinfo::mountPointOf(systemDevice.toStdString()));
}

std::optional<QList<TReadBackView::Entry>> TReadBackView::List(const QString &path) const
{
    auto list = m_view->list(path.toStdString());
    if (!list)
        return std::nullopt;
    QList<Entry> result;
    result.reserve(qsizetype(list->size()));
    for (const FsNode *node : *list)
        result.push_back({QString::fromStdString(node->name), node->isDir, node});
    return result;
}

std::unique_ptr<TReadBackView::File> TReadBackView::OpenFile(const QString &path, const Entry *entry) const
{
    auto stream = entry && entry->node ? m_view->openFile(*static_cast<const FsNode *>(entry->node))
                                       : m_view->openFile(path.toStdString());
    if (!stream || !(*stream)->open())
        return nullptr;
    return std::make_unique<ViewFile>(std::move(*stream));
}
