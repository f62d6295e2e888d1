#pragma once
// A read buffer in front of another stream: the source is read in large pieces and the
// reader takes any number of bytes. Reading past the source's end yields zeros.
#include <cstdint>

#include "src/sysBrisel/stream/stream.h"

class BufferedInputStream final : public Stream {
public:
    BufferedInputStream() = default;

    // Takes the buffer and the source, then fills the buffer with what fits of the source.
    void init(const char* streamName, std::uint8_t* readBuffer, int readBufferSize, Stream* from);

    void read(void* buffer, int length) override;
    void write(const void* buffer, int length) override;
    int getPending() override;  // bytes left in the buffer plus the source's
    void close() override;      // closes the source

    int getPosition() { return totalDelivered; }
    void setPosition(int) {}
    int getLength() { return 0; }

    std::uint8_t* buffer = nullptr;
    int bufferSize = 0;
    int bufferCount = 0;     // bytes in the buffer
    int bufferPosition = 0;  // next byte to hand out
    int totalDelivered = 0;
    Stream* source = nullptr;

private:
    void refill();
};
