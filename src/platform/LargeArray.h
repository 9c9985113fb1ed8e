#pragma once
// A growable array of plain values for long in-memory data such as a recording's point
// lists. Its storage comes from LargeBuffer: a large block grows and shrinks by moving its
// pages rather than copying them, and room reserved but never written costs address space
// only. A loader can thus reserve room for the most values it may meet, fill it in one pass
// and give back the rest; a list that grows as a recording goes on never copies its points.

#include "platform/LargeBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <span>
#include <type_traits>
#include <utility>

template <typename T> class LargeArray {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    LargeArray() = default;
    LargeArray(const LargeArray& other) {
        if (other.count == 0)
            return;
        if (!Reserve(other.count))
            throw std::bad_alloc();
        std::memcpy(values, other.values, sizeof(T) * other.count);
        count = other.count;
    }
    LargeArray(LargeArray&& other) noexcept
        : values(std::exchange(other.values, nullptr)), count(std::exchange(other.count, 0)),
          capacity(std::exchange(other.capacity, 0)) {}
    LargeArray& operator=(LargeArray other) noexcept {
        std::swap(values, other.values);
        std::swap(count, other.count);
        std::swap(capacity, other.capacity);
        return *this;
    }
    ~LargeArray() { freeLargeBuffer(values, bytesFor(capacity)); }

    std::ptrdiff_t Size() const { return count; }
    std::ptrdiff_t Capacity() const { return capacity; }
    bool Empty() const { return count == 0; }
    const T* Data() const { return values; }
    // For writing values in place, within the room reserved.
    T* MutableData() { return values; }
    std::span<const T> Values() const { return {values, std::size_t(count)}; }
    const T& operator[](std::ptrdiff_t i) const { return values[i]; }
    const T& Back() const { return values[count - 1]; }

    void Append(const T& v) {
        if (count == capacity)
            grow(1);
        values[count++] = v;
    }
    // For loaders that write many values at once: room for at least `most` more values, to
    // be written from the pointer returned, then EndAppend with the end of what was written.
    T* BeginAppend(std::ptrdiff_t most) {
        if (count + most > capacity)
            grow(most);
        return values + count;
    }
    void EndAppend(const T* end) { count = end - values; }
    // Makes the array hold n values: fewer, or up to the room reserved (for owners that
    // write through MutableData).
    void Resize(std::ptrdiff_t n) { count = std::clamp<std::ptrdiff_t>(n, 0, capacity); }
    // Keeps the first n values (the room stays).
    void Truncate(std::ptrdiff_t n) { count = std::clamp<std::ptrdiff_t>(n, 0, count); }

    // Room for n values in all (never less than those held). False, with the array as it
    // was, when the memory cannot be had.
    bool Reserve(std::ptrdiff_t n) {
        if (n <= capacity)
            return true;
        T* p = static_cast<T*>(resizeLargeBuffer(values, bytesFor(capacity), bytesFor(n)));
        if (!p)
            return false;
        values = p;
        capacity = n;
        return true;
    }
    // Gives back the room beyond the values held: shrinking a large block in place returns
    // its tail pages to the system.
    void ShrinkToFit() {
        if (count == capacity)
            return;
        if (count == 0)
            return Clear();
        if (T* p =
                static_cast<T*>(resizeLargeBuffer(values, bytesFor(capacity), bytesFor(count)))) {
            values = p;
            capacity = count;
        }
    }
    void Clear() {
        freeLargeBuffer(std::exchange(values, nullptr), bytesFor(capacity));
        count = 0;
        capacity = 0;
    }

private:
    static std::size_t bytesFor(std::ptrdiff_t n) { return sizeof(T) * std::size_t(n); }
    void grow(std::ptrdiff_t more) {
        if (!Reserve(std::max({std::ptrdiff_t(64), capacity * 2, count + more})))
            throw std::bad_alloc();
    }

    T* values = nullptr;
    std::ptrdiff_t count = 0;
    std::ptrdiff_t capacity = 0;
};
