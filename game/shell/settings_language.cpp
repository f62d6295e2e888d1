/*
 * Finds the language code once and keeps it in one byte, which callers get through a pointer or by
 * value. The first read takes the environment variable if it is set, else the first "language"
 * line of the settings file, else code 0. forgetLanguage clears the byte and the read flag
 * together, so the next read consults those sources again.
 */
#include "game/shell/settings_language.h"

#include <cstdio>
#include <cstring>

#include "game/shell/settings.h"
#include "platform/system_info.h"

namespace ambrel::settings {

namespace {

constexpr const char* kLetters[kLanguageCount] = {"en", "de", "fr", "es", "it", "nl"};
constexpr int kLineBuffer = 512;  // the reader takes lines of up to 511 bytes

std::uint8_t gLanguage = kLanguageUnread;
bool gLanguageRead = false;

bool isTrimmed(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

int languageFromFile() {
    std::FILE* file = std::fopen(kFileName, "r");
    if (!file) return -1;
    char line[kLineBuffer];
    int code = -1;
    while (code < 0 && std::fgets(line, sizeof line, file)) {
        const char* equals = std::strchr(line, '=');
        if (!equals) continue;
        std::string key(line, static_cast<std::size_t>(equals - line));
        trimBlanks(key);
        if (key != "language") continue;
        std::string value(equals + 1);
        trimBlanks(value);
        code = languageFromLetters(value);
    }
    std::fclose(file);
    return code;
}

}  // namespace

// Compares just the first two bytes, and case counts: "deutsch" gives 1, "DE" gives 0. Text that
// is too short or unknown also gives 0, so a "language" line with a bad value still ends the file
// search.
int languageFromLetters(std::string_view text) {
    if (text.size() < 2) return 0;
    for (int code = 0; code < kLanguageCount; ++code) {
        if (text.substr(0, 2) == kLetters[code]) return code;
    }
    return 0;
}

const char* languageLetters(int code) { return code >= 0 && code < kLanguageCount ? kLetters[code] : kLetters[0]; }

void trimBlanks(std::string& text) {
    std::size_t end = text.size();
    while (end > 0 && isTrimmed(text[end - 1])) --end;
    std::size_t start = 0;
    while (start < end && isTrimmed(text[start])) ++start;
    text = text.substr(start, end - start);
}

std::uint8_t* readLanguage() {
    if (!gLanguageRead) {
        gLanguageRead = true;
        int code = 0;
        if (const auto variable = platform::getEnv("AMBREL_LANGUAGE")) {
            code = languageFromLetters(*variable);
        } else if (const int fromFile = languageFromFile(); fromFile >= 0) {
            code = fromFile;
        }
        // A caller that kept the pointer may have stored a code since forgetLanguage; that code
        // wins over the one just read.
        if (gLanguage == kLanguageUnread) gLanguage = static_cast<std::uint8_t>(code);
    }
    return &gLanguage;
}

std::uint8_t cachedLanguage() {
    if (gLanguage == kLanguageUnread) readLanguage();
    return gLanguage;
}

void forgetLanguage() {
    gLanguage = kLanguageUnread;
    gLanguageRead = false;
}

}  // namespace ambrel::settings
