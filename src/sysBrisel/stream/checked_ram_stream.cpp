/*
 * Bounds-checks memory reads and writes, copying only when the whole request fits. Failures are
 * recorded in ok rather than reported, so a caller can run a series of operations and test the
 * flag once at the end.
 */
#include "src/sysBrisel/stream/checked_ram_stream.h"

#include <cstring>

namespace {

bool fits(int position, int length, int size) {
    // Subtracting avoids the overflow that position + size could cause. With length 10 and
    // position 8, a size of 2 fits and 3 does not.
    return size >= 0 && position >= 0 && position <= length && length - position >= size;
}

void failRead(void* destination, int size, int& position, int length, bool& ok) {
    if (destination != nullptr && size > 0) std::memset(destination, 0, static_cast<std::size_t>(size));
    ok = false;
    // At the end nothing but an empty read fits, so later reads fail too unless the position is
    // moved back.
    position = length;
}

}  // namespace

CheckedRamStream::CheckedRamStream(const void* buffer, int length)
    : buffer(static_cast<const std::uint8_t*>(buffer)), length(length) {}

void CheckedRamStream::read(void* destination, int size) {
    if (destination != nullptr && buffer != nullptr && fits(position, length, size)) {
        if (size > 0) std::memcpy(destination, buffer + position, static_cast<std::size_t>(size));
        position += size;
        return;
    }
    failRead(destination, size, position, length, ok);
}

void CheckedRamStream::write(const void* /*source*/, int /*size*/) {
    ok = false;
    position = length;
}

// setPosition stores values unchecked, so a position outside the buffer reports 0 here.
int CheckedRamStream::getPending() { return position >= 0 && position <= length ? length - position : 0; }

CheckedWriteRamStream::CheckedWriteRamStream(void* buffer, int length)
    : buffer(static_cast<std::uint8_t*>(buffer)), length(length) {}

void CheckedWriteRamStream::read(void* destination, int size) { failRead(destination, size, position, length, ok); }

void CheckedWriteRamStream::write(const void* source, int size) {
    if (source != nullptr && buffer != nullptr && fits(position, length, size)) {
        if (size > 0) std::memcpy(buffer + position, source, static_cast<std::size_t>(size));
        position += size;
        return;
    }
    ok = false;
    position = length;
}

int CheckedWriteRamStream::getPending() { return position >= 0 && position <= length ? length - position : 0; }
