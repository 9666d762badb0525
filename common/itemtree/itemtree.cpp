/*
 * Holds an XML-like tree in fixed-size records carved from large aligned chunks, with each
 * element's attributes packed into one allocated block. ItemNode and ItemAttribute are handles on
 * records. Through the chunk header they reach the ItemTree that owns the records, its name table
 * and its free list. Children form a singly linked list plus a cyclic previous pointer, so
 * appending, finding the last child and unlinking take constant time. write() turns the tree into
 * text without recursion, escaping each value and letting a callback replace it.
 */
#include "common/itemtree/itemtree.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>

// An element's attributes live in one block: a 32-bit count, then per
// attribute its name's number (16 bits, unaligned) and its value ending in
// a zero byte. Values are read where they lie, so changing one attribute
// moves the block only when its length changes.
struct ItemRecord
{
    // Null for the document record and for records that are free.
    ItemRecord *parent = nullptr;
    ItemRecord *firstChild = nullptr;
    // The previous sibling; the first child's is the last child, so that
    // appending finds the end at once.
    ItemRecord *prevCyclic = nullptr;
    // For a free record, the next record on the tree's free list.
    ItemRecord *next = nullptr;
    // Owned by the record only while its kind is Element; release() and releaseChunks() free it
    // only then.
    char *attributes = nullptr;
    // A number from KnownNames or from the tree's own table.
    std::uint32_t name = 0;
    ItemKind kind = ItemKind::Null;
};

