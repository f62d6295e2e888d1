/*
 * Turns the text of a settings line into a Settings field and a field back into text. One table
 * pairs key names with pointers to members and load rules: applyKeyValue looks a key up, parses
 * the value by the member's type and lets the rule correct it, and valueText makes the reverse
 * trip. Keys that miss the table are tried as binding keys, a prefix followed by an action number.
 * Refused input returns false and leaves the record as it was.
 */
#include "game/shell/settings/settings_keys.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <type_traits>

#include "game/shell/settings/settings_language.h"

namespace ambrel::settings {

namespace {

constexpr std::array<std::int32_t, 9> kHealthChoices = {25, 50, 75, 100, 150, 200, 300, 500, -1};
constexpr std::array<std::int32_t, 3> kBombRespawnChoices = {30, 60, 120};
constexpr std::array<std::int32_t, 7> kFreeCamPadChoices = {25, 50, 75, 100, 125, 150, 200};
constexpr std::array<std::int32_t, 7> kSpeedChoices = {100, 150, 200, 250, 300, 400, 500};
constexpr std::array<std::int32_t, 1> kTwoPlayers = {2};
constexpr std::array<std::int32_t, 4> kAnisotropyChoices = {2, 4, 8, 16};

constexpr std::size_t kMapNameMax = 63;
constexpr std::size_t kModelNameMax = 64;
constexpr int kDayMinutesMax = 120;
constexpr int kConsoleDayMinutes = 10;  // the older key's value for the console game's day length

constexpr std::int32_t kMouseButtonBase = 512;  // key codes from here on are mouse buttons
constexpr std::int32_t kKeyCodeMax = kMouseButtonBase + 8;
constexpr std::int32_t kPadNone = -2;
constexpr std::int32_t kPadButtonMax = 20;
constexpr std::int32_t kPadAxisFirst = 1000;  // left stick left
constexpr std::int32_t kPadAxisLast = 1011;   // right trigger

using S = Settings;

// These helpers fill just the parts of a KeySpec that their rule reads; the rest keep the struct's
// defaults, so `written` stays true. The pointer to member becomes the matching FieldRef
// alternative, which later decides how the value is parsed.
KeySpec asRead(std::string_view key, FieldRef field) { return {key, field, Rule::AsRead}; }
KeySpec nonZero(std::string_view key, FieldRef field) { return {key, field, Rule::NonZero}; }
KeySpec clamp(std::string_view key, FieldRef field, double lo, double hi) { return {key, field, Rule::Clamp, lo, hi}; }
KeySpec inRange(std::string_view key, FieldRef field, double lo, double hi, double fallback) {
    return {key, field, Rule::InRange, lo, hi, fallback};
}
KeySpec oneOf(std::string_view key, FieldRef field, std::span<const std::int32_t> choices, double fallback) {
    return {key, field, Rule::OneOf, 0, 0, fallback, choices};
}
// The bit mask travels in `lo`, and integerRule casts it back to an integer.
KeySpec mask(std::string_view key, FieldRef field, int bits) { return {key, field, Rule::Mask, double(bits)}; }
KeySpec special(std::string_view key, FieldRef field, Rule rule) { return {key, field, rule}; }

// Row order is the order of the file, so moving a row here moves its line there. Keys must be
// unique, as findKey stops at the first match. The last row shares the dayLength field; when a
// file holds both keys, the one applied later wins.
const std::array kTable = {
    asRead("windowWidth", &S::windowWidth),
    asRead("windowHeight", &S::windowHeight),
    asRead("displayMode", &S::displayMode),
    clamp("aspectRatioMode", &S::aspectRatioMode, 0, 4),
    asRead("refreshRate", &S::refreshRate),
    nonZero("vsync", &S::vsync),
    special("language", {}, Rule::Language),
    inRange("renderScale", &S::renderScale, 0.25, 4, 0),
    clamp("fpsMode", &S::fpsMode, 0, 3),
    nonZero("chainActions", &S::chainActions),
    nonZero("holdToPluck", &S::holdToPluck),
    nonZero("betterPathfinding", &S::betterPathfinding),
    nonZero("bluesOnlyWater", &S::bluesOnlyWater),
    nonZero("idleCounter", &S::idleCounter),
    oneOf("naviHealthPct", &S::naviHealthPct, kHealthChoices, 100),
    oneOf("tekiHealthPct", &S::tekiHealthPct, kHealthChoices, 100),
    nonZero("infiniteDay", &S::infiniteDay),
    nonZero("freeCamera", &S::freeCamera),
    nonZero("faceCursor", &S::faceCursor),
    clamp("whistleRadiusPct", &S::whistleRadiusPct, 50, 300),
    clamp("throwSpeedPct", &S::throwSpeedPct, 50, 200),
    nonZero("throwCancelB", &S::throwCancelB),
    nonZero("quickGrab", &S::quickGrab),
    nonZero("noTrip", &S::noTrip),
    nonZero("whistlePluck", &S::whistlePluck),
    nonZero("bombControl", &S::bombControl),
    oneOf("bombRespawnSec", &S::bombRespawnSec, kBombRespawnChoices, 0),
    nonZero("breakableGates", &S::breakableGates),
    oneOf("freeCamPadPct", &S::freeCamPadPct, kFreeCamPadChoices, 100),
    nonZero("p2Selection", &S::p2Selection),
    nonZero("eternalNight", &S::eternalNight),
    nonZero("fireflies", &S::fireflies),
    nonZero("hideVellickText", &S::hideVellickText),
    nonZero("speedrunIntroHidden", &S::speedrunIntroHidden),
    clamp("speedrunCategory", &S::speedrunCategory, 0, 3),
    clamp("speedrunSplitsShown", &S::speedrunSplitsShown, 1, 10),
    nonZero("speedrunLiveSplit", &S::speedrunLiveSplit),
    nonZero("speedrunLsHideClock", &S::speedrunLsHideClock),
    special("speedrunLsHost", &S::speedrunLsHost, Rule::HostName),
    clamp("speedrunLsPort", &S::speedrunLsPort, 1, 65535),
    nonZero("onlineStun", &S::onlineStun),
    nonZero("onionStep10", &S::onionStep10),
    nonZero("instantWhistle", &S::instantWhistle),
    nonZero("budlInvincible", &S::budlInvincible),
    nonZero("allFlowers", &S::allFlowers),
    oneOf("carrySpeedPct", &S::carrySpeedPct, kSpeedChoices, 100),
    oneOf("naviSpeedPct", &S::naviSpeedPct, kSpeedChoices, 100),
    nonZero("unlockZones", &S::unlockZones),
    nonZero("noDayAdvance", &S::noDayAdvance),
    nonZero("allOnions", &S::allOnions),
    clamp("vsDuration", &S::vsDuration, 0, 4),
    nonZero("vsRocketWin", &S::vsRocketWin),
    clamp("vsRocketHp", &S::vsRocketHp, 0, 2),
    clamp("vsBigPiece", &S::vsBigPiece, 0, 3),
    clamp("vsBudlLimit", &S::vsBudlLimit, 0, 2),
    clamp("vsPellets", &S::vsPellets, 0, 3),
    special("vsMap", &S::vsMap, Rule::MapName),
    special("missionMap", &S::missionMap, Rule::MapName),
    clamp("lockOn", &S::lockOn, 0, 2),
    nonZero("charge", &S::charge),
    nonZero("throwWhileMoving", &S::throwWhileMoving),
    nonZero("firstPerson", &S::firstPerson),
    inRange("mouseWheelAction", &S::mouseWheelAction, 0, 1, 0),
    inRange("budlLimit", &S::budlLimit, 50, 999, 100),
    inRange("dayLength", &S::dayLength, 0, kDayMinutesMax, 0),
    oneOf("coopPlayers", &S::coopPlayers, kTwoPlayers, 1),
    nonZero("coopSplit", &S::coopSplit),
    nonZero("coopMergeCamera", &S::coopMergeCamera),
    nonZero("quickSave", &S::quickSave),
    nonZero("antialiasing", &S::antialiasing),
    nonZero("fog", &S::fog),
    nonZero("perPixelLighting", &S::perPixelLighting),
    clamp("shadows", &S::shadows, 0, 3),
    inRange("bloom", &S::bloom, 0, 3, 0),
    inRange("ssao", &S::ssao, 0, 3, 0),
    inRange("dof", &S::dof, 0, 3, 0),
    oneOf("anisotropy", &S::anisotropy, kAnisotropyChoices, 0),
    nonZero("colourGrading", &S::colourGrading),
    inRange("gamma", &S::gamma, 0.5, 2, 1),
    inRange("brightness", &S::brightness, -0.5, 0.5, 0),
    inRange("saturation", &S::saturation, 0, 2, 1),
    nonZero("debugKeys", &S::debugKeys),
    special("texturePack", &S::texturePack, Rule::PackName),
    nonZero("texturePackEnabled", &S::texturePackEnabled),
    mask("hdModelsDisabled", &S::hdModelsDisabled, 63),
    special("budletModelBlue", &S::budletModelBlue, Rule::ModelName),
    special("budletModelRed", &S::budletModelRed, Rule::ModelName),
    special("budletModelYellow", &S::budletModelYellow, Rule::ModelName),
    inRange("controlMode", &S::controlMode, 0, 1, 0),
    inRange("padScheme", &S::padScheme, 0, 1, 0),
    inRange("rsAimMode", &S::rsAimMode, 0, 2, 0),
    inRange("rsAimSens", &S::rsAimSens, 0.25, 3, 1),
    clamp("mouseSensitivity", &S::mouseSensitivity, 0.1, 5),
    nonZero("gyroEnabled", &S::gyroEnabled),
    clamp("gyroSensitivity", &S::gyroSensitivity, 0.1, 5),
    mask("gyroInvert", &S::gyroInvert, 3),
    special("gyroBias", &S::gyroBias, Rule::Triple),
    clamp("stickDeadZone", &S::stickDeadZone, 0, 127),
    mask("stickInvert", &S::stickInvert, 3),
    mask("cStickInvert", &S::cStickInvert, 3),
    KeySpec{"dayMinutes", &S::dayLength, Rule::DayMinutes, 0, 0, 0, {}, false},
};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::int32_t integerRule(const KeySpec& spec, std::int32_t v) {
    switch (spec.rule) {
        case Rule::NonZero:
            return v != 0 ? 1 : 0;
        case Rule::Clamp:
            return std::clamp(v, static_cast<std::int32_t>(spec.lo), static_cast<std::int32_t>(spec.hi));
        case Rule::InRange:
            // The int32 value is compared as a double, which holds every int32 exactly. For
            // budlLimit (50..999, fallback 100) 1000 becomes 100, not 999.
            return v >= spec.lo && v <= spec.hi ? v : static_cast<std::int32_t>(spec.fallback);
        case Rule::OneOf:
            // The fallback may be missing from the list: bombRespawnSec accepts 30, 60 and 120,
            // and 45 loads as 0.
            return std::find(spec.choices.begin(), spec.choices.end(), v) != spec.choices.end()
                       ? v
                       : static_cast<std::int32_t>(spec.fallback);
        case Rule::Mask:
            return v & static_cast<std::int32_t>(spec.lo);
        case Rule::DayMinutes:
            // The older key's 10 becomes 0, as do negative numbers and anything above 120; 30
            // stays 30. The dayLength key has no such exception and keeps a 10.
            return v >= 1 && v <= kDayMinutesMax && v != kConsoleDayMinutes ? v : 0;
        default:
            return v;
    }
}

float floatRule(const KeySpec& spec, float v) {
    // The bounds are narrowed to float before comparing, so the text "0.1" and a bound of 0.1
    // round to the same float and a value on the bound is kept.
    const auto lo = static_cast<float>(spec.lo);
    const auto hi = static_cast<float>(spec.hi);
    switch (spec.rule) {
        case Rule::Clamp:
            // Written so that a value that is not a number ends at the low bound.
            if (!(v >= lo)) return lo;
            return v > hi ? hi : v;
        case Rule::InRange:
            return v >= lo && v <= hi ? v : static_cast<float>(spec.fallback);
        default:
            return v;
    }
}

bool isMapName(std::string_view v) {
    return v.size() <= kMapNameMax && v.find('/') == std::string_view::npos && v.find('\\') == std::string_view::npos &&
           v.find("..") == std::string_view::npos;
}

// Compares ASCII ranges rather than calling isalnum, so the locale has no say and the bytes of
// accented letters are refused. all_of is true for no characters, so an empty name passes.
bool isModelName(std::string_view v) {
    if (v.size() > kModelNameMax) return false;
    return std::all_of(v.begin(), v.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    });
}

// A name that breaks its rule is replaced by an empty string, not refused: the previous name is
// lost and applyKeyValue still returns true. Rules without a case store the text unchanged.
std::string textRule(Rule rule, std::string_view v) {
    switch (rule) {
        case Rule::MapName:
            return isMapName(v) ? std::string(v) : std::string();
        case Rule::PackName:
            return !v.empty() && isMapName(v) ? std::string(v) : std::string();
        case Rule::ModelName:
            return isModelName(v) ? std::string(v) : std::string();
        default:
            return std::string(v);
    }
}

// Handles keys made of a prefix and an action number. For "gp_3" with the value "1002" the gp_
// entry matches, the rest gives action 3, 1002 lies in the axis range, and padBindings[3] becomes
// 1002. Both numbers are checked before the write.
bool applyBinding(Settings& record, std::string_view key, std::string_view value) {
    struct Prefix {
        std::string_view text;
        Bindings Settings::*array;
        bool pad;
    };
    // No prefix is the start of another ("key_" and "key2_" differ in the fourth character), so
    // the order of the entries does not matter.
    static constexpr Prefix kPrefixes[] = {
        {kKey2Prefix, &Settings::keyBindings2, false},
        {kKeyPrefix, &Settings::keyBindings, false},
        {kPadPrefix, &Settings::padBindings, true},
        {kPad2Prefix, &Settings::padBindings2, true},
    };
    for (const auto& prefix : kPrefixes) {
        if (!key.starts_with(prefix.text)) continue;
        const std::int32_t action = parseInt(key.substr(prefix.text.size()));
        // Checked before the cast to size_t below, where a negative action would become a huge
        // index.
        if (action < 0 || action >= kActionCount) return false;
        const std::int32_t code = parseInt(value);
        if (prefix.pad ? !isPadBindingCode(code) : !isKeyBindingCode(code)) return false;
        (record.*prefix.array)[static_cast<std::size_t>(action)] = code;
        return true;
    }
    return false;
}

}  // namespace

