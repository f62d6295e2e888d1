#pragma once
// Objects and arrays made by the loaders live on the current game heap, so that what a load makes
// goes with that heap's reset, as the rest of the loaded data does. Without a current heap (tools
// that run without the game's heaps) they come from the general allocator instead.
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace ambrel {

// `bytes` zero-filled bytes of the current game heap, or null when no heap is current.
void* allocFromCurrentHeap(std::size_t bytes);
// Registers `destroy` to run on `object` when the side of the current heap that holds it is reset.
void registerHeapDestructor(void* object, void (*destroy)(void*));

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

// An object that owns resources of its own (a section with its lists, say) made on the current game
// heap: the reset of that heap runs its destructor before the memory goes. Without a current heap
// it comes from the general allocator and belongs to the caller.
template <typename T, typename... Args>
T* heapObject(Args&&... args) {
    void* place = allocFromCurrentHeap(sizeof(T));
    if (place == nullptr) return new T(std::forward<Args>(args)...);
    T* object = new (place) T(std::forward<Args>(args)...);
    if constexpr (!std::is_trivially_destructible_v<T>) {
        registerHeapDestructor(object, [](void* p) { static_cast<T*>(p)->~T(); });
    }
    return object;
}

}  // namespace ambrel