namespace {

// Records come in chunks aligned to their size, each starting with its
// tree, so that any record finds its tree at once however deep it lies.
constexpr std::size_t ChunkBytes = std::size_t(1) << 18;
struct ChunkHead
{
    ItemTree *tree;
};
// Space before the first record for the ChunkHead.
constexpr std::size_t HeadBytes = 64;
static_assert(sizeof(ChunkHead) <= HeadBytes && alignof(ItemRecord) <= HeadBytes);
constexpr std::size_t ChunkRecords = (ChunkBytes - HeadBytes) / sizeof(ItemRecord);

ChunkHead *headOf(const ItemRecord *record)
{
    // Clearing the low 18 bits finds the chunk start, because every chunk is allocated at a
    // multiple of ChunkBytes and every record lies inside its chunk.
    return reinterpret_cast<ChunkHead *>(reinterpret_cast<std::uintptr_t>(record) & ~std::uintptr_t(ChunkBytes - 1));
}

ItemRecord *recordsOf(void *chunk)
{
    return reinterpret_cast<ItemRecord *>(static_cast<char *>(chunk) + HeadBytes);
}

// Names every compilation uses have fixed numbers, so that reading them
// needs no table; other names are numbered by their tree from here on.
constexpr const char *KnownNames[] = {"compilation", "dir",      "file", "name",   "date",
                                      "parameter",   "priority", "hidden", "size", "source"};
constexpr std::uint32_t KnownCount = sizeof KnownNames / sizeof KnownNames[0];

std::uint32_t knownName(std::string_view name)
{
    for (std::uint32_t i = 0; i < KnownCount; ++i) {
        if (name == KnownNames[i])
            return i;
    }
    // MaxNames here means "not one of the fixed names".
    return ItemTree::MaxNames;
}

std::uint32_t countOf(const char *block)
{
    std::uint32_t count = 0;
    // A null block means no attributes, so the count is 0.
    if (block)
        std::memcpy(&count, block, sizeof count);
    return count;
}

// An entry whose value is the end of another attribute's value (a file's
// name at the end of its source path) holds only that attribute's index and
// its own length: [id | SharedBit][index: 8 bits][length: 16 bits].
constexpr std::uint16_t SharedBit = 0x8000;
// 2 bytes of id, 1 byte of index and 2 bytes of length: 5 bytes.
constexpr std::size_t SharedEntryBytes = sizeof(std::uint16_t) + 1 + sizeof(std::uint16_t);
// Shorter values cost less inline than the reference would.
constexpr std::size_t MinSharedLength = SharedEntryBytes;

std::uint16_t rawIdAt(const char *entry)
{
    std::uint16_t id;
    std::memcpy(&id, entry, sizeof id);
    return id;
}

std::uint16_t idAt(const char *entry)
{
    return rawIdAt(entry) & ~SharedBit;
}

bool isShared(const char *entry)
{
    return (rawIdAt(entry) & SharedBit) != 0;
}

// The value of an entry held in place.
const char *inlineValue(const char *entry)
{
    return entry + sizeof(std::uint16_t);
}

const char *nextEntry(const char *entry)
{
    // A shared entry has a fixed size; an inline entry ends after its zero byte.
    if (isShared(entry))
        return entry + SharedEntryBytes;
    const char *value = inlineValue(entry);
    return value + std::strlen(value) + 1;
}

// The entry of attribute `index`, or nullptr past the last.
char *entryOf(char *block, std::uint32_t index)
{
    // Walks from the first entry, so finding index k visits k entries.
    if (!block || index >= countOf(block))
        return nullptr;
    const char *at = block + sizeof(std::uint32_t);
    for (std::uint32_t i = 0; i < index; ++i)
        at = nextEntry(at);
    return const_cast<char *>(at);
}

const char *valueIn(char *block, const char *entry)
{
    if (!isShared(entry))
        return inlineValue(entry);
    const std::uint8_t index = static_cast<std::uint8_t>(entry[sizeof(std::uint16_t)]);
    std::uint16_t length;
    std::memcpy(&length, entry + sizeof(std::uint16_t) + 1, sizeof length);
    const char *whole = inlineValue(entryOf(block, index));
    // The target is always held inline, so this points into its text. For example, a target
    // "C:/m/a.mp3" with a shared length of 5 gives "a.mp3", ending at the target's own zero byte.
    return whole + std::strlen(whole) - length;
}

bool hasShared(char *block)
{
    const std::uint32_t count = countOf(block);
    // A null block gives a count of 0, so the loop never touches `at`.
    const char *at = block ? block + sizeof(std::uint32_t) : nullptr;
    for (std::uint32_t i = 0; i < count; ++i, at = nextEntry(at)) {
        if (isShared(at))
            return true;
    }
    return false;
}

std::size_t blockSize(const char *block)
{
    // A missing block counts as just the 4-byte count; insertAttribute relies on this when adding
    // a first attribute.
    if (!block)
        return sizeof(std::uint32_t);
    const std::uint32_t count = countOf(block);
    const char *at = block + sizeof(std::uint32_t);
    for (std::uint32_t i = 0; i < count; ++i)
        at = nextEntry(at);
    return std::size_t(at - block);
}

// Whether `text` starts inside `block`.
bool lies(const char *text, const char *block)
{
    // std::less orders any two pointers, even ones into different allocations, where a plain
    // comparison would not be defined.
    return block && !std::less<const char *>()(text, block) && std::less<const char *>()(text, block + blockSize(block));
}

char *newBlock(std::size_t size)
{
    char *block = static_cast<char *>(std::malloc(size));
    // Throwing here means callers never go on with a null block.
    if (!block)
        throw std::bad_alloc();
    return block;
}

char *putEntry(char *at, std::uint16_t id, const char *value, std::size_t length)
{
    std::memcpy(at, &id, sizeof id);
    at += sizeof id;
    std::memcpy(at, value, length);
    at[length] = '\0';
    return at + length + 1;
}

const char *valueOf(const ItemText &text)
{
    return text.value ? text.value : "";
}

// A block of `count` attributes, `idOf` giving the number of a name, each
// of the first few values shared with the end of a longer one where it is
// that end; nullptr for none.
template <typename IdOf>
char *buildBlock(const ItemText *attributes, std::size_t count, IdOf idOf)
{
    // Two passes: the first picks share targets and sizes the block, the second writes it.
    if (count == 0)
        return nullptr;
    // A file's few attributes are all looked at; a list with many more on
    // one element holds the rest in place rather than compare them all.
    constexpr std::size_t Sharing = 16;
    // Only the first 16 values are compared, which also keeps every target index within the one
    // byte stored for it.
    const std::size_t looked = std::min(count, Sharing);
    std::size_t lengths[Sharing];
    int targets[Sharing];
    for (std::size_t j = 0; j < looked; ++j)
        lengths[j] = std::strlen(valueOf(attributes[j]));
    std::size_t size = sizeof(std::uint32_t);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t length = i < Sharing ? lengths[i] : std::strlen(valueOf(attributes[i]));
        int target = -1;
        // The length must fit the 16 bits stored for it.
        if (i < Sharing && length >= MinSharedLength && length <= 0xFFFF) {
            // The longest value this one ends is never itself the end of
            // another, so it is held in place.
            std::size_t longest = length;
            // For example, with name "a.mp3" and source "C:/x/a.mp3", the name (length 5) finds
            // the source (length 10) ending with it. Its entry takes 5 bytes instead of 8. The
            // strict "greater" means a value never points at itself or at an equal copy.
            for (std::size_t j = 0; j < looked; ++j) {
                if (lengths[j] > longest &&
                    std::memcmp(valueOf(attributes[j]) + lengths[j] - length, valueOf(attributes[i]), length) == 0) {
                    target = int(j);
                    longest = lengths[j];
                }
            }
        }
        if (i < Sharing)
            targets[i] = target;
        size += target >= 0 ? SharedEntryBytes : sizeof(std::uint16_t) + length + 1;
    }
    char *block = newBlock(size);
    const std::uint32_t stored = std::uint32_t(count);
    std::memcpy(block, &stored, sizeof stored);
    char *at = block + sizeof stored;
    for (std::size_t i = 0; i < count; ++i) {
        // In append_child every name was interned beforehand, so the lookup used as idOf finds it.
        const std::uint16_t id = idOf(attributes[i].name);
        const char *value = valueOf(attributes[i]);
        const std::size_t length = std::strlen(value);
        if (i >= Sharing || targets[i] < 0) {
            at = putEntry(at, id, value, length);
            continue;
        }
        // The entry is the id with SharedBit set, then the target index byte, then the 16-bit
        // length.
        const std::uint16_t shared = id | SharedBit;
        const std::uint16_t stored16 = std::uint16_t(length);
        std::memcpy(at, &shared, sizeof shared);
        at[sizeof shared] = char(std::uint8_t(targets[i]));
        std::memcpy(at + sizeof shared + 1, &stored16, sizeof stored16);
        at += SharedEntryBytes;
    }
    return block;
}