std::span<const KeySpec> keyTable() { return kTable; }

const KeySpec* findKey(std::string_view key) {
    for (const auto& spec : kTable) {
        if (spec.key == key) return &spec;
    }
    return nullptr;
}

bool isKeyBindingCode(std::int32_t code) { return code >= 0 && code <= kKeyCodeMax; }

// Two separate ranges: -2 to 20, where -1 selects the layout's default input, and 1000 to 1011 for
// stick directions and triggers. 21 to 999 is refused.
bool isPadBindingCode(std::int32_t code) {
    return (code >= kPadNone && code <= kPadButtonMax) || (code >= kPadAxisFirst && code <= kPadAxisLast);
}

std::int32_t parseInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::int64_t value = 0;
    // One above the int32 maximum, so that a negated value can still reach -2147483648; a positive
    // 2147483648 is brought down by the final clamp.
    constexpr std::int64_t kLimit = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Capping after each digit keeps the next product far inside 64 bits, however long the run
        // of digits is.
        value = std::min(value * 10 + (text[i] - '0'), kLimit);
    }
    if (negative) value = -value;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// strtod needs a terminated string, hence the copy. It also accepts forms such as "1e3", "inf" and
// "nan", so the float rules can meet values that are not finite.
double parseFloat(std::string_view text) {
    const std::string copy(text);
    return std::strtod(copy.c_str(), nullptr);
}

