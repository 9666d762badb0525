#include "datacompiler/document/compilationdocument.h"

#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/component/sdkfiles.h"

namespace {

constexpr unsigned OutputFlags = pugi::format_raw | pugi::format_no_declaration;

// What a list may hold. Far beyond any disc (a petabyte; folders deeper than
// a path of the system can reach), yet small enough that totals never
// overflow and nothing that walks the tree runs out of stack.
constexpr qint64 MaxListBytes = qint64(1) << 50;
constexpr int MaxFolderDepth = 1024;

qint64 addSizes(qint64 a, qint64 b)
{
    return b > 0 && a > std::numeric_limits<qint64>::max() - b ? std::numeric_limits<qint64>::max() : a + b;
}

// Why a parsed list cannot be taken, or an empty text.
QString checkLimits(pugi::xml_node root)
{
    struct Level
    {
        pugi::xml_node next;
        int depth;
    };
    qint64 total = 0;
    std::vector<Level> stack{{root.first_child(), 1}};
    while (!stack.empty()) {
        Level &top = stack.back();
        const pugi::xml_node node = top.next;
        if (!node) {
            stack.pop_back();
            continue;
        }
        top.next = node.next_sibling();
        if (node.type() != pugi::node_element)
            continue;
        const qint64 size = CompilationDocument::sizeOf(node);
        if (size < 0 || size > MaxListBytes - total)
            return QStringLiteral("the size of \"%1\" is more than any disc can hold")
                .arg(CompilationDocument::attribute(node, "name"));
        total += size;
        if (CompilationDocument::isFolder(node)) {
            if (top.depth >= MaxFolderDepth)
                return QStringLiteral("the folders are nested more than %1 deep").arg(MaxFolderDepth);
            stack.push_back({node.first_child(), top.depth + 1});
        }
    }
    return QString();
}

class ByteWriter : public pugi::xml_writer
{
public:
    void write(const void *data, std::size_t size) override
    {
        bytes.append(static_cast<const char *>(data), qsizetype(size));
    }
    QByteArray bytes;
};

void setAttributes(pugi::xml_node node, const NewItemUtf8 &item, bool withSource)
{
    node.append_attribute("name").set_value(item.name);
    node.append_attribute("date").set_value(item.date);
    node.append_attribute("parameter").set_value("");
    node.append_attribute("priority").set_value("0");
    node.append_attribute("hidden").set_value(item.hidden ? "1" : "0");
    if (withSource) {
        char digits[24];
        std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(item.size));
        node.append_attribute("size").set_value(digits);
        node.append_attribute("source").set_value(item.source);
    } else {
        node.append_attribute("size").set_value("0");
    }
}

// Keeps the UTF-8 texts a NewItemUtf8 points at alive.
struct Utf8Item
{
    explicit Utf8Item(const NewItem &from)
        : name(from.name.toUtf8()), date(from.date.toUtf8()), source(from.source.toUtf8()),
          item{name.constData(), date.constData(), from.hidden, from.size, source.constData()}
    {
    }
    QByteArray name, date, source;
    NewItemUtf8 item;
};

} // namespace

CompilationDocument::CompilationDocument()
{
    reset();
}

void CompilationDocument::reset()
{
    m_doc.reset();
    m_doc.append_child("compilation").append_attribute("name").set_value(DefaultDiscName);
    m_cache.clear();
}

QString CompilationDocument::discName() const
{
    return attribute(root(), "name");
}

void CompilationDocument::setDiscName(const QString &name)
{
    pugi::xml_node top = root();
    pugi::xml_attribute attr = top.attribute("name");
    if (!attr)
        attr = top.prepend_attribute("name");
    attr.set_value(name.toUtf8().constData());
}

bool CompilationDocument::loadFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return loadBytes(file.readAll(), error);
}

bool CompilationDocument::loadBytes(const QByteArray &bytes, QString *error)
{
    pugi::xml_document next;
    const pugi::xml_parse_result result =
        next.load_buffer(bytes.constData(), std::size_t(bytes.size()), pugi::parse_default, pugi::encoding_auto);
    QString problem;
    if (!result)
        problem = QStringLiteral("%1 (at byte %2)").arg(QString::fromUtf8(result.description())).arg(result.offset);
    else if (std::strcmp(next.document_element().name(), "compilation") != 0)
        problem = QStringLiteral("the file holds no compilation");
    else
        problem = checkLimits(next.document_element());
    if (!problem.isEmpty()) {
        if (error)
            *error = problem;
        return false;
    }
    m_doc = std::move(next);
    m_cache.clear();
    return true;
}