// The same attributes with every value held in place, before one changes.
void holdInPlace(ItemRecord *record)
{
    char *block = record->attributes;
    // The early return covers elements with nothing shared, where the block can be edited as it
    // is.
    if (!block || !hasShared(block))
        return;
    const std::uint32_t count = countOf(block);
    std::size_t size = sizeof(std::uint32_t);
    const char *at = block + sizeof(std::uint32_t);
    for (std::uint32_t i = 0; i < count; ++i, at = nextEntry(at))
        size += sizeof(std::uint16_t) + std::strlen(valueIn(block, at)) + 1;
    char *fresh = newBlock(size);
    std::memcpy(fresh, &count, sizeof count);
    char *to = fresh + sizeof count;
    at = block + sizeof(std::uint32_t);
    for (std::uint32_t i = 0; i < count; ++i, at = nextEntry(at)) {
        // Each value is resolved from the old block before that block is freed.
        const char *value = valueIn(block, at);
        to = putEntry(to, idAt(at), value, std::strlen(value));
    }
    // If newBlock threw above, the old block is still in place and the record is unchanged.
    std::free(block);
    record->attributes = fresh;
}

void link(ItemRecord *parent, ItemRecord *child)
{
    child->parent = parent;
    child->next = nullptr;
    if (ItemRecord *first = parent->firstChild) {
        // The first child's prevCyclic is the last child, so the new child goes in after it
        // without a walk.
        ItemRecord *last = first->prevCyclic;
        last->next = child;
        child->prevCyclic = last;
        first->prevCyclic = child;
    } else {
        parent->firstChild = child;
        child->prevCyclic = child;
    }
}

