#include "common/prepare/preparewalk.h"

#include <QLocale>
#include <QTime>

#include <algorithm>
#include <memory>
#include <exception>
#include <string>
#include <vector>

#include "common/lang/language.h"
#include "common/settings/colorvalue.h"
#include "common/settings/localeformat.h"
#include "common/prepare/preparenames.h"
#include "engine/component/tfoxburnersdk.h"

namespace {

// The engine's code for a destination folder it does not know.
constexpr int DestinationNotFound = 9;

QString attr(ItemNode node, const char *name)
{
    return QString::fromUtf8(node.attribute(name).value());
}

} // namespace

// The attributes the walk reads, taken in one pass over the element's (the
// first of each name, as a lookup by name would find it).
struct PrepareWalkItem
{
    explicit PrepareWalkItem(ItemNode node)
    {
        for (ItemAttribute a = node.first_attribute(); a; a = a.next_attribute()) {
            const std::string_view key = a.name();
            const char **slot = key == "name"        ? &name
                                : key == "parameter" ? &parameter
                                : key == "source"    ? &source
                                : key == "priority"  ? &priority
                                : key == "hidden"    ? &hidden
                                : key == "date"      ? &date
                                                     : nullptr;
            if (slot && !*slot)
                *slot = a.value();
        }
    }
    static QString text(const char *value) { return value ? QString::fromUtf8(value) : QString(); }
    static bool empty(const char *value) { return !value || !*value; }

    const char *name = nullptr, *parameter = nullptr, *source = nullptr, *priority = nullptr, *hidden = nullptr,
               *date = nullptr;
};

