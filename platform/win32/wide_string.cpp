// UTF-8 <-> UTF-16 conversion through the system's own converters.
#include "platform/win32/wide_string.h"

#include <windows.h>

#include <climits>

namespace ambrel::platform::win32 {

std::wstring toWide(std::string_view utf8) {
    std::wstring wide;
    toWideInto(utf8, wide);
    return wide;
}

void toWideInto(std::string_view utf8, std::wstring& wide) {
    wide.clear();
    // The converter takes an int length and rejects zero, so both cases end here with `wide`
    // already cleared.
    if (utf8.empty() || utf8.size() > static_cast<std::size_t>(INT_MAX)) return;
    const int length = static_cast<int>(utf8.size());
    // This call only counts. The flag makes malformed input return 0 instead of being patched with
    // replacement characters.
    const int count = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, nullptr, 0);
    if (count <= 0) return;
    wide.resize(static_cast<std::size_t>(count));
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, wide.data(), count);
}

// The length is passed explicitly, so the view needs no terminating null and none is counted in
// the result. Empty, oversized or unconvertible text gives an empty string.
std::string toUtf8(std::wstring_view wide) {
    if (wide.empty() || wide.size() > static_cast<std::size_t>(INT_MAX)) return {};
    const int length = static_cast<int>(wide.size());
    const int count = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    if (count <= 0) return {};
    std::string utf8(static_cast<std::size_t>(count), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, utf8.data(), count, nullptr, nullptr);
    return utf8;
}

}  // namespace ambrel::platform::win32