void unlink(ItemRecord *child)
{
    ItemRecord *parent = child->parent;
    ItemRecord *next = child->next;
    ItemRecord *prev = child->prevCyclic;
    // If the child was last, the first child's back pointer must now name the new last one.
    if (next)
        next->prevCyclic = prev;
    else
        parent->firstChild->prevCyclic = prev;
    // For example, unlinking A from A, B, C sets B's prevCyclic to C and makes B the first child.
    if (parent->firstChild == child)
        parent->firstChild = next;
    else
        prev->next = next;
    child->parent = child->next = child->prevCyclic = nullptr;
}

// Escaped as saved lists always were: the characters that would end or
// confuse a value, and control characters as two-digit references.
void escapeInto(std::string &out, const char *value)
{
    const char *run = value;
    // Plain bytes are copied in runs with one append each; bytes of 128 and above pass through
    // unchanged.
    for (const char *c = value;; ++c) {
        const unsigned char u = static_cast<unsigned char>(*c);
        if (u >= 32 && u != '&' && u != '<' && u != '"')
            continue;
        out.append(run, std::size_t(c - run));
        run = c + 1;
        switch (u) {
        // The terminating zero ends the value after its last run has been copied.
        case '\0': return;
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '"': out += "&quot;"; break;
        default: {
            // A control character becomes two decimal digits: a tab (9) is written "&#09;".
            const char reference[] = {'&', '#', char('0' + u / 10), char('0' + u % 10), ';'};
            out.append(reference, sizeof reference);
        }
        }
    }
}

} // namespace

// Attributes.

const char *ItemAttribute::name() const
{
    // An empty handle or an index past the end gives an empty name.
    const char *entry = entryOf(m_node ? m_node->attributes : nullptr, m_index);
    if (!entry)
        return "";
    const std::uint16_t id = idAt(entry);
    return id < KnownCount ? KnownNames[id] : ItemTree::owner(m_node).nameOf(id);
}

const char *ItemAttribute::value() const
{
    const char *entry = entryOf(m_node ? m_node->attributes : nullptr, m_index);
    return entry ? valueIn(m_node->attributes, entry) : "";
}

const char *ItemAttribute::as_string(const char *fallback) const
{
    // The fallback is used only for an empty handle; a stale index gives "".
    return m_node ? value() : fallback;
}

bool ItemAttribute::set_value(const char *text)
{
    if (!m_node || !entryOf(m_node->attributes, m_index))
        return false;
    if (!text)
        text = "";
    // A value read from this element lies in the block the change below
    // replaces and frees: it is taken out of it first.
    std::string held;
    if (lies(text, m_node->attributes)) {
        held = text;
        text = held.c_str();
    }
    // After this call the value lies inline and can be edited, but the block may be new, so the
    // entry is found again.
    holdInPlace(m_node);
    char *entry = entryOf(m_node->attributes, m_index);
    if (!entry)
        return false;
    char *old = const_cast<char *>(inlineValue(entry));
    const std::size_t oldLength = std::strlen(old);
    const std::size_t length = std::strlen(text);
    // A value of the same length is overwritten in place and the block is kept.
    if (length == oldLength) {
        std::memcpy(old, text, length);
        return true;
    }
    char *block = m_node->attributes;
    const std::size_t size = blockSize(block);
    const std::size_t before = std::size_t(old - block);
    // `after` runs from the old zero byte to the end of the block, so the terminator and later
    // entries are carried over.
    const std::size_t after = size - before - oldLength;
    char *fresh = newBlock(size - oldLength + length);
    std::memcpy(fresh, block, before);
    std::memcpy(fresh + before, text, length);
    std::memcpy(fresh + before + length, old + oldLength, after);
    std::free(block);
    m_node->attributes = fresh;
    return true;
}

ItemAttribute ItemAttribute::next_attribute() const
{
    // Past the last attribute the result is an empty handle.
    if (!m_node || m_index + 1 >= countOf(m_node->attributes))
        return {};
    return {m_node, m_index + 1};
}

// Nodes.

ItemNode::Iterator &ItemNode::Iterator::operator++()
{
    m_at = m_at->next;
    return *this;
}

ItemKind ItemNode::type() const
{
    return m_record ? m_record->kind : ItemKind::Null;
}

