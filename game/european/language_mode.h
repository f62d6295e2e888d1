#pragma once
// The European language mode (0 English, 1 French, 2 German, 3 Spanish, 4 Italian), kept in bits
// 2 to 5 of the preferences' flags word, and its tie to the port's language code (0 en, 1 de,
// 2 fr, 3 es, 4 it, 5 nl). Main thread only.
#include <cstdint>

#include "game/world/flow/game_prefs.h"

namespace ambrel {

constexpr std::int32_t kLanguageModes = 5;
constexpr std::uint32_t kLanguageModeMask = 0x3C;  // bits 2 to 5 of the flags word
constexpr std::uint8_t kPortLanguageUnread = 255;

// The three-letter word of a mode, which names its folders ("eng" for an invalid mode).
const char* languageWord(std::int32_t mode);

// Port code to mode: the low byte of `value`; above 4 gives 0.
std::int32_t convertLanguageCode(std::int32_t value);
// Mode to port code, for a valid mode (the table is its own inverse).
std::uint8_t portLanguageCode(std::int32_t mode);

// What the port serves of its language setting.
struct PortLanguageHooks {
    std::uint8_t* (*language)() = nullptr;  // the cached code, read first when it is unread
    void (*save)() = nullptr;               // writes the whole settings file
};
void setPortLanguageHooks(const PortLanguageHooks& hooks);

// Makes `code` the port's language (codes 6 and above become en) and saves the settings file
// when it changed.
void applyPortLanguage(std::uint8_t code);

// The European forms the preferences run (GamePrefs::setLanguageHooks).
// After the reset: the start-up mode from the port code read at start-up ("nl" gives English).
void chooseStartLanguage(GamePrefs& prefs);
// After a read: the port's current language replaces the stored mode.
void takePortLanguage(GamePrefs& prefs);
// After setLanguage: the port follows the mode.
void followLanguageMode(std::int32_t mode);

// The preferences' European forms: the four-bit mode, the forms above, the language files and the
// loading pictures (language_files.h).
LanguageHooks europeanLanguageHooks();

}  // namespace ambrel
