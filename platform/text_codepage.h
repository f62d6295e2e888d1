#pragma once
// Text in the Japanese legacy code page (Shift-JIS, Windows code page 932) turned into UTF-8,
// through the host's own converter.
#include <optional>
#include <string>

namespace ambrel::platform {

// Empty when the bytes are not valid Shift-JIS (or the host has no converter for it).
std::optional<std::string> shiftJisToUtf8(const std::string& bytes);

}  // namespace ambrel::platform
