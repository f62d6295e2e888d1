#pragma once
// Reads the big-endian data files of models and animations without ever passing the bytes
// the stream had left when reading began: a value, count or size that the file cannot hold
// stops the program with a message naming the file.
#include <cstdint>

class Stream;
struct Vector3f;
struct Colour;

class BoundedReader {
public:
    static constexpr int kPaddingAlignment = 32;  // model chunks and their sections start on 32-byte offsets

    // The position counts from the stream's current byte, which is offset 0 of the file.
    BoundedReader(Stream& stream, const char* fileName);

    std::int32_t readInt();
    std::uint32_t readU32() { return static_cast<std::uint32_t>(readInt()); }
    std::int16_t readShort();
    std::uint16_t readU16() { return static_cast<std::uint16_t>(readShort()); }
    std::uint8_t readByte();
    float readFloat();
    void readVector(Vector3f& out);
    void readColour(Colour& out);
    void read(void* buffer, std::int64_t length);
    void skip(std::int64_t length);
    // Skips to the next file offset that is a multiple of 32 (nothing when already there).
    void skipPadding();
    // A u32 length and that many bytes: a new NUL-terminated text.
    char* readString();

    // An i32 count of records that take at least minRecordBytes each in the file.
    int readCount(const char* what, int minRecordBytes);
    // Fatal unless 0 <= count and count records of minRecordBytes fit in the bytes left.
    void checkCount(const char* what, std::int64_t count, std::int64_t minRecordBytes) const;
    // Fatal unless -1 <= index < limit (allowNone) or 0 <= index < limit.
    void checkIndex(const char* what, std::int64_t index, std::int64_t limit, bool allowNone = false) const;

    // Stops the program: "<file>: <message>".
    [[noreturn]] void fail(const char* format, ...) const __attribute__((format(printf, 2, 3)));

    int position() const { return position_; }
    std::int64_t pending() const { return pending_; }
    const char* fileName() const { return fileName_; }
    Stream& stream() { return stream_; }

private:
    void need(std::int64_t bytes);

    Stream& stream_;
    const char* fileName_;
    int position_ = 0;
    std::int64_t pending_ = 0;
};
