/*
 * Gathers written bytes in a buffer of fixed capacity and hands them to an output file when it is
 * full, on flush and on close. write turns line feeds into the host's line ends in text mode, and
 * append does the copying. After one failed write, failed_ makes later writes do nothing until
 * open succeeds again.
 */
#include "game/port/buffered_file.h"

#include <algorithm>
#include <cstdio>

namespace ambrel::det {

namespace {
#ifdef _WIN32
constexpr bool kTextLineEndIsCrLf = true;
#else
constexpr bool kTextLineEndIsCrLf = false;
#endif
}  // namespace

bool BufferedFile::open(const std::string& path, std::size_t bufferSize, Mode mode) {
    close();
    if (!file_.create(path)) return false;
    path_ = path;
    failed_ = false;
    // At least 1: with a capacity of 0 append could never take a byte and would loop forever.
    capacity_ = std::max<std::size_t>(bufferSize, 1);
    buffer_.clear();
    buffer_.reserve(capacity_);
    mode_ = mode;
    return true;
}

void BufferedFile::write(const void* data, std::size_t length) {
    if (!isOpen() || failed_) return;
    const char* bytes = static_cast<const char*>(data);
    if (mode_ == Mode::Binary || !kTextLineEndIsCrLf) {
        append(bytes, length);
        return;
    }
    std::size_t start = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (bytes[i] != '\n') continue;
        append(bytes + start, i - start);
        append("\r\n", 2);
        start = i + 1;
    }
    append(bytes + start, length - start);
}

void BufferedFile::append(const char* data, std::size_t length) {
    while (length > 0) {
        // A buffer filled to the last byte waits here until the next byte arrives.
        if (buffer_.size() == capacity_) flush();
        if (failed_) return;
        const std::size_t n = std::min(length, capacity_ - buffer_.size());
        buffer_.insert(buffer_.end(), data, data + n);
        data += n;
        length -= n;
    }
}

void BufferedFile::flush() {
    if (!isOpen() || failed_ || buffer_.empty()) return;
    // A log or recording that cannot be written is lost; the run itself goes on.
    if (!file_.write(buffer_.data(), buffer_.size())) writeFailed();
    buffer_.clear();
}

void BufferedFile::close() {
    if (!isOpen()) return;
    flush();
    // A close that fails after a reported write failure is not reported again.
    if (!file_.close() && !failed_) writeFailed();
}

void BufferedFile::writeFailed() {
    failed_ = true;
    buffer_.clear();
    std::printf("[netplay] cannot write %s: it stops here, the run goes on\n", path_.c_str());
    std::fflush(stdout);
}

}  // namespace ambrel::det
