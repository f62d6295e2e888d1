#include "platform/link_info.h"

#include <windows.h>

#include "platform/win32/wide_string.h"

namespace ambrel::platform {

namespace {

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool isPlainDirectory(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

std::wstring fullPath(const std::wstring& path) {
    const DWORD needed = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return {};
    std::wstring buffer(needed, L'\0');
    const DWORD length = ::GetFullPathNameW(path.c_str(), needed, buffer.data(), nullptr);
    if (length == 0 || length >= needed) return {};
    buffer.resize(length);
    return buffer;
}

// Length of the root of a full path: "C:\", "\\server\share\", and their "\\?\" forms; 0 when
// the path has none of them.
std::size_t rootLength(const std::wstring& path) {
    std::size_t at = 0;
    bool unc = false;
    if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) {
        at = 8;
        unc = true;
    } else if (path.rfind(L"\\\\?\\", 0) == 0) {
        at = 4;
    } else if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
        at = 2;
        unc = true;
    }
    if (!unc) {
        if (path.size() >= at + 3 && path[at + 1] == L':' && isSeparator(path[at + 2])) return at + 3;
        return 0;
    }
    // Server and share names, each followed by a separator (or the end of the path).
    for (int piece = 0; piece < 2; ++piece) {
        const std::size_t start = at;
        while (at < path.size() && !isSeparator(path[at])) ++at;
        if (at == start) return 0;
        if (at < path.size()) ++at;
    }
    return at;
}

}  // namespace

EntryKind entryKindNoFollow(const std::string& path) {
    const std::wstring wide = win32::toWide(path);
    if (wide.empty()) return EntryKind::Missing;
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return EntryKind::Missing;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return EntryKind::Link;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return EntryKind::Directory;
    return EntryKind::File;
}

bool isLinkFreeDirectory(const std::string& path) {
    const std::wstring wide = win32::toWide(path);
    if (wide.empty()) return false;
    // Windows itself resolves "." and ".." by the text of the path, so the full path names the
    // same folder the system would open.
    const std::wstring full = fullPath(wide);
    const std::size_t root = rootLength(full);
    if (root == 0) return false;
    std::wstring prefix = full.substr(0, root);
    if (!isSeparator(prefix.back())) prefix += L'\\';
    if (!isPlainDirectory(prefix)) return false;
    std::size_t start = root;
    while (start < full.size()) {
        std::size_t end = start;
        while (end < full.size() && !isSeparator(full[end])) ++end;
        if (end > start) {
            if (!isSeparator(prefix.back())) prefix += L'\\';
            prefix.append(full, start, end - start);
            if (!isPlainDirectory(prefix)) return false;
        }
        start = end + 1;
    }
    return true;
}

}  // namespace ambrel::platform