const char *ItemNode::name() const
{
    if (!m_record || m_record->kind != ItemKind::Element)
        return "";
    // The common names need no walk up to the tree's table.
    if (m_record->name < KnownCount)
        return KnownNames[m_record->name];
    return ItemTree::owner(m_record).nameOf(m_record->name);
}

ItemNode ItemNode::parent() const
{
    return ItemNode(m_record ? m_record->parent : nullptr);
}

ItemNode ItemNode::first_child() const
{
    return ItemNode(m_record ? m_record->firstChild : nullptr);
}

ItemNode ItemNode::last_child() const
{
    // The last child comes from the cyclic back pointer, with no walk.
    return ItemNode(m_record && m_record->firstChild ? m_record->firstChild->prevCyclic : nullptr);
}

ItemNode ItemNode::next_sibling() const
{
    return ItemNode(m_record ? m_record->next : nullptr);
}

ItemNode::Children ItemNode::children() const
{
    return {Iterator(m_record ? m_record->firstChild : nullptr), Iterator(nullptr)};
}

ItemAttribute ItemNode::attribute(const char *name) const
{
    if (!m_record || m_record->kind != ItemKind::Element || !m_record->attributes)
        return {};
    // lookup rather than intern: asking for a name never seen fails without adding it to the
    // table.
    std::uint32_t id = knownName(name);
    if (id == ItemTree::MaxNames) {
        id = ItemTree::owner(m_record).lookup(name);
        if (id == ItemTree::MaxNames)
            return {};
    }
    const std::uint32_t count = countOf(m_record->attributes);
    const char *at = m_record->attributes + sizeof(std::uint32_t);
    for (std::uint32_t i = 0; i < count; ++i, at = nextEntry(at)) {
        // The first attribute with that name's number wins.
        if (idAt(at) == id)
            return {m_record, i};
    }
    return {};
}

ItemAttribute ItemNode::first_attribute() const
{
    if (!m_record || countOf(m_record->attributes) == 0)
        return {};
    return {m_record, 0};
}

ItemAttribute ItemNode::append_attribute(const char *name)
{
    return insertAttribute(name, false);
}

ItemAttribute ItemNode::prepend_attribute(const char *name)
{
    return insertAttribute(name, true);
}

ItemAttribute ItemNode::insertAttribute(const char *name, bool first)
{
    if (!m_record || m_record->kind != ItemKind::Element)
        return {};
    // Interning may add the name to the tree's table even if the element ends up unchanged.
    const std::uint32_t id = ItemTree::owner(m_record).intern(name);
    if (id == ItemTree::MaxNames)
        return {};
    // The shared entries name others by index, which a new first one moves.
    holdInPlace(m_record);
    char *block = m_record->attributes;
    const std::size_t size = blockSize(block);
    const std::size_t entries = size - sizeof(std::uint32_t);
    const std::uint32_t count = countOf(block) + 1;
    // The new entry is an id, an empty value and its zero byte: 3 more bytes.
    char *fresh = newBlock(size + sizeof(std::uint16_t) + 1);
    std::memcpy(fresh, &count, sizeof count);
    char *at = fresh + sizeof count;
    if (!first && block) {
        std::memcpy(at, block + sizeof count, entries);
        at += entries;
    }
    at = putEntry(at, std::uint16_t(id), "", 0);
    if (first && block)
        std::memcpy(at, block + sizeof count, entries);
    std::free(block);
    m_record->attributes = fresh;
    // The new attribute is at index 0 when prepended and at the old count when appended.
    return {m_record, first ? 0 : count - 1};
}

ItemNode ItemNode::append_child(const char *name)
{
    return append_child(name, nullptr, 0);
}

