#pragma once

// A growable array of values, indexed from 0.

#include "platform/core/Ref.h"

#include <cstdint>
#include <vector>

namespace platform {

/// An ordered array counted from 0; an index outside it raises OutOfBoundsException.
template <class T>
class Array {
public:
    void Append(const T &value) { m_items.push_back(value); }
    /// Removes every element.
    void RemoveAll() { m_items.clear(); }
    std::int32_t Count() const { return static_cast<std::int32_t>(m_items.size()); }
    /// The last index, -1 when empty.
    std::int32_t LastIndex() const { return Count() - 1; }
    const T &operator()(std::int32_t index) const { return at(index); }
    T &operator()(std::int32_t index) { return const_cast<T &>(static_cast<const Array &>(*this).at(index)); }
    const T &at(std::int32_t index) const
    {
        if (index < 0 || index >= Count())
            throw OutOfBoundsException("array index " + std::to_string(index) + " out of bounds");
        return m_items[static_cast<std::size_t>(index)];
    }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<T> m_items;
};

} // namespace platform
