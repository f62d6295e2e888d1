#pragma once
// An output file with its own buffer, written through to the host file when the buffer fills or
// on flush: the recordings and logs of the run modes write a little every tick and flush now and then.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_handle.h"

namespace ambrel::det {

class BufferedFile {
public:
    enum class Mode { Binary, Text };  // text: line ends are the host's ("\r\n" on Windows)

    BufferedFile() = default;
    ~BufferedFile() { close(); }
    BufferedFile(const BufferedFile&) = delete;
    BufferedFile& operator=(const BufferedFile&) = delete;

    // Creates or truncates the file; false when it cannot be opened. The first write that fails
    // is reported once on standard output (the log) and the file takes nothing more: the run
    // goes on without it.
    bool open(const std::string& path, std::size_t bufferSize, Mode mode);
    bool isOpen() const { return file_.isOpen(); }
    void write(const void* data, std::size_t length);
    void write(std::string_view text) { write(text.data(), text.size()); }
    // Hands the buffered bytes to the host file.
    void flush();
    void close();

private:
    void append(const char* data, std::size_t length);

    void writeFailed();

    platform::OutputFile file_;
    std::string path_;
    bool failed_ = false;
    std::vector<char> buffer_;
    std::size_t capacity_ = 0;
    Mode mode_ = Mode::Binary;
};

}  // namespace ambrel::det
