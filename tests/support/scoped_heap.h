#pragma once
// A game heap over the test's own memory, current for System::alloc while the object lives.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "src/sysBrisel/system/system.h"

namespace ambrel::test {

class ScopedGameHeap {
public:
    static constexpr int kIndex = StdSystem::kHeapCount - 2;  // a slot the file fixtures leave alone
    static constexpr std::size_t kDefaultSize = std::size_t(8) << 20;

    explicit ScopedGameHeap(std::size_t size = kDefaultSize);
    ~ScopedGameHeap();
    ScopedGameHeap(const ScopedGameHeap&) = delete;
    ScopedGameHeap& operator=(const ScopedGameHeap&) = delete;

    // Makes all of the heap's memory free again (what was allocated from it is gone).
    void reset();
    int used() const;

private:
    std::vector<std::uint8_t> memory_;
    Heap saved_;
    int savedCurrent_ = -1;
};

}  // namespace ambrel::test
