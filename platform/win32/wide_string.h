#pragma once
// UTF-8 <-> UTF-16 for the wide-character Windows calls. Internal to the Windows host layer.
#include <string>
#include <string_view>

namespace ambrel::platform::win32 {

// Invalid UTF-8 yields an empty string, which no wide call accepts as a name.
std::wstring toWide(std::string_view utf8);
// The same into `wide`, whose room is kept: a caller that converts often allocates only when a
// longer text comes. Invalid UTF-8 leaves it empty.
void toWideInto(std::string_view utf8, std::wstring& wide);
// Unpaired surrogates become U+FFFD.
std::string toUtf8(std::wstring_view wide);

}  // namespace ambrel::platform::win32
