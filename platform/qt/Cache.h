#pragma once

// Private to the platform: what every cache of the platform is built from. A file's result is
// kept with the stamp of the file it came from and is used again only while the file still has
// that stamp; each cache holds at most a byte budget and drops the entries used least recently.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include <sys/stat.h>
#include <time.h>

namespace platform::cache {

/// Nanoseconds of a time: since the epoch for a file time, since boot for a monotonic clock.
inline std::int64_t nanoseconds(const struct timespec &t)
{
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

/// Nanoseconds on a monotonic clock (CLOCK_MONOTONIC_COARSE is cheaper, to a clock tick).
inline std::int64_t monotonicNs(clockid_t clock = CLOCK_MONOTONIC)
{
    struct timespec t;
    ::clock_gettime(clock, &t);
    return nanoseconds(t);
}

/// How long what one paint or one pass of a loop learnt of a file stands: the questions a row's
/// drawing asks several times over get one answer, and a change is seen a millisecond later.
inline constexpr std::int64_t kFreshNs = 1000000;

/// Who a file is and which version of it: a replaced file has another inode, an edited one
/// another size or modification time, a renamed or re-linked one another change time.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t mtimeNs = 0;
    std::int64_t ctimeNs = 0;

    static FileStamp of(const struct ::stat &st)
    {
        return FileStamp{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                         static_cast<std::int64_t>(st.st_size), nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
    }
    /// The stamp of what the path names now (links followed); none when it cannot be had.
    static std::optional<FileStamp> ofPath(const std::string &path)
    {
        struct ::stat st;
        if (::stat(path.c_str(), &st) != 0)
            return std::nullopt;
        return of(st);
    }
    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};

/// Mixes a value's hash into a seed (the boost recipe), for keys made of several fields.
template <typename T>
void hashInto(std::size_t &seed, const T &value)
{
    seed ^= std::hash<T>{}(value) + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
}

/// A map of at most a byte budget that drops its least recently used entries to make room.
/// Each entry counts the bytes its inserter says it holds, plus the cache's own bookkeeping; an
/// entry that alone exceeds the budget is not kept. Values are best cheap to copy (shared
/// handles): find() hands out a pointer that stays valid until the next insert or erase.
template <typename Key, typename Value, typename Hash = std::hash<Key>>
class LruCache final {
public:
    explicit LruCache(std::size_t byteBudget) : m_budget(byteBudget) {}
    LruCache(const LruCache &) = delete;
    LruCache &operator=(const LruCache &) = delete;

    /// The value kept for the key, now the most recently used; nullptr when there is none.
    Value *find(const Key &key)
    {
        const auto it = m_index.find(key);
        if (it == m_index.end())
            return nullptr;
        m_order.splice(m_order.begin(), m_order, it->second);
        return &it->second->value;
    }

    /// Keeps the value for the key in place of any earlier one, dropping the least recently used
    /// entries until the cache is within its budget; false when the entry alone is over the budget
    /// and so was not kept.
    bool insert(const Key &key, Value value, std::size_t bytes)
    {
        erase(key);
        const std::size_t cost = bytes + overhead(key);
        if (cost > m_budget)
            return false;
        while (!m_order.empty() && m_bytes + cost > m_budget)
            dropLeastRecent();
        m_order.push_front(Node{key, std::move(value), cost});
        m_index.emplace(key, m_order.begin());
        m_bytes += cost;
        return true;
    }

    void erase(const Key &key)
    {
        const auto it = m_index.find(key);
        if (it == m_index.end())
            return;
        m_bytes -= it->second->cost;
        m_order.erase(it->second);
        m_index.erase(it);
    }

    void clear()
    {
        m_index.clear();
        m_order.clear();
        m_bytes = 0;
    }

    std::size_t bytes() const { return m_bytes; }
    std::size_t size() const { return m_index.size(); }
    std::size_t budget() const { return m_budget; }

private:
    struct Node {
        Key key;
        Value value;
        std::size_t cost;
    };

    // The list node, the index entry and the key held twice, roughly.
    static std::size_t overhead(const Key &) { return sizeof(Node) + 2 * sizeof(Key) + 64; }

    void dropLeastRecent()
    {
        const Node &last = m_order.back();
        m_bytes -= last.cost;
        m_index.erase(last.key);
        m_order.pop_back();
    }

    std::size_t m_budget;
    std::size_t m_bytes = 0;
    std::list<Node> m_order; // most recently used first
    std::unordered_map<Key, typename std::list<Node>::iterator, Hash> m_index;
};

} // namespace platform::cache
