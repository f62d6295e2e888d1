#pragma once
// The port's language: AMBREL_LANGUAGE, else the `language` key of the settings file, else
// English. Codes 0..5 are "en", "de", "fr", "es", "it", "nl". Main thread only.
#include <cstdint>
#include <string>
#include <string_view>

namespace ambrel::settings {

constexpr std::uint8_t kLanguageUnread = 255;
constexpr int kLanguageCount = 6;

// Reads the language once per run into the cached code (when it is still unread) and returns
// the cached code's address.
std::uint8_t* readLanguage();
// The cached code, reading it first when it is unread.
std::uint8_t cachedLanguage();
// Two letters of a code; "en" for a code outside 0..5.
const char* languageLetters(int code);
// The code of a text's first two letters; 0 for anything else or a shorter text.
int languageFromLetters(std::string_view text);
// Removes leading and trailing spaces, tabs, carriage returns and line feeds in place.
void trimBlanks(std::string& text);
// Forgets the code read, so the next query reads it again (tests that change the sources).
void forgetLanguage();

}  // namespace ambrel::settings
