// Open files on POSIX hosts: file descriptors, positioned reads.
#include "platform/file_handle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace ambrel::platform {

namespace {

constexpr mode_t kNewFileMode = 0666;  // narrowed by the user's umask

int fd(std::intptr_t native) { return static_cast<int>(native); }

}  // namespace

InputFile& InputFile::operator=(InputFile&& other) noexcept {
    if (this != &other) {
        close();
        native_ = other.native_;
        other.native_ = kClosed;
    }
    return *this;
}

bool InputFile::open(const std::string& path) {
    close();
    int descriptor;
    do {
        descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) return false;
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(descriptor);
        return false;
    }
    native_ = descriptor;
    return true;
}

std::optional<std::uint64_t> InputFile::size() const {
    struct stat info {};
    if (!isOpen() || ::fstat(fd(native_), &info) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(info.st_size);
}

std::size_t InputFile::readAt(std::uint64_t offset, void* buffer, std::size_t length) const {
    if (!isOpen()) return 0;
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < length) {
        const ssize_t got = ::pread(fd(native_), out + done, length - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

void InputFile::close() {
    if (!isOpen()) return;
    ::close(fd(native_));
    native_ = kClosed;
}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
    if (this != &other) {
        close();
        native_ = other.native_;
        other.native_ = kClosed;
    }
    return *this;
}

bool OutputFile::create(const std::string& path) {
    close();
    int descriptor;
    do {
        descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kNewFileMode);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) return false;
    native_ = descriptor;
    return true;
}

bool OutputFile::write(const void* data, std::size_t length) {
    if (!isOpen()) return false;
    const auto* in = static_cast<const unsigned char*>(data);
    std::size_t done = 0;
    while (done < length) {
        const ssize_t put = ::write(fd(native_), in + done, length - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        done += static_cast<std::size_t>(put);
    }
    return true;
}

bool OutputFile::sync() { return isOpen() && ::fsync(fd(native_)) == 0; }

bool OutputFile::close() {
    if (!isOpen()) return false;
    const bool closed = ::close(fd(native_)) == 0;
    native_ = kClosed;
    return closed;
}

}  // namespace ambrel::platform
