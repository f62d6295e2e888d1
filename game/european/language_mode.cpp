#include "game/european/language_mode.h"

#include "game/european/language_files.h"
#include "game/world/flow/game_prefs.h"
#include "src/sysBrisel/system/system.h"

namespace ambrel {

namespace {

// Mode to port code and back: English en, French fr, German de, Spanish es, Italian it.
constexpr std::uint8_t kModeCodes[kLanguageModes] = {0, 2, 1, 3, 4};
// Port code to mode at start-up, with "nl" as English.
constexpr std::int32_t kStartModes[] = {0, 2, 1, 3, 4, 0};
constexpr int kPortCodes = 6;
constexpr const char* kWords[kLanguageModes] = {"eng", "fre", "ger", "spa", "ita"};

PortLanguageHooks gPort;

std::uint8_t* portLanguage() {
    static std::uint8_t unset = 0;  // no port served: English
    return gPort.language != nullptr ? gPort.language() : &unset;
}

}  // namespace

const char* languageWord(std::int32_t mode) { return mode >= 0 && mode < kLanguageModes ? kWords[mode] : kWords[0]; }

std::int32_t convertLanguageCode(std::int32_t value) {
    const auto code = static_cast<std::uint8_t>(value & 0xff);
    return code >= kLanguageModes ? 0 : kModeCodes[code];
}

std::uint8_t portLanguageCode(std::int32_t mode) { return kModeCodes[mode]; }

void setPortLanguageHooks(const PortLanguageHooks& hooks) { gPort = hooks; }

void applyPortLanguage(std::uint8_t code) {
    std::uint8_t* current = portLanguage();
    if (code == *current) return;
    *current = code >= kPortCodes ? 0 : code;
    if (gPort.save != nullptr) gPort.save();
}

void chooseStartLanguage(GamePrefs& prefs) {
    std::uint8_t code = *portLanguage();
    if (code >= kPortCodes) code = 0;
    // The reset runs on the global preferences (also while the flow singleton is being built, so
    // it is reached through the record itself).
    prefs.setLanguage(kStartModes[code]);
}

void takePortLanguage(GamePrefs& prefs) {
    const std::int32_t mode = convertLanguageCode(*portLanguage());
    prefs.storeLanguage(mode);
    gameLanguageMode = mode;
    gsys->languageMode = mode;
}

void followLanguageMode(std::int32_t mode) { applyPortLanguage(portLanguageCode(mode)); }

LanguageHooks europeanLanguageHooks() {
    LanguageHooks hooks;
    hooks.mask = kLanguageModeMask;
    hooks.modes = kLanguageModes;
    hooks.european = true;
    hooks.chooseStartMode = chooseStartLanguage;
    hooks.modeAfterRead = takePortLanguage;
    hooks.followMode = followLanguageMode;
    hooks.setUpLanguageFiles = setUpLanguageFiles;
    hooks.loadingPicture = loadingPicture;
    return hooks;
}

}  // namespace ambrel
