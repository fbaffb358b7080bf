#pragma once
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "core/GKError.h"

enum GKArrayFlags : uint32_t {
    GKArrayOwnsData = 0x1,   // data was allocated by the array (set by every growth)
    GKArrayReadOnly = 0x2,   // every mutating operation is refused
    GKArrayZeroSlots = 0x4,  // vacated and new slots are zeroed
};

// The library's growable array. Elements are stored by value and moved as raw bytes (realloc,
// memmove), hence trivially copyable element types only. The header is public and starts all
// zero; the owner sets blockSize (the growth step) and flags. Each mutating operation reports a
// failed check to GKCheck and leaves the array unchanged; only a failed check calls it, so that an
// append that fits is a store and a count.
//
// Append and the destructor, and the growth and reset they can reach, are always inlined: a call
// that takes the array's address keeps its header in memory for the whole caller, so a loop of
// appends would store the count on every append. An array whose address is never taken lives in
// registers across such a loop, as a plain buffer does.
template <typename T>
requires std::is_trivially_copyable_v<T>
class GKArray {
public:
    // Called with created = 1 right after Increment added the element, and with created = 0 right
    // before Decrement, Remove or Clear drops it.
    using ElementHook = void (*)(T* element, int created);
    using Compare = int (*)(const T* a, const T* b);

    uint32_t flags = 0;
    int32_t count = 0;
    int32_t capacity = 0;
    int32_t blockSize = 0;
    T* data = nullptr;
    ElementHook elementHook = nullptr;
    Compare compare = nullptr;

    GKArray() = default;
    GKArray(int32_t block, uint32_t initialFlags) : flags(initialFlags), blockSize(block) {}
    GKArray(const GKArray& source) { *this = source; }

    // A read-only array only frees storage it owns and never calls its hook; any other is Reset.
    [[gnu::always_inline]] ~GKArray() {
        if (flags & GKArrayReadOnly) {
            if (flags & GKArrayOwnsData) std::free(data);
            return;
        }
        Reset();
    }

    // Takes the source's block size and elements; flags become GKArrayZeroSlots; hooks are not
    // copied.
    GKArray& operator=(const GKArray& source) {
        if (this == &source) return *this;
        if (Refused(ReadOnly(), "GKArray::operator= - Array is read only")) return *this;
        Reset();
        elementHook = nullptr;
        compare = nullptr;
        blockSize = source.blockSize;
        flags = GKArrayZeroSlots;
        if (SetSize(source.count) && source.count > 0)
            std::memcpy(static_cast<void*>(data), source.data, Bytes(source.count));
        return *this;
    }

    // The count is read once and written once: an element store may alias the header's int32
    // fields, and each read after it would be a load again. The full or read-only case is marked
    // unlikely so that the compiler lays the store and the count out as the straight path and
    // moves the growth aside; left unmarked, it guesses growth on most appends.
    [[gnu::always_inline]] bool Append(const T& element) {
        const int32_t n = count;
        if (n >= capacity || ReadOnly()) [[unlikely]]
            return AppendGrowing(element);
        data[n] = element;
        count = n + 1;
        return true;
    }

    // index may equal count (an append); beyond that, nothing happens.
    bool Insert(int32_t index, const T& element) {
        if (Refused(ReadOnly(), "GKArray::Insert - Array is read only")) return false;
        if (Refused(index < 0 || index > count, "GKArray::Insert - Index out of range")) return false;
        const T copy = element;
        if (!GrowTo(count + 1)) return false;
        std::memmove(static_cast<void*>(data + index + 1), data + index, Bytes(count - index));
        data[index] = copy;
        ++count;
        return true;
    }

    void Remove(int32_t index) {
        if (Refused(ReadOnly(), "GKArray::Remove - Array is read only")) return;
        if (index < 0 || index >= count) return;
        if (elementHook) elementHook(&data[index], 0);
        std::memmove(static_cast<void*>(data + index), data + index + 1, Bytes(count - index - 1));
        if (flags & GKArrayZeroSlots) ZeroSlots(count - 1, 1);
        --count;
    }

