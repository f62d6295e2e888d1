/*
 * Converts Shift-JIS to UTF-8 by way of UTF-16, calling the converter twice per step: once for the
 * length, once to fill. Malformed input or a failed call gives nullopt.
 */
#include "platform/text_codepage.h"

#include <windows.h>

#include <climits>

namespace ambrel::platform {

std::optional<std::string> shiftJisToUtf8(const std::string& bytes) {
    // The converter rejects a zero length, so empty text is answered here.
    if (bytes.empty()) return std::string{};
    // A byte gives at most one UTF-16 unit, and a unit at most three UTF-8 bytes, so the result
    // still fits an int.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX / 3)) return std::nullopt;
    constexpr UINT kShiftJis = 932;
    const int size = static_cast<int>(bytes.size());
    const int wide = ::MultiByteToWideChar(kShiftJis, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (wide <= 0) return std::nullopt;
    std::wstring text(static_cast<std::size_t>(wide), L'\0');
    if (::MultiByteToWideChar(kShiftJis, MB_ERR_INVALID_CHARS, bytes.data(), size, text.data(), wide) != wide) {
        return std::nullopt;
    }
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), wide, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return std::nullopt;
    std::string utf8(static_cast<std::size_t>(length), '\0');
    if (::WideCharToMultiByte(CP_UTF8, 0, text.data(), wide, utf8.data(), length, nullptr, nullptr) != length) {
        return std::nullopt;
    }
    return utf8;
}

}  // namespace ambrel::platform
