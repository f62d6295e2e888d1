#pragma once
// The reader side of screen layout files (".blo"): a flat, big-endian sequence of blocks whose
// kinds 1 and 2 bracket child lists. It reads front to back, counts the bytes it took (padding
// is computed from the file offset) and checks every count and size against the bytes left, so
// that a damaged file ends reading with a failure instead of reading past its end.
#include <cstdint>

class Stream;

class Q2DStream {
public:
    static constexpr int kAlignment = 4;  // records are padded to file offsets that are multiples of 4

    explicit Q2DStream(Stream& source) : stream_(source) {}

    // Each reader returns false (and records the failure) when the bytes are not there.
    bool readByte(std::uint8_t& value);
    bool readShort(std::int16_t& value);
    bool readBytes(void* buffer, int count);
    // Skips the padding up to the next multiple of 4 of the file offset.
    bool align();
    int position() const { return position_; }
    int bytesLeft();

    // One resource reference: null for length 0 (and also after a failure; see failed()).
    // `dataType` is "TIMG", "TLUT" or "FONT". The name is allocated with new[].
    char* readResourceName(const char* dataType);
    static char* readResourceName(Q2DStream& stream, const char* dataType) { return stream.readResourceName(dataType); }

    // Records a fault: printed through the module print now, `fatalText` for the caller's stop.
    bool fail(const char* fatalText, const char* format, ...) __attribute__((format(printf, 3, 4)));
    bool failed() const { return fatalText_ != nullptr; }
    const char* fatalText() const { return fatalText_; }

private:
    bool need(int count, const char* what);

    Stream& stream_;
    int position_ = 0;
    const char* fatalText_ = nullptr;
};
