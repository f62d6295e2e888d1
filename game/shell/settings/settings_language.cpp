/*
 * Finds the port's language once and caches it as a one-byte code. readLanguage asks the
 * environment first and the settings file only when the variable is absent; cachedLanguage
 * triggers that read while the code is still unread. forgetLanguage resets both statics together,
 * so the next query looks again.
 */
#include "game/shell/settings/settings_language.h"

#include <cstdio>

#include "game/shell/settings/settings.h"
#include "game/shell/settings/settings_file.h"
#include "platform/system_info.h"

namespace ambrel::settings {

namespace {

constexpr const char* kLetters[kLanguageCount] = {"en", "de", "fr", "es", "it", "nl"};

std::uint8_t gLanguage = kLanguageUnread;
bool gLanguageRead = false;

bool isTrimmed(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

int languageFromFile() {
    const platform::BoundedRead file = readFileText();
    if (file.status != platform::BoundedReadStatus::ok) return -1;
    int code = -1;
    forEachKeyLine(file.text, [&code](std::string_view key, std::string_view value) {
        // Only the first language line counts, since languageFromLetters never returns a negative
        // code.
        if (code < 0 && key == "language") code = languageFromLetters(value);
    });
    return code;
}

}  // namespace

int languageFromLetters(std::string_view text) {
    if (text.size() < 2) return 0;
    for (int code = 0; code < kLanguageCount; ++code) {
        // Case matters: "french" gives 2, while "French" matches nothing and ends at 0.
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
        // A code already stored through the returned pointer is kept rather than overwritten.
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
