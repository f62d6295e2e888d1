#pragma once
// The keys of the settings file: for each its field, value type, load rule and place in the
// file. One table serves the reader, the writer and anything else that lists the settings.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "game/shell/settings/settings.h"

namespace ambrel::settings {

enum class Rule : std::uint8_t {
    AsRead,      // stored as read
    NonZero,     // non-zero gives 1
    Clamp,       // clamped to lo..hi
    InRange,     // kept when in lo..hi, else `fallback`
    OneOf,       // one of `choices`, else `fallback`
    Mask,        // value AND lo
    MapName,     // at most 63 characters, no "/", "\" or ".."; else empty
    PackName,    // as MapName, and at least one character
    ModelName,   // at most 64 letters, digits and "-"; else empty
    HostName,    // a non-empty value replaces it, cut to 63 characters
    Triple,      // three numbers ("%f %f %f"), else the line is ignored
    Language,    // the port's language: written, never read into the record
    DayMinutes,  // the older key of dayLength: read, never written
};

using FieldRef =
    std::variant<std::monostate, std::int32_t Settings::*, bool Settings::*, float Settings::*, double Settings::*,
                 std::string Settings::*, char (Settings::*)[kHostCapacity], float (Settings::*)[3]>;

struct KeySpec {
    std::string_view key;
    FieldRef field;
    Rule rule;
    double lo = 0, hi = 0, fallback = 0;
    std::span<const std::int32_t> choices = {};
    bool written = true;
};

// Every key in the order of the file (lines 2 to 101), then the keys that are only read.
std::span<const KeySpec> keyTable();
const KeySpec* findKey(std::string_view key);

// Applies one "key = value" pair read from the file (binding keys included) to a record;
// false when the key is not one of the file's or the value was refused.
bool applyKeyValue(Settings& record, std::string_view key, std::string_view value);
// The value text that the file holds for a key of the table.
std::string valueText(const Settings& record, const KeySpec& spec);

// The four binding keys' prefixes, in the order save writes them per action.
inline constexpr std::string_view kKeyPrefix = "key_";
inline constexpr std::string_view kKey2Prefix = "key2_";
inline constexpr std::string_view kPadPrefix = "gp_";
inline constexpr std::string_view kPad2Prefix = "gp2_";

// Accepted binding codes.
bool isKeyBindingCode(std::int32_t code);
bool isPadBindingCode(std::int32_t code);

// atoi and atof of the file's values: leading blanks skipped, trailing characters ignored,
// no digits give 0; integers beyond 32 bits saturate.
std::int32_t parseInt(std::string_view text);
double parseFloat(std::string_view text);
// The general floating form with six significant digits ("%g").
std::string formatFloat(double value);

}  // namespace ambrel::settings
