// Files and folders on Windows: UTF-8 names converted for the wide-character calls.
#include "platform/files.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <optional>
#include <utility>

#include "platform/host_files.h"
#include "platform/win32/wide_string.h"

namespace ambrel::platform {

using win32::toUtf8;
using win32::toWide;

namespace {

// Largest piece handed to one ReadFile or WriteFile call (their sizes are 32-bit).
constexpr DWORD kIoChunk = 1u << 30;
constexpr DWORD kReadChunk = 64 * 1024;
// Names tried for the temporary file of a replace before giving up.
constexpr int kTemporaryNameAttempts = 100;

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }
bool isSeparator(char c) { return c == '\\' || c == '/'; }

class Handle {
public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() { close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
    HANDLE get() const { return h_; }
    bool close() {
        if (!valid()) return true;
        const bool ok = ::CloseHandle(h_) != 0;
        h_ = INVALID_HANDLE_VALUE;
        return ok;
    }

private:
    HANDLE h_;
};

DWORD attributesOf(const std::string& path) {
    const std::wstring wide = toWide(path);
    if (wide.empty()) return INVALID_FILE_ATTRIBUTES;
    return ::GetFileAttributesW(wide.c_str());
}

bool writeAll(HANDLE h, const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    while (size > 0) {
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(size, kIoChunk));
        DWORD written = 0;
        if (!::WriteFile(h, p, piece, &written, nullptr) || written == 0) return false;
        p += written;
        size -= written;
    }
    return true;
}

bool removeTreeAt(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    }
    if (attributes & FILE_ATTRIBUTE_READONLY) {
        ::SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    }
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return ::DeleteFileW(path.c_str()) != 0;
    // A junction or folder link is removed itself; what it points at is left alone.
    if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        WIN32_FIND_DATAW entry;
        const HANDLE find = ::FindFirstFileW((path + L"\\*").c_str(), &entry);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = entry.cFileName;
                if (name == L"." || name == L"..") continue;
                removeTreeAt(path + L"\\" + name);
            } while (::FindNextFileW(find, &entry));
            ::FindClose(find);
        }
    }
    return ::RemoveDirectoryW(path.c_str()) != 0;
}

std::wstring fullPath(const std::wstring& path) {
    const DWORD needed = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return path;
    std::wstring buffer(needed, L'\0');
    const DWORD length = ::GetFullPathNameW(path.c_str(), needed, buffer.data(), nullptr);
    if (length == 0 || length >= needed) return path;
    buffer.resize(length);
    return buffer;
}

// Puts `from` in the place of `to`. Both must be closed and `from` already flushed.
// A replacing move is one rename, so a process stopped at any moment leaves the old file or the
// new one. ReplaceFileW is not: it can remove the old file before the new one has its name, and
// leaves helper files beside it, so it only finishes a move that failed (a target held open).
bool replaceFlushed(const std::wstring& relativeFrom, const std::wstring& relativeTo) {
    // ReplaceFileW refuses relative names on some systems; full paths work everywhere.
    const std::wstring from = fullPath(relativeFrom);
    const std::wstring to = fullPath(relativeTo);
    const DWORD target = ::GetFileAttributesW(to.c_str());
    if (target != INVALID_FILE_ATTRIBUTES && (target & FILE_ATTRIBUTE_DIRECTORY)) return false;
    if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    return target != INVALID_FILE_ATTRIBUTES &&
           ::ReplaceFileW(to.c_str(), from.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
}

// Where a replace writes. A link is followed to the file it names, so that the link stays a
// link; a folder, or a link that leads to no file on a disk, refuses the write.
std::optional<std::wstring> replaceTarget(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        if (::GetLastError() == ERROR_FILE_NOT_FOUND) return path;
        return std::nullopt;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return std::nullopt;
    if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return path;
    Handle file(::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid() || ::GetFileType(file.get()) != FILE_TYPE_DISK) return std::nullopt;
    const DWORD needed = ::GetFinalPathNameByHandleW(file.get(), nullptr, 0, FILE_NAME_NORMALIZED);
    if (needed == 0) return std::nullopt;
    std::wstring final(needed, L'\0');
    const DWORD length = ::GetFinalPathNameByHandleW(file.get(), final.data(), needed, FILE_NAME_NORMALIZED);
    if (length == 0 || length >= needed) return std::nullopt;
    final.resize(length);
    return final;
}

}  // namespace