    // Adds one element at the end (zeroed with GKArrayZeroSlots), then calls the hook on it.
    bool Increment() {
        if (Refused(ReadOnly(), "GKArray::Increment - Array is read only")) return false;
        if (!GrowTo(count + 1)) return false;
        if (flags & GKArrayZeroSlots) ZeroSlots(count, 1);
        ++count;
        if (elementHook) elementHook(&data[count - 1], 1);
        return true;
    }

    void Decrement() {
        if (Refused(ReadOnly(), "GKArray::Decrement - Array is read only")) return;
        if (count <= 0) return;
        if (elementHook) elementHook(&data[count - 1], 0);
        if (flags & GKArrayZeroSlots) ZeroSlots(count - 1, 1);
        --count;
    }

    // Grows or shrinks to n elements one at a time, so the hook sees each added element and each
    // removed one (from the last backwards). A negative n counts as 0.
    bool SetSize(int32_t n) {
        if (Refused(ReadOnly(), "GKArray::SetSize - Array is read only")) return false;
        if (n < 0) n = 0;
        if (capacity < n && !Resize(n)) return false;
        while (count < n)
            if (!Increment()) return false;
        while (count > n) Decrement();
        return true;
    }

    // Makes room for an element at index (the count is unchanged).
    bool Reserve(int32_t index) {
        if (Refused(ReadOnly(), "GKArray::Reserve - Array is read only")) return false;
        if (index < 0 || index + int64_t{1} <= count) return true;
        if (index + int64_t{1} <= capacity) return true;
        return Resize(index + 1);
    }

    // Sets the capacity to n rounded up to a multiple of blockSize, never below count; n <= 0
    // Resets. An allocation failure Resets the array and returns false.
    [[gnu::always_inline]] bool Resize(int32_t n) {
        if (Refused(ReadOnly(), "GKArray::Resize - Array is read only")) return false;
        if (n <= 0) {
            Reset();
            return true;
        }
        if (Refused(data && !(flags & GKArrayOwnsData), "GKArray::Resize - Don't own array, cannot realloc"))
            return false;
        if (Refused(blockSize <= 0, "GKArray::Resize - Block size is 0")) return false;
        int64_t wanted = n < count ? count : n;
        int64_t rounded = (wanted + blockSize - 1) / blockSize * blockSize;
        void* grown = nullptr;
        if (rounded <= INT32_MAX && static_cast<uint64_t>(rounded) <= SIZE_MAX / sizeof(T))
            grown = std::realloc(static_cast<void*>(data), static_cast<size_t>(rounded) * sizeof(T));
        if (!grown) {
            Reset();
            return false;
        }
        const int32_t old = capacity;
        data = static_cast<T*>(grown);
        capacity = static_cast<int32_t>(rounded);
        flags |= GKArrayOwnsData;
        if ((flags & GKArrayZeroSlots) && capacity > old) ZeroSlots(old, capacity - old);
        return true;
    }

    // Drops every element (through the hook when there is one); the storage is kept.
    [[gnu::always_inline]] void Clear() {
        if (Refused(ReadOnly(), "GKArray::Clear - Array is read only")) return;
        if (elementHook) {
            while (count > 0) Decrement();
        } else if (flags & GKArrayZeroSlots) {
            ZeroSlots(0, count);
        }
        count = 0;
    }

    // Clear, free owned storage, and zero data, capacity, count and flags.
    [[gnu::always_inline]] void Reset() {
        if (Refused(ReadOnly(), "GKArray::Reset - Array is read only")) return;
        Clear();
        if (flags & GKArrayOwnsData) std::free(data);
        data = nullptr;
        capacity = 0;
        count = 0;
        flags = 0;
    }

