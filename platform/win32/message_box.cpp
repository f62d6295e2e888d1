/*
 * Shows a UTF-8 title and message in a Windows message box, waits until the user closes it, and
 * then returns true whatever the box call reported.
 */
#include "platform/message_box.h"

#include <windows.h>

namespace ambrel::platform {

namespace {

// Lenient conversion: invalid UTF-8 becomes replacement characters rather than nothing.
std::wstring lenientWide(const std::string& text) {
    // MultiByteToWideChar treats a zero length as an error, so empty text is answered first.
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    // With an explicit size the count includes no terminator.
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    if (length <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    return wide;
}

}  // namespace

bool showMessageBox(const std::string& title, const std::string& message, bool error) {
    const std::wstring wideTitle = lenientWide(title);
    const std::wstring wideMessage = lenientWide(message);
    ::MessageBoxW(nullptr, wideMessage.c_str(), wideTitle.c_str(), MB_OK | (error ? MB_ICONERROR : MB_ICONINFORMATION));
    return true;
}

}  // namespace ambrel::platform
