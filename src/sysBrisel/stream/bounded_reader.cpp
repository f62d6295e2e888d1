/*
 * Checks each read against the bytes the stream had left at construction, then passes it on to the
 * stream. The scalar, block and skip reads go through need, which moves position_ and pending_
 * together, and the vector, colour, string and padding reads are built on those. The count and
 * index checks consume nothing, so callers can test a value from the file before they allocate or
 * index with it. Bytes taken directly through stream() are not counted here.
 */
#include "src/sysBrisel/stream/bounded_reader.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "src/sysBrisel/maths/colour.h"
#include "src/sysBrisel/maths/vector3f.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/module_log.h"

namespace {

const ambrel::ModuleLog kLog{"shapeBase"};

constexpr int kMessageSize = 1024;  // one failure message, before the file name goes in front
constexpr int kSkipChunk = 256;     // bytes discarded per read while skipping

}  // namespace

// The name pointer is kept, not copied, so the text must outlive the reader. A negative pending
// count is taken as 0, which makes the first non-empty read fail.
BoundedReader::BoundedReader(Stream& stream, const char* fileName)
    : stream_(stream),
      fileName_(fileName != nullptr ? fileName : stream.displayName()),
      pending_(std::max(0, stream.getPending())) {}

void BoundedReader::fail(const char* format, ...) const {
    char message[kMessageSize] = {};
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    kLog.error("%s: %s", fileName_, message);
}

void BoundedReader::need(std::int64_t bytes) {
    if (bytes < 0 || bytes > pending_) {
        fail("file ends early: %lld bytes wanted at offset 0x%x, %lld left\n", static_cast<long long>(bytes), position_,
             static_cast<long long>(pending_));
    }
    pending_ -= bytes;
    // The cast cannot lose bits: bytes is at most pending_, which began as an int.
    position_ += static_cast<int>(bytes);
}

std::int32_t BoundedReader::readInt() {
    need(4);
    return stream_.readInt();
}

std::int16_t BoundedReader::readShort() {
    need(2);
    return stream_.readShort();
}

std::uint8_t BoundedReader::readByte() {
    need(1);
    return stream_.readByte();
}

float BoundedReader::readFloat() {
    need(4);
    return stream_.readFloat();
}

void BoundedReader::readVector(Vector3f& out) {
    out.x = readFloat();
    out.y = readFloat();
    out.z = readFloat();
}

void BoundedReader::readColour(Colour& out) {
    out.r = readByte();
    out.g = readByte();
    out.b = readByte();
    out.a = readByte();
}

void BoundedReader::read(void* buffer, std::int64_t length) {
    need(length);
    if (length > 0) stream_.read(buffer, static_cast<int>(length));
}

void BoundedReader::skip(std::int64_t length) {
    need(length);
    std::uint8_t discard[kSkipChunk];
    while (length > 0) {
        // The whole length was checked above, so the pieces need no further test: 600 bytes go as
        // 256, 256 and 88.
        const int piece = static_cast<int>(std::min<std::int64_t>(length, kSkipChunk));
        stream_.read(discard, piece);
        length -= piece;
    }
}

void BoundedReader::skipPadding() {
    // At position 70 the remainder is 6, so 26 bytes are skipped to reach 96.
    const int over = position_ % kPaddingAlignment;
    if (over != 0) skip(kPaddingAlignment - over);
}

char* BoundedReader::readString() {
    const std::uint32_t length = readU32();
    // Tested before allocating, so a corrupt length cannot ask for a huge block, and length + 1
    // cannot wrap to 0.
    if (length > pending_) fail("string of %u bytes at offset 0x%x passes the end of the file\n", length, position_);
    char* text = ambrel::heapNewArray<char>(static_cast<std::size_t>(length + 1));
    read(text, length);
    return text;
}

int BoundedReader::readCount(const char* what, int minRecordBytes) {
    const int count = readInt();
    checkCount(what, count, minRecordBytes);
    return count;
}

void BoundedReader::checkCount(const char* what, std::int64_t count, std::int64_t minRecordBytes) const {
    if (count < 0) fail("negative %s count %lld at offset 0x%x\n", what, static_cast<long long>(count), position_);
    // Multiplied in 64 bits, so a count and record size that both come from ints cannot overflow.
    // Ten records of 12 bytes need 120 bytes left.
    if (count * minRecordBytes > pending_) {
        fail("%lld %s records need at least %lld bytes at offset 0x%x, %lld left\n", static_cast<long long>(count),
             what, static_cast<long long>(count * minRecordBytes), position_, static_cast<long long>(pending_));
    }
}

void BoundedReader::checkIndex(const char* what, std::int64_t index, std::int64_t limit, bool allowNone) const {
    // With a limit of 0 only an allowed -1 passes.
    if ((allowNone && index == -1) || (index >= 0 && index < limit)) return;
    fail("%s %lld is outside 0..%lld\n", what, static_cast<long long>(index), static_cast<long long>(limit) - 1);
}
