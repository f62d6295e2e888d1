#pragma once
// Open files with UTF-8 names, read at an offset or written in order. One handle per object;
// moving transfers it, and destruction closes it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace ambrel::platform {

class InputFile {
public:
    InputFile() = default;
    ~InputFile() { close(); }
    InputFile(InputFile&& other) noexcept : native_(other.native_) { other.native_ = kClosed; }
    InputFile& operator=(InputFile&& other) noexcept;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Opens an existing regular file for reading raw bytes; false when it cannot.
    bool open(const std::string& path);
    bool isOpen() const { return native_ != kClosed; }
    std::optional<std::uint64_t> size() const;
    // Reads up to `length` bytes at `offset`; returns the count read (short at the end of the file).
    std::size_t readAt(std::uint64_t offset, void* buffer, std::size_t length) const;
    void close();

private:
    static constexpr std::intptr_t kClosed = -1;  // a file descriptor or a handle value
    std::intptr_t native_ = kClosed;
};

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile() { close(); }
    OutputFile(OutputFile&& other) noexcept : native_(other.native_) { other.native_ = kClosed; }
    OutputFile& operator=(OutputFile&& other) noexcept;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates the file or truncates it, for writing raw bytes.
    bool create(const std::string& path);
    bool isOpen() const { return native_ != kClosed; }
    // Writes all `length` bytes; false when any could not be written.
    bool write(const void* data, std::size_t length);
    // Flushes the written bytes through to the storage device.
    bool sync();
    // True when the file was open and closed cleanly.
    bool close();

private:
    static constexpr std::intptr_t kClosed = -1;
    std::intptr_t native_ = kClosed;
};

}  // namespace ambrel::platform
