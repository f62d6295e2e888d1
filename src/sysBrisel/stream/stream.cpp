/*
 * Converts numbers and strings to and from big-endian bytes. The typed calls all end in the
 * virtual read and write, so a concrete stream has to supply just those two. String reads also
 * depend on getPending to bound their length: a stream that keeps the base answer of 0 yields
 * empty strings. RamStream applies the same interface to memory, with one position shared by reads
 * and writes.
 */
#include "src/sysBrisel/stream/stream.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/module_log.h"

namespace {

const ambrel::ModuleLog kLog{"Stream"};

constexpr int kStringAlignment = 4;  // string lengths on the stream are multiples of 4

// Shifting makes the result independent of the host's byte order: 01 02 03 04 gives 0x01020304.
std::uint32_t fromBigEndian(const std::uint8_t* b, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = (value << 8) | b[i];
    return value;
}

// Fills from the last byte backwards, since the low byte is the one at hand: 0x1234 in two bytes
// becomes 12 34.
void toBigEndian(std::uint32_t value, std::uint8_t* b, int count) {
    for (int i = count - 1; i >= 0; --i) {
        b[i] = static_cast<std::uint8_t>(value);
        value >>= 8;
    }
}

}  // namespace

int Stream::readInt() {
    std::uint8_t b[4];
    read(b, sizeof b);
    return static_cast<int>(fromBigEndian(b, sizeof b));
}

std::uint8_t Stream::readByte() {
    std::uint8_t b = 0;
    read(&b, 1);
    return b;
}

std::int16_t Stream::readShort() {
    std::uint8_t b[2];
    read(b, sizeof b);
    // The narrowing cast restores the sign: FF FE becomes -2.
    return static_cast<std::int16_t>(fromBigEndian(b, sizeof b));
}

float Stream::readFloat() {
    const auto bits = static_cast<std::uint32_t>(readInt());
    float value;
    // Copies the bit pattern; a cast from the integer would convert its numeric value instead.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

int Stream::readStringLength() {
    const int length = readInt();
    // Taken after the length's own four bytes are consumed, so it counts text bytes only. A length
    // of 100 with 12 bytes left is cut to 12.
    const int pending = std::max(0, getPending());
    if (length < 0) {
        kLog.print("string length %d in '%s' is negative: read as empty\n", length, displayName());
        return 0;
    }
    if (length > pending) {
        kLog.print("string of %d bytes passes the %d bytes left in '%s'\n", length, pending, displayName());
        return pending;
    }
    return length;
}

// A reused buffer must hold capacity + 1 bytes, because a text of exactly capacity characters puts
// its zero at that index.
char* Stream::readString(String& str) {
    const int length = readStringLength();
    if (str.text == nullptr || str.capacity < length) {
        // The old buffer is not freed: it may belong to the caller. The new one lives on the current
        // game heap with the data being loaded.
        const int capacity = std::max(length, 1);
        str.text = ambrel::heapNewArray<char>(static_cast<std::size_t>(capacity) + 1);
        str.capacity = capacity;
    }
    read(str.text, length);
    str.text[length] = '\0';
    return str.text;
}

// The record is temporary: when the buffer is null or too small, the text goes to a new block that
// only the returned pointer leads to. Callers must use the result, not assume their buffer was
// filled.
char* Stream::readString(char* buffer, int capacity) {
    String str{capacity, buffer};
    return readString(str);
}

char* Stream::readString() {
    // Length 0 still allocates one byte, so an empty string comes back as a terminated text.
    const int length = readStringLength();
    // A text of the data being loaded: it lives on the current game heap with the rest of it.
    char* text = ambrel::heapNewArray<char>(static_cast<std::size_t>(length) + 1);
    read(text, length);
    text[length] = '\0';
    return text;
}

void Stream::writeInt(int value) {
    std::uint8_t b[4];
    toBigEndian(static_cast<std::uint32_t>(value), b, sizeof b);
    write(b, sizeof b);
}

void Stream::writeByte(std::uint8_t value) { write(&value, 1); }

void Stream::writeShort(std::int16_t value) {
    std::uint8_t b[2];
    toBigEndian(static_cast<std::uint16_t>(value), b, sizeof b);
    write(b, sizeof b);
}

void Stream::writeFloat(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    writeInt(static_cast<int>(bits));
}

void Stream::writeString(const char* text) {
    // The const_cast only makes the pointer fit the record; the text is not modified. Null is
    // written as an empty string.
    const String str{text != nullptr ? static_cast<int>(std::strlen(text)) : 0, const_cast<char*>(text)};
    writeString(str);
}

void Stream::writeString(const String& str) {
    const int textLength = str.text != nullptr ? static_cast<int>(std::strlen(str.text)) : 0;
    // Rounds up to the alignment: 5 characters give a length of 8, five text bytes and three
    // zeros, while 8 stays 8. The stored length includes the padding.
    const int length = (textLength + kStringAlignment - 1) & ~(kStringAlignment - 1);
    writeInt(length);
    write(str.text, textLength);
    for (int i = textLength; i < length; ++i) writeByte(0);
}

int Stream::getPending() { return 0; }
int Stream::getAvailable() { return 0; }
void Stream::close() {}
int Stream::query() { return 0; }
void Stream::flush() {}

void Stream::print(const char* format, ...) {
    char buffer[kPrintBufferSize];
    va_list args;
    va_start(args, format);
    // Longer output is cut to 1023 characters and still terminated, so strlen below stays within
    // the buffer.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    const std::size_t length = std::strlen(buffer);
    if (length != 0) write(buffer, static_cast<int>(length));
}

RamStream::RamStream(void* buffer, int length) : buffer(static_cast<std::uint8_t*>(buffer)), length(length) {}

int RamStream::bytesInside(int wanted) const {
    // setPosition accepts any value, so a position outside the buffer is handled here as no room.
    // With length 10 and position 8, a request for 4 yields 2.
    if (wanted <= 0 || position < 0 || position >= length) return 0;
    return std::min(wanted, length - position);
}

void RamStream::read(void* destination, int size) {
    if (size <= 0) return;
    const int inside = bytesInside(size);
    if (inside > 0) std::memcpy(destination, buffer + position, static_cast<std::size_t>(inside));
    if (inside < size) {
        // Clears the part that could not be supplied, so the caller's buffer is filled to its full
        // size.
        std::memset(static_cast<std::uint8_t*>(destination) + inside, 0, static_cast<std::size_t>(size - inside));
        kLog.print("RamStream '%s': read of %d bytes at %d passes its length %d\n", displayName(), size, position,
                   length);
    }
    // Advances by the bytes really copied, so a read that runs over stops at the length.
    position += inside;
}

void RamStream::write(const void* source, int size) {
    if (size <= 0) return;
    const int inside = bytesInside(size);
    if (inside > 0) std::memcpy(buffer + position, source, static_cast<std::size_t>(inside));
    if (inside < size) {
        kLog.print("RamStream '%s': write of %d bytes at %d cut at its length %d\n", displayName(), size, position,
                   length);
    }
    position += inside;
}

// Negative once the position is set beyond the length; readStringLength and TextTokenizer clamp it
// to zero.
int RamStream::getPending() { return length - position; }
int RamStream::getPosition() { return position; }
void RamStream::setPosition(int newPosition) { position = newPosition; }
int RamStream::getLength() { return length; }
// Moves the limit only: the caller's memory must already be that large.
void RamStream::setLength(int newLength) { length = newLength; }
