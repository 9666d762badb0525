#pragma once
// The compilation: one XML document with the root element `compilation`
// (attribute `name`, the disc name) holding nested `dir` and `file`
// elements. Saved unchanged it is the file list (*.cvfl): UTF-8, no
// declaration, no indentation, every attribute present in a fixed order.
//
// Nodes are handles into this document's item tree; they stay valid until
// the element is removed or the document is reset or loaded. All calls belong
// to the user-interface thread.
//
// Folder sizes are cached per `dir` element so that showing a folder does
// not walk everything below it each time. Every change of the tree must go
// through the members below or be followed by touch().
#include <QHash>
#include <QString>

#include "common/itemtree/itemtree.h"

struct SubtreeCounts
{
    qint64 size = 0;    // bytes of the items that count (see countImportedSize)
    qint64 folders = 0; // `dir` elements below the node
    qint64 files = 0;   // every other element below the node
};

struct NewItem
{
    QString name;
    QString date;
    bool hidden = false;
    qint64 size = 0;    // files only
    QString source;     // files only
};

// The same in UTF-8, for scans that read names as bytes.
struct NewItemUtf8
{
    const char *name = "";
    const char *date = "";
    bool hidden = false;
    qint64 size = 0;
    const char *source = "";
};

class CompilationDocument
{
public:
    static constexpr const char *DefaultDiscName = "MyISO";

    CompilationDocument();

    // Drops the whole tree and starts a new one holding only the root with
    // the name "MyISO".
    void reset();

    ItemNode root() const { return m_doc.document_element(); }
    QString discName() const;
    void setDiscName(const QString &name);

    // Reads a file list. On success the document is replaced and true is
    // returned; otherwise the document is left exactly as it was and `error`
    // says why (a missing or unreadable file, text that is not XML, a root
    // other than `compilation`, folders nested deeper or sizes larger than
    // any disc can hold).
    bool loadFile(const QString &path, QString *error);
    bool loadBytes(const QByteArray &bytes, QString *error);

    // The file form of the document. `sourceOverrides` maps a stored
    // `source` value to the one written instead (the original path behind a
    // temporary link); the document itself is not changed.
    QByteArray toBytes(const QHash<QString, QString> &sourceOverrides = {}) const;
    // Writes the file form atomically: on failure the old file stays and
    // `error` holds the system's message.
    bool saveFile(const QString &path, QString *error, const QHash<QString, QString> &sourceOverrides = {}) const;

    // Element kinds: `dir` is a folder, every other element below the root a
    // file.
    static bool isFolder(ItemNode node);
    static QString attribute(ItemNode node, const char *name);
    static qint64 sizeOf(ItemNode node);
    static bool isImported(ItemNode node);

    // The first child of `parent` whose `name` is exactly `name`; null when
    // none. Names that differ only in case are two items, as in the host's
    // folders, and both are written to the disc.
    static ItemNode getNode(const QString &name, ItemNode parent);
    // "\A\B" for folder B in folder A; empty for the root.
    static QString nodePath(ItemNode node);
    // The `dir` element below `from` whose node path equals `path` exactly
    // (case-sensitive), searched depth first in document order; null when
    // none.
    static ItemNode findFolder(ItemNode from, const QString &path);

    // Whether items imported from an earlier session (parameter "m") add
    // their bytes to sizes. The data disc program leaves them out; programs
    // that never import count every item.
    void setCountImportedSize(bool count);
    bool countImportedSize() const { return m_countImported; }

    // The counts of everything below `node` (not the node itself).
    SubtreeCounts countSubtree(ItemNode node) const;

    // Tree changes. New elements carry every attribute in the file order,
    // with `parameter` empty and `priority` "0".
    ItemNode appendFolder(ItemNode parent, const NewItem &item);
    ItemNode appendFile(ItemNode parent, const NewItem &item);
    ItemNode appendFolder(ItemNode parent, const NewItemUtf8 &item);
    ItemNode appendFile(ItemNode parent, const NewItemUtf8 &item);
    void remove(ItemNode node);
    // Moves `node` to the end of `target`'s children.
    bool move(ItemNode node, ItemNode target);
    void rename(ItemNode node, const QString &name);
    // For changes made to the tree by other means.
    void touch();

private:
    struct SizeAndOrigin
    {
        qint64 size;
        bool imported;
    };
    // sizeOf and isImported of one element together.
    static SizeAndOrigin sizeAndOrigin(ItemNode node);

    const SubtreeCounts &cachedCounts(ItemNode folder) const;
    // The counts of the children and, through the cache, of their subtrees.
    SubtreeCounts sumChildren(ItemNode node) const;
    static void addFolder(SubtreeCounts &to, const SubtreeCounts &below);
    void forgetFrom(ItemNode node);
    ItemNode appendItem(ItemNode parent, const NewItemUtf8 &item, bool file);

    ItemTree m_doc;
    bool m_countImported = false;
    mutable QHash<const void *, SubtreeCounts> m_cache;
};
