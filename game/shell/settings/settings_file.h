#pragma once
// The settings file as text: what both of its readers (the settings and the language) take.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/files.h"

namespace ambrel::settings {

// A saved file has about 4 KB; anything far larger is not a settings file.
inline constexpr std::size_t kMaxFileSize = 1 << 20;

// Reads "budlet_settings.conf" when it is a regular file (a link to one is followed) of at most
// kMaxFileSize bytes; a pipe or a device is never opened.
platform::BoundedRead readFileText();

// Calls `use` with the key and value of each key line of `text`, in file order. Lines end at a
// line feed, a carriage return and line feed, or a lone carriage return; each line is taken
// whole, so a comment line never yields a key.
void forEachKeyLine(std::string_view text, const std::function<void(std::string_view, std::string_view)>& use);

// The overlay's notice of a refused save: while it is up, its start and lines; clearing ends it.
bool refusedSaveNotice(std::uint32_t& startedAt, const char* const*& lines, int& count);
void clearRefusedSaveNotice();

}  // namespace ambrel::settings
