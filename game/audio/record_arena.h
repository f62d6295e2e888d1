#pragma once
// An arena for the runtime records of the bank converter: 32-byte steps, zero-filled, never freed
// one by one. Without a range it hands out blocks it owns itself, released with the arena.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace vaudio {

class RecordArena {
public:
    RecordArena() = default;
    // Over a caller's memory range; the start is aligned up to 32 bytes.
    RecordArena(void* memory, std::size_t size);

    // Zero-filled memory of at least `size` bytes, null when it does not fit or the size is 0 or
    // above 0xFFFFFFFF.
    void* allocate(std::uint64_t size);
    std::size_t allocationCount() const { return count_; }

    template <typename T>
    T* make(std::uint64_t n = 1) {
        return static_cast<T*>(allocate(sizeof(T) * n));
    }

private:
    std::uint8_t* start_ = nullptr;
    std::size_t cursor_ = 0;
    std::size_t size_ = 0;
    std::size_t count_ = 0;
    bool owning_ = true;
    std::vector<std::unique_ptr<std::uint8_t[]>> owned_;
};

}  // namespace vaudio