QByteArray CompilationDocument::toBytes(const QHash<QString, QString> &sourceOverrides) const
{
    // The overrides are few (one per temporary link), so they are swapped in
    // for the write and back out rather than copying the document.
    std::vector<std::pair<pugi::xml_attribute, std::string>> swapped;
    if (!sourceOverrides.isEmpty()) {
        std::vector<pugi::xml_node> stack{root()};
        while (!stack.empty()) {
            const pugi::xml_node node = stack.back();
            stack.pop_back();
            for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
                if (isFolder(child)) {
                    stack.push_back(child);
                    continue;
                }
                pugi::xml_attribute source = child.attribute("source");
                const auto it = sourceOverrides.constFind(QString::fromUtf8(source.value()));
                if (source && it != sourceOverrides.constEnd()) {
                    swapped.emplace_back(source, source.value());
                    source.set_value(it->toUtf8().constData());
                }
            }
        }
    }
    ByteWriter writer;
    m_doc.save(writer, "", OutputFlags, pugi::encoding_utf8);
    for (auto &entry : swapped)
        entry.first.set_value(entry.second.c_str());
    return writer.bytes;
}

bool CompilationDocument::saveFile(const QString &path, QString *error,
                                   const QHash<QString, QString> &sourceOverrides) const
{
    const QByteArray bytes = toBytes(sourceOverrides);
    return Sdk::writeFileWhole(path, bytes, error);
}

bool CompilationDocument::isFolder(pugi::xml_node node)
{
    return std::strcmp(node.name(), "dir") == 0;
}

QString CompilationDocument::attribute(pugi::xml_node node, const char *name)
{
    return QString::fromUtf8(node.attribute(name).value());
}


CompilationDocument::SizeAndOrigin CompilationDocument::sizeAndOrigin(pugi::xml_node node)
{
    // One pass over the attributes, each name compared by its length first:
    // a count walks every element of the compilation.
    const char *size = nullptr;
    const char *parameter = nullptr;
    for (pugi::xml_attribute a = node.first_attribute(); a && !(size && parameter); a = a.next_attribute()) {
        const std::string_view key = a.name();
        if (key == "size" && !size)
            size = a.value();
        else if (key == "parameter" && !parameter)
            parameter = a.value();
    }
    return {size ? std::strtoll(size, nullptr, 10) : 0, parameter && parameter[0] != '\0'};
}

qint64 CompilationDocument::sizeOf(pugi::xml_node node)
{
    return sizeAndOrigin(node).size;
}

bool CompilationDocument::isImported(pugi::xml_node node)
{
    return sizeAndOrigin(node).imported;
}

pugi::xml_node CompilationDocument::getNode(const QString &name, pugi::xml_node parent)
{
    const QByteArray wanted = name.toUtf8();
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element && wanted == child.attribute("name").value())
            return child;
    }
    return {};
}

QString CompilationDocument::nodePath(pugi::xml_node node)
{
    QString path;
    for (; node && node.parent() && std::strcmp(node.name(), "compilation") != 0; node = node.parent())
        path.prepend(QLatin1Char('\\') + attribute(node, "name"));
    return path;
}

pugi::xml_node CompilationDocument::findFolder(pugi::xml_node from, const QString &path)
{
    // Walk the path one component at a time; only the exact (case-sensitive)
    // name of each folder leads on, which gives the same match as comparing
    // whole node paths in document order.
    if (!path.startsWith(QLatin1Char('\\')))
        return {};
    const QString base = nodePath(from);
    if (!path.startsWith(base) || (path.size() > base.size() && path.at(base.size()) != QLatin1Char('\\')))
        return {};
    std::vector<pugi::xml_node> level{from};
    const QStringList parts = path.mid(base.size() + 1).split(QLatin1Char('\\'));
    for (int i = 0; i < parts.size(); ++i) {
        const QByteArray wanted = parts.at(i).toUtf8();
        std::vector<pugi::xml_node> next;
        for (const pugi::xml_node parent : level) {
            for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
                if (isFolder(child) && wanted == child.attribute("name").value())
                    next.push_back(child);
            }
        }
        if (next.empty())
            return {};
        level = std::move(next);
    }
    return level.front();
}