// Six digits hide the rounding of a float widened to double: 0.1f prints as "0.1". They also limit
// accuracy, so 1.2345678 is written as 1.23457.
std::string formatFloat(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

// The visitor is compiled once for each FieldRef alternative, and `if constexpr` keeps only the
// branch that fits, since the other assignments would not compile for that type. A new alternative
// needs its own branch here and in valueText; otherwise it falls into the last one, which expects
// three floats.
bool applyKeyValue(Settings& record, std::string_view key, std::string_view value) {
    const KeySpec* spec = findKey(key);
    if (!spec) return applyBinding(record, key, value);
    // The row is in the table so that the language gets written; its value is read by
    // languageFromFile and does not land in the record.
    if (spec->rule == Rule::Language) return false;
    return std::visit(
        [&](auto member) -> bool {
            using M = decltype(member);
            if constexpr (std::is_same_v<M, std::monostate>) {
                return false;
            } else if constexpr (std::is_same_v<M, std::int32_t Settings::*>) {
                record.*member = integerRule(*spec, parseInt(value));
                return true;
            } else if constexpr (std::is_same_v<M, bool Settings::*>) {
                record.*member = parseInt(value) != 0;
                return true;
            } else if constexpr (std::is_same_v<M, float Settings::*>) {
                record.*member = floatRule(*spec, static_cast<float>(parseFloat(value)));
                return true;
            } else if constexpr (std::is_same_v<M, double Settings::*>) {
                record.*member = parseFloat(value);
                return true;
            } else if constexpr (std::is_same_v<M, std::string Settings::*>) {
                record.*member = textRule(spec->rule, value);
                return true;
            } else if constexpr (std::is_same_v<M, char(Settings::*)[kHostCapacity]>) {
                if (value.empty()) return false;
                char* host = record.*member;
                // One byte is held back for the terminator, and a longer host is cut rather than
                // refused. The length comes from the view, which may have no terminator of its
                // own.
                const std::size_t n = std::min(value.size(), std::size_t(kHostCapacity - 1));
                std::memcpy(host, value.data(), n);
                host[n] = '\0';
                return true;
            } else {
                float xyz[3];
                const std::string copy(value);
                // All three numbers must parse before the field is touched: "0.1 0.2" yields 2,
                // and the old triple stays whole.
                if (std::sscanf(copy.c_str(), "%f %f %f", &xyz[0], &xyz[1], &xyz[2]) != 3) return false;
                std::copy(std::begin(xyz), std::end(xyz), record.*member);
                return true;
            }
        },
        spec->field);
}

// The language is not part of the record but comes from the cache, so the first call may read the
// environment or the file. Other values are printed without applying the rules again: a value set
// by code is written as it stands.
std::string valueText(const Settings& record, const KeySpec& spec) {
    if (spec.rule == Rule::Language) return languageLetters(cachedLanguage());
    return std::visit(
        [&](auto member) -> std::string {
            using M = decltype(member);
            if constexpr (std::is_same_v<M, std::monostate>) {
                return {};
            } else if constexpr (std::is_same_v<M, std::int32_t Settings::*>) {
                return std::to_string(record.*member);
            } else if constexpr (std::is_same_v<M, bool Settings::*>) {
                return record.*member ? "1" : "0";
            } else if constexpr (std::is_same_v<M, float Settings::*> || std::is_same_v<M, double Settings::*>) {
                return formatFloat(record.*member);
            } else if constexpr (std::is_same_v<M, std::string Settings::*>) {
                return record.*member;
            } else if constexpr (std::is_same_v<M, char(Settings::*)[kHostCapacity]>) {
                return std::string(record.*member);
            } else {
                const float* xyz = record.*member;
                return formatFloat(xyz[0]) + " " + formatFloat(xyz[1]) + " " + formatFloat(xyz[2]);
            }
        },
        spec.field);
}

}  // namespace ambrel::settings
