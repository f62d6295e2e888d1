#pragma once
// The rules for names that come out of an archive and become files: a share pack's entries, a
// texture pack's entries. A name that passes lands where it says on every host.
#include <string_view>

namespace ambrel {

// Well-formed UTF-8: no stray continuation byte, no overlong form, no surrogate, nothing above
// U+10FFFF.
bool isValidUtf8(std::string_view text);
// Whether one path component opens a Windows device ("con", "NUL.png", "com1.txt", "lpt9"):
// the name before its first dot, trailing spaces dropped, in any letter case.
bool isDeviceName(std::string_view part);
// A relative name with '/' between folders: valid UTF-8, no control character (NUL included), no
// '\', ':' or other character Windows refuses in a name, no empty, "." or ".." component, none
// ending in a dot or a space (Windows drops them), none a device name.
bool isSafeRelativeName(std::string_view name);

}  // namespace ambrel