void CompilationDocument::setCountImportedSize(bool count)
{
    if (count != m_countImported)
        m_cache.clear();
    m_countImported = count;
}

SubtreeCounts CompilationDocument::countSubtree(pugi::xml_node node) const
{
    if (isFolder(node))
        return cachedCounts(node);
    return sumChildren(node);
}

SubtreeCounts CompilationDocument::sumChildren(pugi::xml_node node) const
{
    // Depth first with a stack of its own, not by recursion: a deep tree must
    // not exhaust the thread's stack. Each folder finished on the way is
    // cached, so a later question about it is answered at once.
    struct Level
    {
        pugi::xml_node folder;
        pugi::xml_node next;
        SubtreeCounts counts;
    };
    std::vector<Level> stack{{node, node.first_child(), {}}};
    for (;;) {
        Level &top = stack.back();
        const pugi::xml_node child = top.next;
        if (!child) {
            const SubtreeCounts done = top.counts;
            if (stack.size() == 1)
                return done;
            m_cache.insert(top.folder.internal_object(), done);
            stack.pop_back();
            addFolder(stack.back().counts, done);
            continue;
        }
        top.next = child.next_sibling();
        if (child.type() != pugi::node_element)
            continue;
        const SizeAndOrigin item = sizeAndOrigin(child);
        if (m_countImported || !item.imported)
            top.counts.size = addSizes(top.counts.size, std::max<qint64>(0, item.size));
        if (!isFolder(child)) {
            top.counts.files += 1;
            continue;
        }
        const auto cached = m_cache.constFind(child.internal_object());
        if (cached != m_cache.constEnd())
            addFolder(top.counts, *cached);
        else
            stack.push_back({child, child.first_child(), {}});
    }
}

void CompilationDocument::addFolder(SubtreeCounts &to, const SubtreeCounts &below)
{
    to.size = addSizes(to.size, below.size);
    to.folders += below.folders + 1;
    to.files += below.files;
}

const SubtreeCounts &CompilationDocument::cachedCounts(pugi::xml_node folder) const
{
    const void *key = folder.internal_object();
    auto it = m_cache.constFind(key);
    if (it != m_cache.constEnd())
        return *it;
    return *m_cache.insert(key, sumChildren(folder));
}

void CompilationDocument::forgetFrom(pugi::xml_node node)
{
    if (m_cache.isEmpty())
        return;
    for (; node; node = node.parent())
        m_cache.remove(node.internal_object());
}

pugi::xml_node CompilationDocument::appendItem(pugi::xml_node parent, const NewItemUtf8 &item, bool file)
{
    forgetFrom(parent);
    pugi::xml_node node = parent.append_child(file ? "file" : "dir");
    setAttributes(node, item, file);
    return node;
}

pugi::xml_node CompilationDocument::appendFolder(pugi::xml_node parent, const NewItem &item)
{
    return appendItem(parent, Utf8Item(item).item, false);
}

pugi::xml_node CompilationDocument::appendFile(pugi::xml_node parent, const NewItem &item)
{
    return appendItem(parent, Utf8Item(item).item, true);
}

pugi::xml_node CompilationDocument::appendFolder(pugi::xml_node parent, const NewItemUtf8 &item)
{
    return appendItem(parent, item, false);
}

pugi::xml_node CompilationDocument::appendFile(pugi::xml_node parent, const NewItemUtf8 &item)
{
    return appendItem(parent, item, true);
}

void CompilationDocument::remove(pugi::xml_node node)
{
    // The removed folders' cache entries would outlive their elements, and a
    // new element may later get the same address.
    m_cache.clear();
    node.parent().remove_child(node);
}

bool CompilationDocument::move(pugi::xml_node node, pugi::xml_node target)
{
    m_cache.clear();
    return bool(target.append_move(node));
}

void CompilationDocument::rename(pugi::xml_node node, const QString &name)
{
    node.attribute("name").set_value(name.toUtf8().constData());
}

void CompilationDocument::touch()
{
    m_cache.clear();
}
