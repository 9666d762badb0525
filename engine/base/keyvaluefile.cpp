/*
 * Reads and writes a flat map of text keys to text values kept as key=value lines. The typed
 * getters parse the stored text on each call and return the fallback when a key is missing or
 * unparsable. load replaces the whole map from a file; the setters change only the map in memory,
 * and nothing reaches disk until saveAtomically writes every entry, sorted by key, through
 * writeFileAtomically.
 */
#include "engine/base/keyvaluefile.h"

#include <fstream>
#include <sstream>

#include <unistd.h>

#include "engine/base/atomicfile.h"

namespace corvanth::engine {

namespace {

// Strips spaces, tabs and carriage returns at both ends, so lines with CRLF endings load the same;
// an all-blank line gives an empty string.
std::string trim(const std::string &s)
{
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return {};
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

} // namespace

bool KeyValueFile::load(const std::string &path)
{
    // Cleared first, so a missing or unreadable file never leaves the previous entries behind.
    m_values.clear();
    std::ifstream in(path);
    if (!in) {
        // A failed open is told apart by whether the path exists: a missing file is an empty set
        // (true); an existing one that cannot be opened is false.
        return access(path.c_str(), F_OK) != 0;
    }
    std::string line;
    while (std::getline(in, line)) {
        const std::string t = trim(line);
        if (t.empty() || t[0] == '#')
            continue;
        const auto eq = t.find('=');
        if (eq == std::string::npos)
            continue;
        // Splits at the first '=', so values may hold '=': " a = b=c " gives key "a" and value
        // "b=c". A repeated key keeps its last line.
        m_values[trim(t.substr(0, eq))] = trim(t.substr(eq + 1));
    }
    return true;
}

bool KeyValueFile::saveAtomically(const std::string &path) const
{
    std::string text;
    for (const auto &[k, v] : m_values) {
        // A line break would add keys of its own on the next load.
        if (k.find_first_of("\r\n=") != std::string::npos || v.find_first_of("\r\n") != std::string::npos)
            return false;
        text += k + '=' + v + '\n';
    }
    return writeFileAtomically(path, text);
}

std::string KeyValueFile::text(const std::string &key, const std::string &fallback) const
{
    const auto it = m_values.find(key);
    return it == m_values.end() ? fallback : it->second;
}

int64_t KeyValueFile::number(const std::string &key, int64_t fallback) const
{
    const auto it = m_values.find(key);
    if (it == m_values.end() || it->second.empty())
        return fallback;
    try {
        // std::stoll reads a leading number and ignores the rest, so "12abc" gives 12; no digits
        // or an out-of-range value throws and gives the fallback.
        return std::stoll(it->second);
    } catch (...) {
        return fallback;
    }
}

std::vector<int64_t> KeyValueFile::numbers(const std::string &key) const
{
    std::vector<int64_t> out;
    std::stringstream in(text(key));
    std::string item;
    // Empty items are skipped and unparsable ones dropped without error: "1, ,x,3" gives {1, 3}.
    while (std::getline(in, item, ',')) {
        item = trim(item);
        if (item.empty())
            continue;
        try {
            out.push_back(std::stoll(item));
        } catch (...) {
        }
    }
    return out;
}

bool KeyValueFile::flag(const std::string &key, bool fallback) const
{
    const auto it = m_values.find(key);
    if (it == m_values.end())
        return fallback;
    // Only these exact spellings are true; any other stored value, "TRUE" and the empty string
    // included, is false rather than the fallback.
    return it->second == "1" || it->second == "true" || it->second == "yes";
}

void KeyValueFile::setNumbers(const std::string &key, const std::vector<int64_t> &values)
{
    std::string s;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i)
            s += ',';
        s += std::to_string(values[i]);
    }
    // An empty vector stores an empty string, which numbers reads back as empty and number reads
    // as its fallback.
    m_values[key] = s;
}

} // namespace corvanth::engine
