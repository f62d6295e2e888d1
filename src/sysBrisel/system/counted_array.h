#pragma once
// A count and the array it counts: the tables of models and animations are allocated once,
// at their final size, and never resized. They live on the current game heap with the rest of
// what was loaded.
#include "src/sysBrisel/system/heap_new.h"

template <typename T>
struct CountedArray {
    int count = 0;
    T* items = nullptr;

    T& operator[](int i) { return items[i]; }
    const T& operator[](int i) const { return items[i]; }
    T* begin() { return items; }
    T* end() { return items + count; }
    const T* begin() const { return items; }
    const T* end() const { return items + count; }

    // A new zero-initialised array of n elements.
    void allocate(int n) {
        count = n;
        items = n > 0 ? ambrel::heapNewArray<T>(static_cast<std::size_t>(n)) : nullptr;
    }
};
