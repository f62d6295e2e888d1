/*
 * Serves reads of any length by copying from a buffer and refilling it from the source whenever it
 * runs out. init must come first, because it sets the source and already reads the first piece
 * from it.
 */
#include "src/sysBrisel/stream/buffered_input_stream.h"

#include <algorithm>
#include <cstring>

void BufferedInputStream::init(const char* streamName, std::uint8_t* readBuffer, int readBufferSize, Stream* from) {
    name = streamName;
    buffer = readBuffer;
    bufferSize = readBufferSize;
    source = from;
    totalDelivered = 0;
    refill();
}

void BufferedInputStream::refill() {
    bufferCount = std::max(0, std::min(bufferSize, source->getPending()));
    if (bufferCount > 0) source->read(buffer, bufferCount);
    bufferPosition = 0;
}

void BufferedInputStream::read(void* destination, int length) {
    auto* out = static_cast<std::uint8_t*>(destination);
    int left = length;
    while (left > 0) {
        if (bufferPosition >= bufferCount) refill();
        // Still empty after a refill means the source has ended. The zeros count as delivered, so
        // totalDelivered can pass the source's size.
        if (bufferCount == 0) {
            std::memset(out, 0, static_cast<std::size_t>(left));
            totalDelivered += left;
            return;
        }
        // With a full 32-byte buffer, a read of 50 copies 32, refills, then copies 18.
        const int part = std::min(bufferCount - bufferPosition, left);
        std::memcpy(out, buffer + bufferPosition, static_cast<std::size_t>(part));
        out += part;
        left -= part;
        bufferPosition += part;
        totalDelivered += part;
    }
}

void BufferedInputStream::write(const void*, int) {}

int BufferedInputStream::getPending() { return (bufferCount - bufferPosition) + source->getPending(); }

void BufferedInputStream::close() { source->close(); }