ItemNode ItemNode::append_child(const char *name, const ItemText *attributes, std::size_t count)
{
    // Children can go under the document or under an element.
    if (!m_record || m_record->kind == ItemKind::Null)
        return {};
    ItemTree &tree = ItemTree::owner(m_record);
    const std::uint32_t nameId = tree.intern(name);
    // The count must fit the block's 32-bit counter.
    if (nameId == ItemTree::MaxNames || count > 0xFFFFFFFFu)
        return {};
    // All names are interned before the block is built, so no name misses in the lookup below.
    for (std::size_t i = 0; i < count; ++i) {
        if (tree.intern(attributes[i].name) == ItemTree::MaxNames)
            return {};
    }
    char *block = buildBlock(attributes, count, [&tree](const char *attribute) {
        return std::uint16_t(tree.lookup(attribute));
    });
    ItemRecord *child;
    try {
        child = tree.allocate();
    } catch (...) {
        // The block has no owner yet, so it is freed here before the exception continues.
        std::free(block);
        throw;
    }
    child->kind = ItemKind::Element;
    child->name = nameId;
    child->attributes = block;
    link(m_record, child);
    return ItemNode(child);
}

// Only a direct child can be removed; its whole subtree is released.
bool ItemNode::remove_child(ItemNode child)
{
    if (!m_record || !child.m_record || child.m_record->parent != m_record)
        return false;
    ItemTree &tree = ItemTree::owner(m_record);
    unlink(child.m_record);
    // Without recursion: a deep tree must not exhaust the stack.
    std::vector<ItemRecord *> pending{child.m_record};
    while (!pending.empty()) {
        ItemRecord *record = pending.back();
        pending.pop_back();
        for (ItemRecord *c = record->firstChild; c; c = c->next)
            pending.push_back(c);
        tree.release(record);
    }
    return true;
}

ItemNode ItemNode::append_move(ItemNode moved)
{
    // Only an element that has a parent can move; the ancestor walk stops a node from moving under
    // itself.
    if (!m_record || !moved.m_record || moved.m_record->kind != ItemKind::Element || !moved.m_record->parent)
        return {};
    for (ItemRecord *up = m_record; up; up = up->parent) {
        if (up == moved.m_record)
            return {};
    }
    // Records from another tree would keep that tree's chunk header, so moves between trees are
    // refused.
    if (&ItemTree::owner(m_record) != &ItemTree::owner(moved.m_record))
        return {};
    unlink(moved.m_record);
    link(m_record, moved.m_record);
    return moved;
}

// The tree.

ItemTree::ItemTree()
{
    // The document is always the first record allocated.
    m_document = allocate();
    m_document->kind = ItemKind::Document;
}

ItemTree::~ItemTree()
{
    releaseChunks();
}

void ItemTree::releaseChunks()
{
    // Records are freed with their chunks; only the attribute blocks of
    // elements are separate.
    for (std::size_t c = 0; c < m_chunks.size(); ++c) {
        // Only the last chunk is partly handed out. Freed records have kind Null, so their
        // attribute blocks are not freed a second time.
        const std::size_t used = c + 1 == m_chunks.size() ? m_usedInLastChunk : ChunkRecords;
        ItemRecord *records = recordsOf(m_chunks[c]);
        for (std::size_t i = 0; i < used; ++i) {
            if (records[i].kind == ItemKind::Element)
                std::free(records[i].attributes);
        }
        std::free(m_chunks[c]);
    }
    m_chunks.clear();
    m_usedInLastChunk = 0;
    m_free = nullptr;
}

void ItemTree::reset()
{
    releaseChunks();
    // The name table is emptied too, so numbers beyond the fixed names start again.
    m_names.clear();
    m_ids.clear();
    m_document = allocate();
    m_document->kind = ItemKind::Document;
}

void ItemTree::swap(ItemTree &other)
{
    std::swap(m_chunks, other.m_chunks);
    std::swap(m_usedInLastChunk, other.m_usedInLastChunk);
    std::swap(m_free, other.m_free);
    std::swap(m_document, other.m_document);
    std::swap(m_names, other.m_names);
    std::swap(m_ids, other.m_ids);
    // owner() reads the tree from each chunk header, so the headers must name the tree that now
    // holds them.
    for (void *chunk : m_chunks)
        static_cast<ChunkHead *>(chunk)->tree = this;
    for (void *chunk : other.m_chunks)
        static_cast<ChunkHead *>(chunk)->tree = &other;
}

ItemNode ItemTree::document() const
{
    return ItemNode(m_document);
}

