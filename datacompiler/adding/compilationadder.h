#pragma once
// Turns paths on disk into elements of the compilation: every path goes into
// one target folder, an item of the same name is replaced only when the user
// agrees, folders are scanned to any depth, and the running totals follow
// each change. This is the work of the adding dialog without its window, so
// the dialog, tests and benchmarks drive the same code.
//
// Runs on the user-interface thread; `pump` is called before each dropped
// path, before each sub-folder and at least every 100 ms of a long folder,
// so a caller can keep its window alive and ask to cancel.
#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <utility>

#include "common/itemtree/itemtree.h"

#include "datacompiler/document/compilationdocument.h"
#include "common/itemdate/itemdate.h"
#include "engine/component/sdkfiles.h"

// The answers of the overwrite question, as the dialog keeps them.
namespace OverwriteAnswer {
constexpr int None = 0;
constexpr int Yes = 6;
constexpr int No = 7;
constexpr int NoToAll = 13;
constexpr int YesToAll = 14;
} // namespace OverwriteAnswer

struct CompilationTotalsRef
{
    std::int64_t &size;
    std::int64_t &folders;
    std::int64_t &files;
};

class CompilationAdder
{
public:
    struct Options
    {
        // Replacing an item imported from an earlier session queues its
        // removal (the data disc program); other programs import nothing.
        bool queueImported = true;
        // An empty folder of the same name is replaced without a question
        // (the ISO maker and the media disc program).
        bool replaceEmptyFolderSilently = false;
        // Where links for source paths of 260 characters or more are made.
        QString tempFolder;
    };

    struct Progress
    {
        QString name;     // item being added
        QString path;     // folder being scanned
        int addedFiles = 0;
        int linkWarnings = 0;
        // Paths left out because their name holds a backslash, which
        // separates folders on the disc: legal on Linux, never burnable.
        QStringList refusedPaths;
    };

    // Asked with the clashing name; returns one of OverwriteAnswer (any
    // other value acts as No to All).
    using Question = std::function<int(const QString &name)>;
    // A removal to repeat on the imported session: caption (the item's path
    // in the compilation), "df" or "dd", the item's name.
    using QueueEntry = std::function<void(const QString &caption, const QString &operation, const QString &name)>;
    // A link made in the temporary folder for `original`.
    using LinkMade = std::function<void(const QString &link, const QString &original)>;

    CompilationAdder(CompilationDocument &document, ItemNode target, CompilationTotalsRef totals,
                     Options options);

    void setQuestion(Question question) { m_question = std::move(question); }
    void setQueue(QueueEntry queue) { m_queue = std::move(queue); }
    void setLinkMade(LinkMade linkMade) { m_linkMade = std::move(linkMade); }
    void setPump(std::function<void()> pump) { m_pump = std::move(pump); }

    // Adds the paths in order; stops early when cancelled.
    void addPaths(const QStringList &paths);

    void cancel() { m_cancelled = true; }
    bool cancelled() const { return m_cancelled; }
    int yesNo() const { return m_yesNo; }
    const Progress &progress() const { return m_progress; }

    // "name.ext" -> "name-1.ext", "name-2.ext", ... until no entry of that
    // name exists; `fileName` itself when it is free.
    static QString makeUniqueFileName(const QString &fileName);
    // Source paths of this many characters or more get a link.
    static constexpr int LongPathLength = 260;

private:
    using DirId = std::pair<std::uint64_t, std::uint64_t>;

    void addOne(const QString &path);
    bool replaceExisting(ItemNode existing);
    // The listing comes from `ticket`, or is made here without one.
    void addFolder(const QByteArray &path, ItemNode element,
                   const Sdk::FolderLister::Ticket &ticket);
    QString sourceFor(const QString &path, const QString &fileName);
    void pumpNow();

    CompilationDocument &m_document;
    ItemNode m_target;
    CompilationTotalsRef m_totals;
    Options m_options;
    ItemDateFormat m_dates;
    Question m_question;
    QueueEntry m_queue;
    LinkMade m_linkMade;
    std::function<void()> m_pump;
    QElapsedTimer m_sincePump;
    std::set<DirId> m_openFolders; // the folders being scanned, to stop link loops
    std::unique_ptr<Sdk::FolderLister> m_lister; // made with the first folder
    qint64 m_lastDateSecs = 0;
    QByteArray m_lastDate;
    int m_yesNo = OverwriteAnswer::None;
    bool m_cancelled = false;
    Progress m_progress;
};
