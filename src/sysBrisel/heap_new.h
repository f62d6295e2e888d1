#pragma once
// Objects made on the current game heap. A heap reset discards its objects as a whole; an object
// whose type is not trivially destructible is registered so that the reset runs its destructor.
#include <new>
#include <type_traits>
#include <utility>

#include "src/sysBrisel/system.h"

namespace ambrel {

template <typename T, typename... Args>
T* heapNew(Args&&... args) {
    void* memory = gsys->alloc(sizeof(T));
    T* object = new (memory) T(std::forward<Args>(args)...);
    if constexpr (!std::is_trivially_destructible_v<T>) {
        gsys->registerHeapDestructor(object, [](void* p) { static_cast<T*>(p)->~T(); });
    }
    return object;
}

}  // namespace ambrel
