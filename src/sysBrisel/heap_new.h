#pragma once
// Objects and arrays made by the loaders live on the current game heap, so that what a load makes
// goes with that heap's reset, as the rest of the loaded data does. Without a current heap (tools
// that run without the game's heaps) they come from the general allocator instead.
#include <cstddef>
#include <new>
#include <utility>

namespace ambrel {

// `bytes` zero-filled bytes of the current game heap, or null when no heap is current.
void* allocFromCurrentHeap(std::size_t bytes);

template <typename T, typename... Args>
T* heapNew(Args&&... args) {
    if (void* place = allocFromCurrentHeap(sizeof(T))) return new (place) T(std::forward<Args>(args)...);
    return new T(std::forward<Args>(args)...);
}

// n value-initialised elements.
template <typename T>
T* heapNewArray(std::size_t n) {
    if (n == 0) return nullptr;
    if (void* place = allocFromCurrentHeap(sizeof(T) * n)) {
        T* items = static_cast<T*>(place);
        for (std::size_t i = 0; i < n; ++i) new (&items[i]) T();
        return items;
    }
    return new T[n]();
}

}  // namespace ambrel