bool fileExists(const std::string& path) {
    const DWORD attributes = attributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool directoryExists(const std::string& path) {
    const DWORD attributes = attributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool createDirectories(const std::string& path) {
    const std::wstring wide = toWide(path);
    if (wide.empty()) return false;
    if (directoryExists(path)) return true;
    // Every separator after the first piece ends a prefix that must exist; drive roots and
    // "\\server\share" prefixes already do, and creating them merely fails harmlessly.
    for (std::size_t i = 1; i <= wide.size(); ++i) {
        if (i < wide.size() && !isSeparator(wide[i])) continue;
        if (isSeparator(wide[i - 1])) continue;
        const std::wstring prefix = wide.substr(0, i);
        const DWORD attributes = ::GetFileAttributesW(prefix.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
        ::CreateDirectoryW(prefix.c_str(), nullptr);
    }
    return directoryExists(path);
}

NewDirectory createNewDirectory(const std::string& path) {
    const std::wstring wide = toWide(path);
    if (wide.empty()) return NewDirectory::failed;
    if (::CreateDirectoryW(wide.c_str(), nullptr) != 0) return NewDirectory::created;
    const DWORD error = ::GetLastError();
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? NewDirectory::exists : NewDirectory::failed;
}

bool removeFile(const std::string& path) {
    const std::wstring wide = toWide(path);
    return !wide.empty() && ::DeleteFileW(wide.c_str()) != 0;
}

bool removeTree(const std::string& path) {
    std::wstring wide = toWide(path);
    while (wide.size() > 1 && isSeparator(wide.back())) wide.pop_back();
    return !wide.empty() && removeTreeAt(wide);
}

bool host::listInto(const std::string& path, std::vector<std::string>& names) {
    std::wstring pattern = toWide(path);
    if (pattern.empty()) return false;
    if (!isSeparator(pattern.back())) pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW entry;
    const HANDLE find = ::FindFirstFileW(pattern.c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return false;
    do {
        const std::wstring name = entry.cFileName;
        if (name != L"." && name != L"..") names.push_back(toUtf8(name));
    } while (::FindNextFileW(find, &entry));
    // The loop also ends on an error; only the last error tells it from the listing's end.
    const bool failed = ::GetLastError() != ERROR_NO_MORE_FILES;
    ::FindClose(find);
    std::sort(names.begin(), names.end());
    return !failed;
}

std::optional<std::uint64_t> fileSize(const std::string& path) {
    const std::wstring wide = toWide(path);
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (wide.empty() || !::GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return std::nullopt;
    return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::optional<std::vector<std::uint8_t>> readFile(const std::string& path) {
    const std::wstring wide = toWide(path);
    if (wide.empty()) return std::nullopt;
    Handle file(::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return std::nullopt;
    std::vector<std::uint8_t> data;
    LARGE_INTEGER size;
    if (::GetFileSizeEx(file.get(), &size) && size.QuadPart > 0) data.reserve(static_cast<std::size_t>(size.QuadPart));
    // Read to the end rather than trusting the size: the file may change meanwhile.
    std::size_t used = 0;
    for (;;) {
        data.resize(used + kReadChunk);
        DWORD got = 0;
        if (!::ReadFile(file.get(), data.data() + used, kReadChunk, &got, nullptr)) return std::nullopt;
        if (got == 0) break;
        used += got;
    }
    data.resize(used);
    return data;
}

std::uint64_t host::currentProcessId() { return ::GetCurrentProcessId(); }

bool host::processRunning(std::uint64_t id) {
    if (id == 0 || id > MAXDWORD) return false;
    HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(id));
    if (process == nullptr) return ::GetLastError() == ERROR_ACCESS_DENIED;
    DWORD code = 0;
    const bool running = ::GetExitCodeProcess(process, &code) != 0 && code == STILL_ACTIVE;
    ::CloseHandle(process);
    return running;
}

BoundedReadStatus host::readRegularUpTo(const std::string& path, std::size_t limit, std::string& data) {
    const std::wstring wide = toWide(path);
    if (wide.empty()) return BoundedReadStatus::failed;
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return BoundedReadStatus::missing;
        return BoundedReadStatus::failed;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        return BoundedReadStatus::notRegular;
    }
    Handle file(::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return BoundedReadStatus::failed;
    if (::GetFileType(file.get()) != FILE_TYPE_DISK) {
        return BoundedReadStatus::notRegular;
    }
    while (data.size() < limit) {
        const std::size_t used = data.size();
        data.resize(std::min(limit, used + kReadChunk));
        DWORD got = 0;
        if (!::ReadFile(file.get(), data.data() + used, static_cast<DWORD>(data.size() - used), &got, nullptr)) {
            return BoundedReadStatus::failed;
        }
        data.resize(used + got);
        if (got == 0) break;
    }
    return BoundedReadStatus::ok;
}

bool writeFile(const std::string& path, const void* data, std::size_t size) {
    const std::wstring wide = toWide(path);
    if (wide.empty()) return false;
    Handle file(::CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return false;
    const bool written = writeAll(file.get(), data, size);
    return file.close() && written;
}

bool moveReplacing(const std::string& from, const std::string& to) {
    const std::wstring wideFrom = toWide(from);
    const std::wstring wideTo = toWide(to);
    if (wideFrom.empty() || wideTo.empty()) return false;
    {
        // Flushing needs write access; nobody else may be writing the file being moved.
        Handle file(::CreateFileW(wideFrom.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.valid() || !::FlushFileBuffers(file.get())) return false;
    }
    return replaceFlushed(wideFrom, wideTo);
}

void prepareReplace(const std::string& path) {
    const std::wstring named = toWide(path);
    if (named.empty()) return;
    if (const auto found = replaceTarget(named)) host::sweepLeftoversOnce(toUtf8(*found));
}

namespace {

// The replace itself: a fresh temporary beside `target` (its name built in `temporary`), written,
// flushed and moved over `target`.
bool replaceVia(const std::wstring& target, std::wstring& temporary, const void* data, std::size_t size) {
    static std::atomic<unsigned> counter{0};
    HANDLE h = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < kTemporaryNameAttempts && h == INVALID_HANDLE_VALUE; ++attempt) {
        host::makeTemporaryName(temporary, target, host::currentProcessId(), counter++);
        h = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) return false;
    }
    Handle file(h);
    if (!file.valid()) return false;
    const bool written = writeAll(file.get(), data, size) && ::FlushFileBuffers(file.get());
    const bool closed = file.close();
    if (!written || !closed || !replaceFlushed(temporary, target)) {
        ::DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool replaceFile(const std::string& path, const void* data, std::size_t size) {
    const std::wstring named = toWide(path);
    if (named.empty()) return false;
    const auto found = replaceTarget(named);
    if (!found) return false;
    const std::wstring& target = *found;
    host::sweepLeftoversOnce(toUtf8(target));
    std::wstring temporary;
    return replaceVia(target, temporary, data, size);
}

// The folder is only needed by the POSIX sync of the renamed entry.
PreparedReplace::PreparedReplace(std::string path) : path_(std::move(path)), widePath_(toWide(path_)) {
    wideTemporary_.reserve(widePath_.size() + host::kTemporaryNameExtra);
    prepareReplace(path_);
}

bool replaceFile(PreparedReplace& file, const void* data, std::size_t size) {
    if (file.widePath_.empty()) return false;
    const DWORD attributes = ::GetFileAttributesW(file.widePath_.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        if (::GetLastError() != ERROR_FILE_NOT_FOUND) return false;
    } else if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) {
        return replaceFile(file.path_, data, size);  // a link is followed, a folder refused, the general way
    }
    return replaceVia(file.widePath_, file.wideTemporary_, data, size);
}

std::string currentDirectory() {
    const DWORD needed = ::GetCurrentDirectoryW(0, nullptr);
    if (needed == 0) return {};
    std::wstring buffer(needed, L'\0');
    const DWORD length = ::GetCurrentDirectoryW(needed, buffer.data());
    if (length == 0 || length >= needed) return {};
    buffer.resize(length);
    return toUtf8(buffer);
}

bool setCurrentDirectory(const std::string& path) {
    const std::wstring wide = toWide(path);
    return !wide.empty() && ::SetCurrentDirectoryW(wide.c_str()) != 0;
}

std::string absolutePath(const std::string& path) {
    const std::wstring wide = toWide(path.empty() ? std::string(".") : path);
    if (wide.empty()) return {};
    const DWORD needed = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return {};
    std::wstring buffer(needed, L'\0');
    const DWORD length = ::GetFullPathNameW(wide.c_str(), needed, buffer.data(), nullptr);
    if (length == 0 || length >= needed) return {};
    buffer.resize(length);
    return toUtf8(buffer);
}

std::string temporaryDirectory() {
    wchar_t buffer[MAX_PATH + 1];  // GetTempPathW never needs more than MAX_PATH + 1
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, buffer);
    if (length == 0 || length > MAX_PATH) return {};
    std::wstring dir(buffer, length);
    // Keep the root of a drive ("C:\") whole; drop the trailing separator otherwise.
    while (dir.size() > 3 && isSeparator(dir.back())) dir.pop_back();
    return toUtf8(dir);
}

std::string joinPath(std::string_view a, std::string_view b) {
    if (a.empty()) return std::string(b);
    if (b.empty()) return std::string(a);
    std::string result(a);
    if (!isSeparator(result.back())) result += '\\';
    while (!b.empty() && isSeparator(b.front())) b.remove_prefix(1);
    result += b;
    return result;
}

std::string lastFileErrorText() {
    const DWORD error = ::GetLastError();
    constexpr DWORD kMessageChars = 512;
    wchar_t message[kMessageChars] = {};
    const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                                          MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), message, kMessageChars, nullptr);
    std::wstring_view text(message, length);
    // The system's messages end with a line break.
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) {
        text.remove_suffix(1);
    }
    if (error == 0 || text.empty()) return "unknown error";
    return toUtf8(text);
}

}  // namespace ambrel::platform
