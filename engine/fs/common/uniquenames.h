#pragma once
// Names unique within one folder. A wanted name that is taken gets numbered
// variants; every clashing name remembers how far its numbers got, so n names
// that all clash on one name (long names sharing a prefix, cut to the same
// field) cost n tries instead of n²/2.

#include <cstddef>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace corvanth::engine {

// Key: a contiguous byte container (std::string, std::vector<uint8_t>).
template <typename Key>
class UniqueNames {
public:
    // Marks key as used; false when it already was.
    bool take(Key key) { return m_taken.insert(std::move(key)).second; }
    // Room for n names without growing the table on the way.
    void reserve(std::size_t n) { m_taken.reserve(n); }

    // The first name of wanted, variant(first), variant(first + 1), ... whose
    // key (keyOf) is free, marked as used. Numbers tried for the same wanted
    // key before are not tried again.
    template <typename Name, typename KeyOf, typename Variant>
    Name claim(Name wanted, KeyOf keyOf, Variant variant, unsigned first = 1)
    {
        Key key = keyOf(wanted);
        // Nearly every name is free: its key moves into the table uncopied.
        if (!m_taken.contains(key)) {
            m_taken.insert(std::move(key));
            return wanted;
        }
        unsigned &next = m_next.try_emplace(std::move(key), first).first->second;
        for (;;) {
            Name name = variant(next++);
            if (take(keyOf(name)))
                return name;
        }
    }

private:
    struct Hash {
        std::size_t operator()(const Key &k) const
        {
            return std::hash<std::string_view>{}(
                std::string_view(reinterpret_cast<const char *>(k.data()), k.size()));
        }
    };
    std::unordered_set<Key, Hash> m_taken;
    std::unordered_map<Key, unsigned, Hash> m_next;
};

} // namespace corvanth::engine
