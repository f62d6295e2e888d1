#pragma once
// A stream over one file of the disc (the "assets/" folder). Reads go straight to the disc
// in whole 32-byte units, so the caller's buffer must have room for the rounding.
#include "src/sysBrisel/console/dvd.h"
#include "src/sysBrisel/stream/stream.h"

class DVDStream final : public Stream {
public:
    static constexpr int kBufferSize = 0x40000;  // 256 KB
    static constexpr int kReadUnit = 32;         // disc reads move whole 32-byte units

    // Open disc files in the whole process: counted up by System::openFile, down by close.
    static int openFileCount;

    DVDStream() = default;

    // Reads `length` rounded up to 32 bytes at the position; a short read is fatal.
    void read(void* buffer, int length) override;
    void write(const void* buffer, int length) override;
    int getPending() override;  // never negative
    void close() override;

    int getPosition() { return 0; }
    void setPosition(int) {}
    int getLength() { return getAvailable(); }

    ambrel::dvd::FileInfo file;
    int position = 0;
    int fileLength = 0;
    bool opened = false;
    int bufferSize = kBufferSize;
};
