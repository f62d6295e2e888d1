#pragma once
// Big-endian byte streams: every data file of the game is read through this family.
#include <cstdint>

namespace ambrel::dvd {
struct FileInfo;
}

// The string record of streams and parameters: capacity (characters, not counting the
// terminating zero) and the text.
struct String {
    int capacity = 0;
    char* text = nullptr;
};

class Stream {
public:
    static constexpr int kPrintBufferSize = 1024;  // longest text one print can write, with its zero

    virtual int readInt();
    virtual std::uint8_t readByte();
    virtual std::int16_t readShort();
    virtual float readFloat();
    // The string readers read a u32 length and that many bytes, then terminate the text.
    // A length beyond the bytes left is a bad record: only the bytes that are there are
    // read (the rest would read as zeros anyway) and a message is printed.
    virtual char* readString(char* buffer, int capacity);
    virtual char* readString(String& str);  // reuses the record's buffer when large enough
    virtual char* readString();             // a new text on the current game heap
    virtual void writeInt(int value);
    virtual void writeByte(std::uint8_t value);
    virtual void writeShort(std::int16_t value);
    virtual void writeFloat(float value);
    virtual void writeString(const char* text);
    // Length rounded up to 4, the text, zero padding up to that length.
    virtual void writeString(const String& str);
    virtual void read(void* buffer, int length) = 0;
    virtual void write(const void* buffer, int length) = 0;
    virtual int getPending();  // bytes left to read
    virtual int getAvailable();
    virtual void close();
    virtual int query();
    virtual void flush();

    // Formats into a 1024-byte buffer and writes the result through `write`.
    void print(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // The name for messages: never null.
    const char* displayName() const { return name ? name : "<unknown>"; }

    const char* name = nullptr;  // the file path for file streams

protected:
    Stream() = default;
    Stream(const Stream&) = default;
    Stream& operator=(const Stream&) = default;
    // Streams are never deleted through this base (the game's live on heaps that are reset whole).
    ~Stream() = default;

private:
    // Length of the string record about to be read, bounded by the bytes left.
    int readStringLength();
};

class RandomAccessStream : public Stream {
public:
    virtual int getPosition() = 0;
    virtual void setPosition(int position) = 0;
    virtual int getLength() = 0;
    virtual void setLength(int length) = 0;
};

// A stream over a caller's memory buffer. Reads past the length yield zeros and writes are
// cut at it; both print a message.
class RamStream final : public RandomAccessStream {
public:
    RamStream(void* buffer, int length);
    void read(void* buffer, int length) override;
    void write(const void* buffer, int length) override;
    int getPending() override;
    int getPosition() override;
    void setPosition(int position) override;
    int getLength() override;
    void setLength(int length) override;

    std::uint8_t* buffer = nullptr;
    int position = 0;
    int length = 0;

private:
    // How many of `wanted` bytes from the position lie inside the buffer.
    int bytesInside(int wanted) const;
};