ItemNode ItemTree::document_element() const
{
    // The first element child of the document, or an empty node when there is none.
    for (ItemRecord *child = m_document->firstChild; child; child = child->next) {
        if (child->kind == ItemKind::Element)
            return ItemNode(child);
    }
    return {};
}

ItemRecord *ItemTree::allocate()
{
    if (ItemRecord *record = m_free) {
        m_free = record->next;
        *record = ItemRecord{};
        return record;
    }
    if (m_chunks.empty() || m_usedInLastChunk == ChunkRecords) {
        // The reserve comes first, so that the push_back below cannot throw once the chunk has
        // been allocated.
        m_chunks.reserve(m_chunks.size() + 1);
        void *chunk = std::aligned_alloc(ChunkBytes, ChunkBytes);
        if (!chunk)
            throw std::bad_alloc();
        new (chunk) ChunkHead{this};
        ItemRecord *records = recordsOf(chunk);
        for (std::size_t i = 0; i < ChunkRecords; ++i)
            new (records + i) ItemRecord{};
        m_chunks.push_back(chunk);
        m_usedInLastChunk = 0;
    }
    return recordsOf(m_chunks.back()) + m_usedInLastChunk++;
}

void ItemTree::release(ItemRecord *record)
{
    if (record->kind == ItemKind::Element)
        std::free(record->attributes);
    *record = ItemRecord{};
    record->next = m_free;
    m_free = record;
}

std::uint32_t ItemTree::intern(std::string_view name)
{
    const std::uint32_t known = knownName(name);
    if (known != MaxNames)
        return known;
    const std::uint32_t found = lookup(name);
    if (found != MaxNames)
        return found;
    // Numbers must stay below MaxNames, which also marks "not found".
    if (KnownCount + m_names.size() >= MaxNames)
        return MaxNames;
    const std::string &stored = m_names.emplace_back(name);
    // Interned names are numbered after the fixed ones, starting at 10.
    const std::uint32_t id = KnownCount + std::uint32_t(m_names.size() - 1);
    m_ids.emplace(std::string_view(stored), id);
    return id;
}

std::uint32_t ItemTree::lookup(std::string_view name) const
{
    const std::uint32_t known = knownName(name);
    if (known != MaxNames)
        return known;
    const auto it = m_ids.find(name);
    return it == m_ids.end() ? MaxNames : it->second;
}

const char *ItemTree::nameOf(std::uint32_t id) const
{
    if (id < KnownCount)
        return KnownNames[id];
    const std::size_t index = id - KnownCount;
    return index < m_names.size() ? m_names[index].c_str() : "";
}

ItemTree &ItemTree::owner(const ItemRecord *record)
{
    return *headOf(record)->tree;
}

// Writes the tree in document order without recursion. A non-null answer from `replace` changes
// only the text written, never the stored value.
void ItemTree::write(std::string &out, const Replacement &replace) const
{
    const ItemRecord *node = m_document->firstChild;
    while (node) {
        const char *name = nameOf(node->name);
        out += '<';
        out += name;
        const std::uint32_t count = countOf(node->attributes);
        const char *at = node->attributes ? node->attributes + sizeof(std::uint32_t) : nullptr;
        for (std::uint32_t i = 0; i < count; ++i, at = nextEntry(at)) {
            const char *value = valueIn(node->attributes, at);
            if (replace) {
                if (const char *other = replace(ItemNode(const_cast<ItemRecord *>(node)),
                                                ItemAttribute(const_cast<ItemRecord *>(node), i)))
                    value = other;
            }
            out += ' ';
            out += nameOf(idAt(at));
            out += "=\"";
            escapeInto(out, value);
            out += '"';
        }
        // An element with children is opened, and its first child is written next.
        if (node->firstChild) {
            out += '>';
            node = node->firstChild;
            continue;
        }
        out += "/>";
        // Close every element this one ended, up to the next sibling.
        while (node && !node->next) {
            node = node->parent;
            if (node == m_document) {
                node = nullptr;
                break;
            }
            out += "</";
            out += nameOf(node->name);
            out += '>';
        }
        if (node)
            node = node->next;
    }
}
