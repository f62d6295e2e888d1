#pragma once
// UTF-8 text of file-system paths without exceptions: text or a path that cannot be converted
// comes back as "no value", for the caller to report.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ambrel::paths {

bool isValidUtf8(std::string_view text);

// A path from UTF-8 text; nothing when the text is not valid UTF-8.
std::optional<std::filesystem::path> pathFromUtf8(std::string_view text);
// A path from the host layer's text: UTF-8 on Windows, the file system's own bytes elsewhere.
std::optional<std::filesystem::path> pathFromHostText(std::string_view text);

// The host layer's text of a path (the inverse of pathFromHostText); nothing when a Windows path
// holds what UTF-8 cannot express.
std::optional<std::string> hostText(const std::filesystem::path& path);
// UTF-8 text of the native form (backslashes on Windows); nothing when the path holds what
// UTF-8 cannot express (an unpaired UTF-16 surrogate on Windows).
std::optional<std::string> utf8Text(const std::filesystem::path& path);
// The same for the generic form (forward slashes).
std::optional<std::string> genericUtf8Text(const std::filesystem::path& path);
// UTF-8 of UTF-16 text; nothing when it holds an unpaired surrogate.
std::optional<std::string> utf8FromUtf16(std::u16string_view text);
// Native form for messages: never fails; what cannot be converted shows as U+FFFD.
std::string displayText(const std::filesystem::path& path);

}  // namespace ambrel::paths
