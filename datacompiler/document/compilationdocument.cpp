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

#include <pugixml.hpp>

#include "engine/component/sdkfiles.h"

namespace {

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
QString checkLimits(ItemNode root)
{
    struct Level
    {
        ItemNode next;
        int depth;
    };
    qint64 total = 0;
    std::vector<Level> stack{{root.first_child(), 1}};
    while (!stack.empty()) {
        Level &top = stack.back();
        const ItemNode node = top.next;
        if (!node) {
            stack.pop_back();
            continue;
        }
        top.next = node.next_sibling();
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

// Copies the elements of a parsed list below `into`'s document, without
// recursion. False when the list names more distinct elements and
// attributes than a tree can number.
bool copyElements(const pugi::xml_document &from, ItemTree &into)
{
    struct Level
    {
        pugi::xml_node next;
        ItemNode parent;
    };
    std::vector<Level> stack{{from.first_child(), into.document()}};
    std::vector<ItemText> texts;
    while (!stack.empty()) {
        const pugi::xml_node node = stack.back().next;
        if (!node) {
            stack.pop_back();
            continue;
        }
        stack.back().next = node.next_sibling();
        // Only elements carry a list; text and comments have no place in one.
        if (node.type() != pugi::node_element)
            continue;
        texts.clear();
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
            texts.push_back({a.name(), a.value()});
        const ItemNode copy = stack.back().parent.append_child(node.name(), texts.data(), texts.size());
        if (!copy)
            return false;
        stack.push_back({node.first_child(), copy});
    }
    return true;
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
    const ItemText name{"name", DefaultDiscName};
    m_doc.document().append_child("compilation", &name, 1);
    m_cache.clear();
}

QString CompilationDocument::discName() const
{
    return attribute(root(), "name");
}

void CompilationDocument::setDiscName(const QString &name)
{
    ItemNode top = root();
    ItemAttribute attr = top.attribute("name");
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
    ItemTree next;
    QString problem;
    {
        pugi::xml_document parsed;
        const pugi::xml_parse_result result =
            parsed.load_buffer(bytes.constData(), std::size_t(bytes.size()), pugi::parse_default, pugi::encoding_auto);
        if (!result)
            problem = QStringLiteral("%1 (at byte %2)").arg(QString::fromUtf8(result.description())).arg(result.offset);
        else if (std::strcmp(parsed.document_element().name(), "compilation") != 0)
            problem = QStringLiteral("the file holds no compilation");
        else if (!copyElements(parsed, next))
            problem = QStringLiteral("the file names more than %1 different elements and attributes").arg(ItemTree::MaxNames);
    }
    if (problem.isEmpty())
        problem = checkLimits(next.document_element());
    if (!problem.isEmpty()) {
        if (error)
            *error = problem;
        return false;
    }
    m_doc.swap(next);
    m_cache.clear();
    return true;
}

QByteArray CompilationDocument::toBytes(const QHash<QString, QString> &sourceOverrides) const
{
    std::string text;
    if (sourceOverrides.isEmpty()) {
        m_doc.write(text);
    } else {
        // The overrides are few (one per temporary link); their UTF-8 forms
        // live until the text is written.
        QByteArray replacement;
        m_doc.write(text, [&](ItemNode element, ItemAttribute attribute) -> const char * {
            if (isFolder(element) || attribute != element.attribute("source"))
                return nullptr;
            const auto it = sourceOverrides.constFind(QString::fromUtf8(attribute.value()));
            if (it == sourceOverrides.constEnd())
                return nullptr;
            replacement = it->toUtf8();
            return replacement.constData();
        });
    }
    return QByteArray(text.data(), qsizetype(text.size()));
}

bool CompilationDocument::saveFile(const QString &path, QString *error,
                                   const QHash<QString, QString> &sourceOverrides) const
{
    const QByteArray bytes = toBytes(sourceOverrides);
    return Sdk::writeFileWhole(path, bytes, error);
}

bool CompilationDocument::isFolder(ItemNode node)
{
    return std::strcmp(node.name(), "dir") == 0;
}

QString CompilationDocument::attribute(ItemNode node, const char *name)
{
    return QString::fromUtf8(node.attribute(name).value());
}


CompilationDocument::SizeAndOrigin CompilationDocument::sizeAndOrigin(ItemNode node)
{
    // One pass over the attributes, each name compared by its length first:
    // a count walks every element of the compilation.
    const char *size = nullptr;
    const char *parameter = nullptr;
    for (ItemAttribute a = node.first_attribute(); a && !(size && parameter); a = a.next_attribute()) {
        const std::string_view key = a.name();
        if (key == "size" && !size)
            size = a.value();
        else if (key == "parameter" && !parameter)
            parameter = a.value();
    }
    return {size ? std::strtoll(size, nullptr, 10) : 0, parameter && parameter[0] != '\0'};
}

qint64 CompilationDocument::sizeOf(ItemNode node)
{
    return sizeAndOrigin(node).size;
}

bool CompilationDocument::isImported(ItemNode node)
{
    return sizeAndOrigin(node).imported;
}

ItemNode CompilationDocument::getNode(const QString &name, ItemNode parent)
{
    const QByteArray wanted = name.toUtf8();
    for (ItemNode child = parent.first_child(); child; child = child.next_sibling()) {
        if (wanted == child.attribute("name").value())
            return child;
    }
    return {};
}

QString CompilationDocument::nodePath(ItemNode node)
{
    QString path;
    for (; node && node.parent() && std::strcmp(node.name(), "compilation") != 0; node = node.parent())
        path.prepend(QLatin1Char('\\') + attribute(node, "name"));
    return path;
}

ItemNode CompilationDocument::findFolder(ItemNode from, const QString &path)
{
    // Walk the path one component at a time; only the exact (case-sensitive)
    // name of each folder leads on, which gives the same match as comparing
    // whole node paths in document order.
    if (!path.startsWith(QLatin1Char('\\')))
        return {};
    const QString base = nodePath(from);
    if (!path.startsWith(base) || (path.size() > base.size() && path.at(base.size()) != QLatin1Char('\\')))
        return {};
    std::vector<ItemNode> level{from};
    const QStringList parts = path.mid(base.size() + 1).split(QLatin1Char('\\'));
    for (int i = 0; i < parts.size(); ++i) {
        const QByteArray wanted = parts.at(i).toUtf8();
        std::vector<ItemNode> next;
        for (const ItemNode parent : level) {
            for (ItemNode child = parent.first_child(); child; child = child.next_sibling()) {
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

SubtreeCounts CompilationDocument::countSubtree(ItemNode node) const
{
    if (isFolder(node))
        return cachedCounts(node);
    return sumChildren(node);
}

SubtreeCounts CompilationDocument::sumChildren(ItemNode node) const
{
    // Depth first with a stack of its own, not by recursion: a deep tree must
    // not exhaust the thread's stack. Each folder finished on the way is
    // cached, so a later question about it is answered at once.
    struct Level
    {
        ItemNode folder;
        ItemNode next;
        SubtreeCounts counts;
    };
    std::vector<Level> stack{{node, node.first_child(), {}}};
    for (;;) {
        Level &top = stack.back();
        const ItemNode child = top.next;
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

const SubtreeCounts &CompilationDocument::cachedCounts(ItemNode folder) const
{
    const void *key = folder.internal_object();
    auto it = m_cache.constFind(key);
    if (it != m_cache.constEnd())
        return *it;
    return *m_cache.insert(key, sumChildren(folder));
}

void CompilationDocument::forgetFrom(ItemNode node)
{
    if (m_cache.isEmpty())
        return;
    for (; node; node = node.parent())
        m_cache.remove(node.internal_object());
}

ItemNode CompilationDocument::appendItem(ItemNode parent, const NewItemUtf8 &item, bool file)
{
    forgetFrom(parent);
    char digits[24];
    std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(file ? item.size : 0));
    // Every attribute in the file order.
    const ItemText attributes[] = {{"name", item.name},     {"date", item.date},
                                   {"parameter", ""},       {"priority", "0"},
                                   {"hidden", item.hidden ? "1" : "0"}, {"size", digits},
                                   {"source", item.source}};
    return parent.append_child(file ? "file" : "dir", attributes, file ? 7 : 6);
}

ItemNode CompilationDocument::appendFolder(ItemNode parent, const NewItem &item)
{
    return appendItem(parent, Utf8Item(item).item, false);
}

ItemNode CompilationDocument::appendFile(ItemNode parent, const NewItem &item)
{
    return appendItem(parent, Utf8Item(item).item, true);
}

ItemNode CompilationDocument::appendFolder(ItemNode parent, const NewItemUtf8 &item)
{
    return appendItem(parent, item, false);
}

ItemNode CompilationDocument::appendFile(ItemNode parent, const NewItemUtf8 &item)
{
    return appendItem(parent, item, true);
}

void CompilationDocument::remove(ItemNode node)
{
    // The removed folders' cache entries would outlive their elements, and a
    // new element may later get the same address.
    m_cache.clear();
    node.parent().remove_child(node);
}

bool CompilationDocument::move(ItemNode node, ItemNode target)
{
    m_cache.clear();
    return bool(target.append_move(node));
}

void CompilationDocument::rename(ItemNode node, const QString &name)
{
    node.attribute("name").set_value(name.toUtf8().constData());
}

void CompilationDocument::touch()
{
    m_cache.clear();
}
