#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace corvanth::engine {

// The recorder's state files: one "key=value" per line, '#' starts a comment.
// Small enough to read by eye and to edit from a test or a shell.
class KeyValueFile {
public:
    // A missing file gives an empty set; false only when it exists but cannot be read.
    bool load(const std::string &path);
    // Writes to a temporary file beside `path` and renames it over `path`, so
    // a reader in another process sees either the old or the new state.
    // False (and `path` unchanged) when it cannot be written whole, or when a
    // key or value holds a line break.
    bool saveAtomically(const std::string &path) const;

    bool has(const std::string &key) const { return m_values.count(key) != 0; }
    std::string text(const std::string &key, const std::string &fallback = {}) const;
    int64_t number(const std::string &key, int64_t fallback = 0) const;
    std::vector<int64_t> numbers(const std::string &key) const;   // comma-separated
    bool flag(const std::string &key, bool fallback = false) const;

    void set(const std::string &key, const std::string &value) { m_values[key] = value; }
    void set(const std::string &key, int64_t value) { m_values[key] = std::to_string(value); }
    void setFlag(const std::string &key, bool value) { m_values[key] = value ? "1" : "0"; }
    void setNumbers(const std::string &key, const std::vector<int64_t> &values);
    void remove(const std::string &key) { m_values.erase(key); }
    void clear() { m_values.clear(); }
    const std::map<std::string, std::string> &values() const { return m_values; }

private:
    std::map<std::string, std::string> m_values;
};

} // namespace corvanth::engine
