// What open files do the same on every host: moving a handle, and reading or writing whole
// ranges through the host's single transfers.
#include "platform/file_handle.h"

#include "platform/host_files.h"

namespace ambrel::platform {

std::size_t InputFile::readAt(std::uint64_t offset, void* buffer, std::size_t length) const {
    if (!isOpen()) return 0;
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < length) {
        const std::size_t got = host::readSomeAt(native_, offset + done, out + done, length - done);
        // A 0 ends the loop whatever its cause, so a caller that needs the whole range must
        // compare the count with `length`.
        if (got == 0) break;
        done += got;
    }
    return done;
}

bool OutputFile::write(const void* data, std::size_t length) {
    if (!isOpen()) return false;
    const auto* in = static_cast<const unsigned char*>(data);
    std::size_t done = 0;
    while (done < length) {
        const std::size_t put = host::writeSome(native_, in + done, length - done);
        // Pieces from earlier rounds stay written when a later one fails. A `length` of 0 on an
        // open file succeeds without a host call.
        if (put == 0) return false;
        done += put;
    }
    return true;
}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
    // Without this test a self-move would close the handle and lose it.
    if (this != &other) {
        close();
        native_ = other.native_;
        other.native_ = kClosed;
    }
    return *this;
}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
    if (this != &other) {
        // The result of closing the old file is dropped here; call close() first where it matters.
        close();
        native_ = other.native_;
        other.native_ = kClosed;
    }
    return *this;
}

}  // namespace ambrel::platform
