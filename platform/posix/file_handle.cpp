// Open files on POSIX hosts: file descriptors, positioned reads.
#include "platform/file_handle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host_files.h"

namespace ambrel::platform {

namespace {

constexpr mode_t kNewFileMode = 0666;  // narrowed by the user's umask

int fd(std::intptr_t native) { return static_cast<int>(native); }

}  // namespace

bool InputFile::open(const std::string& path) {
    // The old file goes first, so a failed open leaves the object closed and not on the former
    // file.
    close();
    int descriptor;
    do {
        descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) return false;
    struct stat info {};
    // A folder can be opened for reading too, hence the type check. Asking the descriptor and not
    // the path makes the answer hold for the very file opened.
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

// Reads at an offset without moving the descriptor's position. It may return fewer bytes than
// asked, and 0 stands for the end of the file as well as an error, so a caller that wants the full
// length must go on until 0.
std::size_t host::readSomeAt(std::intptr_t native, std::uint64_t offset, void* buffer, std::size_t length) {
    for (;;) {
        const ssize_t got = ::pread(fd(native), buffer, length, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        return got > 0 ? static_cast<std::size_t>(got) : 0;
    }
}

void InputFile::close() {
    if (!isOpen()) return;
    ::close(fd(native_));
    native_ = kClosed;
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

// May write only part of the data; 0 means no progress, so a loop over it has to stop there.
std::size_t host::writeSome(std::intptr_t native, const void* data, std::size_t length) {
    for (;;) {
        const ssize_t put = ::write(fd(native), data, length);
        if (put < 0 && errno == EINTR) continue;
        return put > 0 ? static_cast<std::size_t>(put) : 0;
    }
}

bool OutputFile::sync() { return isOpen() && ::fsync(fd(native_)) == 0; }

bool OutputFile::close() {
    if (!isOpen()) return false;
    const bool closed = ::close(fd(native_)) == 0;
    // Forgotten even when close reports an error: the number may already belong to another file,
    // which a second close would hit.
    native_ = kClosed;
    return closed;
}

}  // namespace ambrel::platform
