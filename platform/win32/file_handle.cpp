// Open files on Windows: wide-character names, handles, positioned reads.
#include "platform/file_handle.h"

#include <windows.h>

#include <algorithm>
#include <limits>

#include "platform/host_files.h"
#include "platform/win32/wide_string.h"

namespace ambrel::platform {

namespace {

HANDLE handle(std::intptr_t native) { return reinterpret_cast<HANDLE>(native); }
std::intptr_t native(HANDLE h) { return reinterpret_cast<std::intptr_t>(h); }

// ReadFile and WriteFile take 32-bit counts; larger transfers go in pieces of this size.
constexpr std::size_t kLargestTransfer = std::numeric_limits<DWORD>::max() / 2;

}  // namespace

bool InputFile::open(const std::string& path) {
    close();
    // The wide name is built in room kept from the first open on the thread: a data file opened
    // in the middle of a day (a cinematic's scene, say) takes no memory.
    thread_local std::wstring wide = [] {
        std::wstring made;
        made.reserve(MAX_PATH);
        return made;
    }();
    win32::toWideInto(path, wide);
    if (wide.empty()) return false;
    HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    if (GetFileType(h) != FILE_TYPE_DISK) {
        CloseHandle(h);
        return false;
    }
    native_ = native(h);
    return true;
}

std::optional<std::uint64_t> InputFile::size() const {
    LARGE_INTEGER size{};
    if (!isOpen() || !GetFileSizeEx(handle(native_), &size)) return std::nullopt;
    return static_cast<std::uint64_t>(size.QuadPart);
}

std::size_t host::readSomeAt(std::intptr_t native, std::uint64_t offset, void* buffer, std::size_t length) {
    OVERLAPPED position{};
    position.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    position.OffsetHigh = static_cast<DWORD>(offset >> 32);
    const DWORD want = static_cast<DWORD>(std::min(length, kLargestTransfer));
    DWORD got = 0;
    if (!ReadFile(handle(native), buffer, want, &got, &position)) return 0;
    return got;
}

void InputFile::close() {
    if (!isOpen()) return;
    CloseHandle(handle(native_));
    native_ = kClosed;
}

bool OutputFile::create(const std::string& path) {
    close();
    const std::wstring wide = win32::toWide(path);
    if (wide.empty()) return false;
    // Readers may look at a log or recording while it is being written.
    HANDLE h = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    native_ = native(h);
    return true;
}

std::size_t host::writeSome(std::intptr_t native, const void* data, std::size_t length) {
    const DWORD want = static_cast<DWORD>(std::min(length, kLargestTransfer));
    DWORD put = 0;
    if (!WriteFile(handle(native), data, want, &put, nullptr)) return 0;
    return put;
}

bool OutputFile::sync() { return isOpen() && FlushFileBuffers(handle(native_)) != 0; }

bool OutputFile::close() {
    if (!isOpen()) return false;
    const bool closed = CloseHandle(handle(native_)) != 0;
    native_ = kClosed;
    return closed;
}

}  // namespace ambrel::platform