namespace {

bool isDir(ItemNode node)
{
    return std::string_view(node.name()) == "dir";
}

std::string joined(const std::string &folder, std::string_view name)
{
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    path = folder;
    if (path.empty() || path.back() != '\\')
        path += '\\';
    path += name;
    return path;
}

std::string utf8(const QString &text)
{
    return text.toStdString();
}

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

QString TimedLine(const QString &text)
{
    return QLatin1Char('[') + QLocale().toString(QTime::currentTime(), LocaleFormat::longTimeFormat())
        + QStringLiteral("] ") + text;
}

PrepareWalk::PrepareWalk(TFoxBurnerSDK &sdk, PrepareWalkSettings settings, LogSink log,
                         const std::atomic<bool> *cancel)
    : m_sdk(sdk), m_s(std::move(settings)), m_dates(m_s.dates), m_log(std::move(log)), m_cancel(cancel)
{
    m_cannotFile = GetLangString(QStringLiteral("Strings"), QStringLiteral("CannotFile"), QStringLiteral("Cannot add file"));
    m_cannotFolder =
        GetLangString(QStringLiteral("Strings"), QStringLiteral("CannotFolder"), QStringLiteral("Cannot add folder"));
    m_preparing =
        GetLangString(QStringLiteral("Messages"), QStringLiteral("Prepare"), QStringLiteral("Preparing compilation"));
}

QString PrepareWalk::GetNodePath(ItemNode Node)
{
    if (!Node || !Node.parent() || Node.parent().type() == ItemKind::Document)
        return QString();
    return GetNodePath(Node.parent()) + QLatin1Char('\\') + attr(Node, "name");
}

PrepareWalk::~PrepareWalk()
{
    if (m_expecting)
        m_sdk.ExpectSources({});
}

void PrepareWalk::ExpectFiles(ItemNode Node)
{
    // The engine probes the files on its threads while the walk hands over
    // the rest; it needs them in the order the walk will add them, and
    // reads them from the tree as it goes instead of from a copy.
    auto levels = std::make_shared<std::vector<ItemNode>>(1, Node.first_child());
    m_sdk.ExpectSources([levels](std::string &path) {
        while (!levels->empty()) {
            ItemNode &at = levels->back();
            if (!at) {
                levels->pop_back();
                continue;
            }
            const ItemNode node = at;
            at = at.next_sibling();
            if (isDir(node)) {
                levels->push_back(node.first_child());
                continue;
            }
            const PrepareWalkItem item(node);
            if (PrepareWalkItem::empty(item.parameter)) {
                path = item.source ? item.source : "";
                return true;
            }
        }
        return false;
    });
    m_expecting = true;
}

void PrepareWalk::AddNodes(ItemNode Node)
{
    if (!m_expecting)
        ExpectFiles(Node);
    const QString path = GetNodePath(Node);
    QString folder = path.isEmpty() ? QStringLiteral("\\") : path;
    if (PrepareNames::UsesIsoRules(m_s.maxChars))
        folder = PrepareNames::IsoFolderPath(folder);
    addChildren(Node, utf8(folder));
    m_sdk.ExpectSources({});
    m_expecting = false;
}

// The walk keeps its texts in UTF-8, as the document and the engine hold
// them; only the ISO rules and cut names go through QString.
void PrepareWalk::addChildren(ItemNode Node, const std::string &folder)
{
    const bool isoRules = PrepareNames::UsesIsoRules(m_s.maxChars);
    // The names the walk made itself in this folder so far (cut, or spelt by
    // the ISO rules): "a b.txt" and "A-B.TXT" both become A_B.TXT, and two
    // items under one name would be one entry on the disc.
    QSet<QString> used;
    for (ItemNode child = Node.first_child(); child; child = child.next_sibling()) {
        if (canceled() || m_errors > MaxErrors)
            return;
        const PrepareWalkItem item(child);
        const std::string_view itemName = item.name ? item.name : "";
        std::string name(itemName);
        const bool folderItem = isDir(child);

        // Whether a call was made for this element: only then does the
        // engine's error state belong to it.
        bool called = false;
        if (folderItem) {
            // A folder of an earlier session is in the engine's project under
            // its own name already; the call finds it there.
            if (isoRules && PrepareWalkItem::empty(item.parameter)) {
                const QString spelt = PrepareNames::MakeUniqueName(
                    PrepareNames::IsoFolderName(fromUtf8(name)), QString(), used);
                used.insert(spelt);
                name = utf8(spelt);
            }
            m_sdk.CreateDirUtf8(name, folder);
            called = true;
        } else {
            ++m_filesWalked;
            if (PrepareWalkItem::empty(item.parameter))
                called = addFile(item, folder, name, used);
        }
        const std::string target = joined(folder, name);
        if (called && m_sdk.LastError() != 0)
            logError(item, fromUtf8(folder), fromUtf8(name), folderItem);
        else
            applyProperties(item, target, folderItem);

        // The folder's items go where the folder was made, under the name
        // it was given.
        if (folderItem)
            addChildren(child, target);
    }
}

bool PrepareWalk::addFile(const PrepareWalkItem &item, const std::string &folder, std::string &name,
                          QSet<QString> &used)
{
    std::string source = item.source ? item.source : "";
    const bool isoRules = PrepareNames::UsesIsoRules(m_s.maxChars);
    // A name has no more characters than bytes: one shorter in bytes than
    // the limit needs no cutting, and most names are.
    if (isoRules || name.size() >= std::size_t(std::max(m_s.maxChars, 0)) || m_s.substitute) {
        const QString itemName = fromUtf8(name);
        QString cut = isoRules ? PrepareNames::IsoFileName(itemName) : itemName;
        const bool shortened = PrepareNames::NeedsShortening(cut, m_s.maxChars);
        if (shortened)
            cut = PrepareNames::Shorten(cut, m_s.maxChars);
        // A name left as it is meets no other: names differ, and a cut one
        // is longer than any uncut one.
        if (shortened || isoRules) {
            cut = PrepareNames::MakeUniqueName(cut, PrepareNames::Extension(cut), used);
            used.insert(cut);
        }
        if (m_s.substitute) {
            if (const std::optional<SubstitutedFile> other = m_s.substitute(fromUtf8(source), itemName)) {
                source = utf8(other->sourcePath);
                cut = other->fileName;
            }
        }
        name = utf8(cut);
    }
    m_sdk.AddFileUtf8(std::move(source), folder, name);
    return true;
}

void PrepareWalk::applyProperties(const PrepareWalkItem &item, const std::string &target, bool folder)
{
    // Errors of these calls are not the element's: they are ignored.
    // Most items carry the priority "0", which sets nothing.
    if (!PrepareWalkItem::empty(item.priority) && std::string_view(item.priority) != "0") {
        const int priority = PrepareWalkItem::text(item.priority).toInt();
        if (priority == 25 || priority == 50 || priority == 75 || priority == 100)
            m_sdk.SetFileUserParam(fromUtf8(target), priority);
    }
    if (item.hidden && std::string_view(item.hidden) == "1")
        m_sdk.SetFileAttr(fromUtf8(target),
                          folder ? TFileAttributes(ftHidden) | ftDirectory : TFileAttributes(ftHidden));
    m_sdk.SetFileTimesUtf8(target, m_dates.fieldsForItemUtf8(item.date ? item.date : ""));
}

void PrepareWalk::logError(const PrepareWalkItem &item, const QString &folder, const QString &name, bool folderItem)
{
    ++m_errors;
    const int code = m_sdk.LastError();
    const QString prefix = QStringLiteral("(Error ") + QString::number(code) + QStringLiteral(") ");
    if (folderItem) {
        m_log(prefix + m_cannotFolder + QLatin1Char(' ') + name, ColorValue::Red);
        return;
    }
    const QString source = PrepareWalkItem::text(item.source);
    m_log(prefix + m_cannotFile + QLatin1Char(' ') + (source.isEmpty() ? PrepareWalkItem::text(item.name) : source),
          ColorValue::Red);
    if (code == DestinationNotFound)
        m_log(folder, ColorValue::Red);
}

void PrepareWalk::RunPrepare(bool announce)
{
    if (announce)
        m_log(TimedLine(m_preparing), 0);
    try {
        // A refusal of the engine's own (145: no room, 175: a file too big
        // for ISO 9660) stays in LastError for the job road, which explains
        // it; counted here it would read as a walk error and lose that.
        m_sdk.Prepare();
    } catch (const std::exception &e) {
        ++m_errors;
        m_log(TimedLine(QStringLiteral("Error... ") + QString::fromUtf8(e.what())), ColorValue::Red);
    }
}
