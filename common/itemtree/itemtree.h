#pragma once
// The compilation's tree in memory: elements nested in elements, each with
// a name and its text attributes in order, which is all a file list holds.
// A compilation may hold millions of files, so an element takes a small
// fixed record and one packed block for its attributes, whose names are
// numbers into a table shared by the whole tree; a general XML tree spends
// four to five times as much on the same element.
//
// Every node below the document is an element: text and comments have no
// place in a file list and are not kept.
//
// The handles read like the nodes of an XML library: cheap to copy, null
// when nothing was found, and valid until their element is removed or the
// tree is dropped. A value read from an attribute stays valid until that
// element's attributes change. Plain C++; every call that changes the tree
// belongs to one thread.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct ItemRecord;
class ItemTree;

enum class ItemKind { Null, Document, Element };

// One attribute of a new element.
struct ItemText
{
    const char *name;
    const char *value;
};

class ItemAttribute
{
public:
    ItemAttribute() = default;

    explicit operator bool() const { return m_node != nullptr; }
    bool operator==(const ItemAttribute &other) const = default;

    const char *name() const;
    // "" for a null attribute, as for an empty one.
    const char *value() const;
    const char *as_string(const char *fallback = "") const;
    bool set_value(const char *text);
    ItemAttribute next_attribute() const;

private:
    friend class ItemNode;
    friend class ItemTree;
    ItemAttribute(ItemRecord *node, std::uint32_t index) : m_node(node), m_index(index) {}

    ItemRecord *m_node = nullptr;
    std::uint32_t m_index = 0;
};

class ItemNode
{
public:
    ItemNode() = default;
    explicit ItemNode(ItemRecord *record) : m_record(record) {}

    explicit operator bool() const { return m_record != nullptr; }
    bool operator==(const ItemNode &other) const = default;

    ItemKind type() const;
    // The element's name; "" for the document and a null node.
    const char *name() const;

    ItemNode parent() const;
    ItemNode first_child() const;
    ItemNode last_child() const;
    ItemNode next_sibling() const;

    // The first attribute called `name`; null when there is none.
    ItemAttribute attribute(const char *name) const;
    ItemAttribute first_attribute() const;
    ItemAttribute append_attribute(const char *name);
    ItemAttribute prepend_attribute(const char *name);

    // A new last child element; null on a null node or when the tree cannot
    // take another name.
    ItemNode append_child(const char *name);
    // The same with its attributes, in this order.
    ItemNode append_child(const char *name, const ItemText *attributes, std::size_t count);
    // Drops `child` and everything below it.
    bool remove_child(ItemNode child);
    // Makes `moved` this node's last child; null when `moved` holds this node.
    ItemNode append_move(ItemNode moved);

    // The record behind the handle, stable for the element's life: a key for
    // caches and a value an item view can carry (see fromObject).
    ItemRecord *internal_object() const { return m_record; }

    class Iterator
    {
    public:
        explicit Iterator(ItemRecord *at) : m_at(at) {}
        ItemNode operator*() const { return ItemNode(m_at); }
        Iterator &operator++();
        bool operator!=(const Iterator &other) const { return m_at != other.m_at; }

    private:
        ItemRecord *m_at;
    };
    struct Children
    {
        Iterator first;
        Iterator last;
        Iterator begin() const { return first; }
        Iterator end() const { return last; }
    };
    Children children() const;

private:
    ItemAttribute insertAttribute(const char *name, bool first);

    ItemRecord *m_record = nullptr;
};

class ItemTree
{
public:
    ItemTree();
    ~ItemTree();
    ItemTree(const ItemTree &) = delete;
    ItemTree &operator=(const ItemTree &) = delete;

    // Drops every element; the document node stays, without children.
    void reset();
    void swap(ItemTree &other);

    ItemNode document() const;
    // The first element below the document; null when there is none.
    ItemNode document_element() const;

    // The tree's text form: elements with their attributes, no declaration,
    // no indentation, characters escaped as XML requires in attribute
    // values. `replace` may give another value for an attribute as it is
    // written (nullptr keeps the stored one); the tree is not changed.
    using Replacement = std::function<const char *(ItemNode element, ItemAttribute attribute)>;
    void write(std::string &out, const Replacement &replace = {}) const;

    // Element and attribute names a tree can tell apart; a list naming more
    // distinct ones than this is no file list.
    static constexpr std::uint32_t MaxNames = 32767;

private:
    friend class ItemNode;
    friend class ItemAttribute;

    ItemRecord *allocate();
    void release(ItemRecord *record);
    void releaseChunks();
    // The number of a name, given a new one the first time; MaxNames when
    // the table is full.
    std::uint32_t intern(std::string_view name);
    // The number of a name this tree knows, or MaxNames.
    std::uint32_t lookup(std::string_view name) const;
    const char *nameOf(std::uint32_t id) const;
    static ItemTree &owner(const ItemRecord *record);

    std::vector<void *> m_chunks;
    std::size_t m_usedInLastChunk = 0;
    ItemRecord *m_free = nullptr;
    ItemRecord *m_document = nullptr;
    std::deque<std::string> m_names;
    std::unordered_map<std::string_view, std::uint32_t> m_ids;
};
