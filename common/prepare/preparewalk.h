#pragma once
// The prepare work without its window: hands the compilation document to the
// engine's project (every folder, every file of this compilation, with the
// file system's names, the priority as user parameter, the hidden flag and
// the dates) and runs the engine's Prepare.
//
// Thread: runs on the prepare worker. It touches no widget: log lines and
// status texts go to the sinks, which the dialog hands to the user-interface
// thread in order. The cancel flag is set from the user-interface thread and
// read before every element. The document must not change meanwhile.
#include <QString>
#include <QSet>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/itemtree/itemtree.h"

#include "common/prepare/preparedates.h"

class TFoxBurnerSDK;
struct PrepareWalkItem;

// What a program with its own sources puts in place of an item's source: the
// media disc program hands the engine the converted video and its file name.
// Called on the prepare worker with the item's source and its name in the
// compilation (before any shortening).
struct SubstitutedFile
{
    QString sourcePath;
    QString fileName;
};
using SourceSubstitute =
    std::function<std::optional<SubstitutedFile>(const QString &source, const QString &itemName)>;

struct PrepareWalkSettings
{
    ItemNode root;       // the `compilation` element
    int maxChars = 127;        // int_MaxChars
    int expectedFiles = 0;     // the files of the compilation, as far as known
    PrepareDateSettings dates;
    SourceSubstitute substitute; // may be empty
};

class PrepareWalk
{
public:
    // More errors than this stop the walk at every level.
    static constexpr int MaxErrors = 100;

    using LogSink = std::function<void(const QString &line, quint32 color)>;

    // Construct on the user-interface thread: the texts are looked up here.
    PrepareWalk(TFoxBurnerSDK &sdk, PrepareWalkSettings settings, LogSink log,
                const std::atomic<bool> *cancel = nullptr);
    // Drops what the engine still expects: its probes read this walk's tree.
    ~PrepareWalk();
    PrepareWalk(const PrepareWalk &) = delete;
    PrepareWalk &operator=(const PrepareWalk &) = delete;

    // Lets the engine probe the files below Node ahead of the walk; AddNodes
    // (Node) does it itself when it was not done before.
    void ExpectFiles(ItemNode Node);
    // Walks Node (the root or a `dir` element) and everything below it.
    void AddNodes(ItemNode Node);
    // Runs the engine's Prepare, announced in the log unless `announce` is
    // false. Its refusal is left in the engine's LastError for the caller to
    // explain; only an exception it raises is logged and counted as an error.
    void RunPrepare(bool announce = true);
    // The text shown while Prepare runs ("Preparing compilation").
    const QString &preparingText() const { return m_preparing; }

    // "" for the root, else the parent's path + "\" + the element's name.
    static QString GetNodePath(ItemNode Node);

    int errors() const { return m_errors; }
    qint64 filesWalked() const { return m_filesWalked.load(); }
    bool canceled() const { return m_cancel && m_cancel->load(); }
    const PrepareDates &dates() const { return m_dates; }

private:
    // The children of Node, handed to the engine's folder `folder` (UTF-8).
    void addChildren(ItemNode Node, const std::string &folder);
    bool addFile(const PrepareWalkItem &item, const std::string &folder, std::string &name, QSet<QString> &used);
    void applyProperties(const PrepareWalkItem &item, const std::string &target, bool folder);
    void logError(const PrepareWalkItem &item, const QString &folder, const QString &name, bool folderItem);

    TFoxBurnerSDK &m_sdk;
    PrepareWalkSettings m_s;
    PrepareDates m_dates;
    LogSink m_log;
    const std::atomic<bool> *m_cancel;
    int m_errors = 0;
    bool m_expecting = false;
    std::atomic<qint64> m_filesWalked{0};
    QString m_cannotFile, m_cannotFolder, m_preparing;
};

// The timed line of the log: "[" + the time in the locale's long format + "] ".
QString TimedLine(const QString &text);