    // Sorts with compare (not stable).
    void Sort() {
        if (Refused(ReadOnly(), "GKArray::Sort - Array is read only")) return;
        if (Refused(compare == nullptr, "GKArray::Sort - No compare function available")) return;
        if (count > 1) QuickSort(0, count - 1);
    }

    // An index outside 0..count-1 is reported and answered with a zeroed scratch element, so a
    // caller's mistake never reads or writes outside the storage.
    T& operator[](int32_t index) {
        if (Refused(index < 0 || index >= count, "GKArray::operator[] - Index is invalid")) return Scratch();
        return data[index];
    }
    const T& operator[](int32_t index) const { return const_cast<GKArray&>(*this)[index]; }

    T& First() {
        if (Refused(count <= 0, "GKArray::First - Array is empty!")) return Scratch();
        return data[0];
    }
    T& Last() {
        if (Refused(count <= 0, "GKArray::Last - Array is empty!")) return Scratch();
        return data[count - 1];
    }

    T* begin() { return data; }
    T* end() { return data + count; }
    const T* begin() const { return data; }
    const T* end() const { return data + count; }

private:
    bool ReadOnly() const { return (flags & GKArrayReadOnly) != 0; }
    // A failed check is reported to GKCheck, which hands a failure back unchanged, and refuses.
    // Refusing on the check itself lets the compiler see that no refused path goes on: with
    // growth inlined, GCC would otherwise warn of a realloc on borrowed storage past a refusal.
    static bool Refused(bool failed, const char* message) {
        if (failed) GKCheck(true, message);
        return failed;
    }
    static size_t Bytes(int64_t n) { return n > 0 ? static_cast<size_t>(n) * sizeof(T) : 0; }

    [[gnu::always_inline]] void ZeroSlots(int64_t first, int64_t n) {
        if (n > 0) std::memset(static_cast<void*>(data + first), 0, Bytes(n));
    }

    // Append's rare case: a read-only array refuses, a full one grows first. The element comes
    // by value: it may live inside data, which growth can move.
    [[gnu::always_inline]] bool AppendGrowing(T element) {
        if (Refused(ReadOnly(), "GKArray::Append - Array is read only")) return false;
        if (!GrowTo(int64_t{count} + 1)) return false;
        data[count++] = element;
        return true;
    }

    // Room for n elements; on failure the array is unchanged (a check failed) or Reset (no memory).
    [[gnu::always_inline]] bool GrowTo(int64_t n) {
        if (n > INT32_MAX) return false;
        return n <= capacity || Resize(static_cast<int32_t>(n));
    }

    static T& Scratch() {
        static T scratch;
        std::memset(static_cast<void*>(&scratch), 0, sizeof(T));
        return scratch;
    }

    void Swap(int32_t a, int32_t b) {
        T t = data[a];
        data[a] = data[b];
        data[b] = t;
    }

    // Quicksort with a median-of-three pivot; it only ever indexes inside lo..hi, whatever the
    // compare function answers, and recurses on the smaller side only.
    void QuickSort(int32_t lo, int32_t hi) {
        while (lo < hi) {
            int32_t mid = lo + (hi - lo) / 2;
            if (compare(&data[mid], &data[lo]) < 0) Swap(mid, lo);
            if (compare(&data[hi], &data[lo]) < 0) Swap(hi, lo);
            if (compare(&data[hi], &data[mid]) < 0) Swap(hi, mid);
            Swap(mid, hi);  // pivot at hi
            int32_t store = lo;
            for (int32_t i = lo; i < hi; ++i)
                if (compare(&data[i], &data[hi]) < 0) Swap(i, store++);
            Swap(store, hi);
            if (store - lo < hi - store) {
                QuickSort(lo, store - 1);
                lo = store + 1;
            } else {
                QuickSort(store + 1, hi);
                hi = store - 1;
            }
        }
    }
};
