/*
 * Takes a layout apart front to back, with need checking each request against the bytes left
 * before the source is touched. The first fault is kept in fatalText_, and from then on the gated
 * reads return false without reading, so a caller can chain reads and test failed() once.
 * position_ advances with the bytes taken, because align works out its padding from it.
 */
#include "game/screens/q2d_stream.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/module_log.h"

namespace {

const ambrel::ModuleLog kLog{"Q2DStream"};
constexpr const char* kDamaged = "Screen Data is wrong.\n";
constexpr int kMessageCapacity = 256;
constexpr std::uint8_t kRefTypeA = 0;  // the two reference kinds layouts use; both mean the same here
constexpr std::uint8_t kRefTypeB = 2;

}  // namespace

// Only the first fault is stored and printed, so the log shows the cause and not what follows from
// it. The text is kept as a pointer, so it must outlive the stream. The false result lets a reader
// return this call directly.
bool Q2DStream::fail(const char* fatalText, const char* format, ...) {
    char message[kMessageCapacity];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    if (fatalText_ == nullptr) {
        fatalText_ = fatalText;
        kLog.print("%s", message);
    }
    return false;
}

int Q2DStream::bytesLeft() { return stream_.getPending(); }

bool Q2DStream::need(int count, const char* what) {
    if (failed()) return false;
    const int left = bytesLeft();
    if (count >= 0 && count <= left) return true;
    return fail(kDamaged, "layout ends early at byte %d: %s needs %d bytes, %d are left\n", position_, what, count,
                left);
}

bool Q2DStream::readByte(std::uint8_t& value) {
    value = 0;
    if (!need(1, "a byte")) return false;
    value = stream_.readByte();
    position_ += 1;
    return true;
}

bool Q2DStream::readShort(std::int16_t& value) {
    value = 0;
    if (!need(2, "a 16-bit value")) return false;
    value = stream_.readShort();
    position_ += 2;
    return true;
}

bool Q2DStream::readBytes(void* buffer, int count) {
    if (!need(count, "a field")) return false;
    if (count > 0) stream_.read(buffer, count);
    position_ += count;
    return true;
}

// At offset 6 the padding is (4 - 2) % 4 = 2. At offset 8 the outer modulo turns 4 into 0, so an
// aligned offset skips nothing.
bool Q2DStream::align() {
    const int padding = (kAlignment - position_ % kAlignment) % kAlignment;
    std::uint8_t scratch[kAlignment];
    if (!need(padding, "the padding")) return false;
    return readBytes(scratch, padding);
}

char* Q2DStream::readResourceName(const char* dataType) {
    std::uint8_t refType = 0, length = 0;
    if (!readByte(refType) || !readByte(length)) return nullptr;
    if (length == 0) return nullptr;
    if (refType != kRefTypeA && refType != kRefTypeB) {
        fail(kDamaged, "Unknown refType %d \n", refType);
        return nullptr;
    }
    if (std::strcmp(dataType, "TIMG") != 0 && std::strcmp(dataType, "TLUT") != 0 &&
        std::strcmp(dataType, "FONT") != 0) {
        fail("can't load.", "Unknown dataType.\n");
        return nullptr;
    }
    // Checked before the allocation, so the read below has its bytes and a short file leaves no
    // buffer behind.
    if (!need(length, "a resource name")) return nullptr;
    auto* name = new char[length + 1];
    readBytes(name, length);
    name[length] = '\0';
    return name;
}
