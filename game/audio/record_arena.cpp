/*
 * Serves each request from a caller's range by advancing a cursor, or, without a range, from a
 * separate block that the arena keeps.
 */
#include "game/audio/record_arena.h"

#include <cstring>

namespace vaudio {
namespace {
constexpr std::uintptr_t kAlign = 32;
}

RecordArena::RecordArena(void* memory, std::size_t size) : owning_(false) {
    const auto address = reinterpret_cast<std::uintptr_t>(memory);
    // Address 0x1005 becomes 0x1020, and the 27 bytes skipped come off the size.
    const std::uintptr_t aligned = (address + kAlign - 1) & ~(kAlign - 1);
    const std::size_t loss = aligned - address;
    if (memory != nullptr && size > loss) {
        start_ = reinterpret_cast<std::uint8_t*>(aligned);
        size_ = size - loss;
    }
}

void* RecordArena::allocate(std::uint64_t size) {
    if (size == 0 || size > 0xFFFFFFFFu) return nullptr;
    const std::size_t rounded = static_cast<std::size_t>((size + kAlign - 1) & ~std::uint64_t{kAlign - 1});
    if (owning_) {
        owned_.push_back(std::make_unique<std::uint8_t[]>(rounded));
        ++count_;
        return owned_.back().get();
    }
    // An unusable range leaves start_ null, so its requests fail here.
    if (start_ == nullptr || size_ - cursor_ < rounded) return nullptr;
    void* block = start_ + cursor_;
    cursor_ += rounded;
    std::memset(block, 0, rounded);
    ++count_;
    return block;
}

}  // namespace vaudio
