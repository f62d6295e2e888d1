#pragma once
// The settings document a maintenance run prints for the launcher: one line of JSON with the
// settings pages 0..5 as the overlay shows them (rows, values, option lists), the texture packs,
// the HD models, the Budlet models and the run's outcome. Strings are valid UTF-8 whatever the
// bytes of the names on disk: invalid sequences become U+FFFD.
#include <cstdint>
#include <string>

namespace ambrel::cli {

constexpr int kNothingAsked = -2;  // no HD model zip was looked at in this run

// What the last HD model zip held and what was installed from it: a kind 0..5 or -1 for none;
// kNothingAsked keeps both out of the document.
extern std::int32_t hdModelDetected;
extern std::int32_t hdModelInstalled;

// The whole document, ending in a line feed.
std::string settingsDocument(const std::string& message, bool isError);
// Writes the document to standard output in one write and flushes it.
void printSettingsJson(const std::string& message, bool isError);
// Appends a text as a JSON string: \" \\ and \n escaped, other bytes below 0x20 as \u00xx, every
// other byte copied as it is (an absent text is the empty string).
void jsonEscape(std::string& out, const char* text);

}  // namespace ambrel::cli
