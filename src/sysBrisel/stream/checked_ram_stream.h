#pragma once
// Memory streams that never read or write outside their buffer: a refused operation moves the
// position to the length and clears the ok flag, which stays clear. The generator cache and the
// day-end save test the flag after a series of reads or writes.
#include <cstdint>

#include "src/sysBrisel/stream/stream.h"

class CheckedRamStream final : public RandomAccessStream {
public:
    CheckedRamStream(const void* buffer, int length);

    // A read that does not fit zero-fills the destination and fails the stream.
    void read(void* destination, int size) override;
    // Reading streams refuse every write.
    void write(const void* source, int size) override;
    int getPending() override;
    int getPosition() override { return position; }
    void setPosition(int newPosition) override { position = newPosition; }
    int getLength() override { return length; }
    void setLength(int newLength) override { length = newLength; }

    const std::uint8_t* buffer = nullptr;
    int position = 0;
    int length = 0;
    bool ok = true;
};

class CheckedWriteRamStream final : public RandomAccessStream {
public:
    CheckedWriteRamStream(void* buffer, int length);

    // Writing streams refuse every read (the destination is zero-filled).
    void read(void* destination, int size) override;
    // A write that does not fit copies nothing and fails the stream.
    void write(const void* source, int size) override;
    int getPending() override;
    int getPosition() override { return position; }
    void setPosition(int newPosition) override { position = newPosition; }
    int getLength() override { return length; }
    void setLength(int newLength) override { length = newLength; }

    std::uint8_t* buffer = nullptr;
    int position = 0;
    int length = 0;
    bool ok = true;
};
