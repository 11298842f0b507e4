#pragma once
// A history kept for inspection (the sounds played, the events sent, the log lines a driver has
// not read): the newest entries up to a capacity, oldest first, and a count of the older ones let
// go, so a long run keeps a bounded amount of memory and a reader can still tell that entries
// are missing.
//
//   Push(item)      appends; at capacity the oldest entry goes and Dropped() grows by one
//   Dropped()       entries let go since the start (or the last Clear)
//   Total()         every entry pushed: Dropped() + size()
//   Clear()         empties it and zeroes the count
//   begin() end() rbegin() rend() size() empty() operator[] front() back()
//                   the entries kept, oldest first

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

namespace Engine {

template <class T>
class History {
public:
    using value_type = T;
    using const_iterator = typename std::deque<T>::const_iterator;
    using iterator = const_iterator;
    using const_reverse_iterator = typename std::deque<T>::const_reverse_iterator;

    // Enough for a driver or a test to read a level's worth of anything.
    static constexpr std::size_t DEFAULT_CAPACITY = 1000;

    explicit History(std::size_t capacity = DEFAULT_CAPACITY) : m_Capacity(std::max<std::size_t>(capacity, 1)) {}

    void Push(T item) {
        if (m_Items.size() == m_Capacity) {
            m_Items.pop_front();
            ++m_Dropped;
        }
        m_Items.push_back(std::move(item));
    }
    void Clear() {
        m_Items.clear();
        m_Dropped = 0;
    }
    // The entries kept, and the count let go, handed over; the history starts empty again.
    std::pair<std::vector<T>, std::uint64_t> Take() {
        std::pair<std::vector<T>, std::uint64_t> out{{std::make_move_iterator(m_Items.begin()),
                                                      std::make_move_iterator(m_Items.end())},
                                                     m_Dropped};
        Clear();
        return out;
    }

    std::size_t Capacity() const { return m_Capacity; }
    std::uint64_t Dropped() const { return m_Dropped; }
    std::uint64_t Total() const { return m_Dropped + m_Items.size(); }

    const_iterator begin() const { return m_Items.begin(); }
    const_iterator end() const { return m_Items.end(); }
    const_reverse_iterator rbegin() const { return m_Items.rbegin(); }
    const_reverse_iterator rend() const { return m_Items.rend(); }
    std::size_t size() const { return m_Items.size(); }
    bool empty() const { return m_Items.empty(); }
    const T& operator[](std::size_t i) const { return m_Items[i]; }
    const T& front() const { return m_Items.front(); }
    const T& back() const { return m_Items.back(); }

    // The entries kept, against a plain list (tests, and readers that hold one).
    bool operator==(const std::vector<T>& other) const { return std::equal(begin(), end(), other.begin(), other.end()); }

private:
    std::size_t m_Capacity;
    std::deque<T> m_Items;
    std::uint64_t m_Dropped = 0;
};

}  // namespace Engine
