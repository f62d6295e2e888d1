/*
 * Converts a character's record to JSON text and back, and decides which records are acceptable.
 * Writing emits the fields as they stand and fails only when the JSON library refuses the text.
 * Reading first fills the fields, then checks the format number and that the skeleton belongs to
 * the target, and finally settles the name. The id is not judged here, so callers have to check or
 * replace it themselves.
 */
#include "tools/characters/character_info.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

namespace am {
namespace {

constexpr std::size_t kMaxNameBytes = 40;
constexpr std::int32_t kCurrentFormat = 2;
constexpr std::int32_t kOldestFormat = 1;

// The skeleton each target is rigged to.
constexpr std::array<std::pair<const char*, const char*>, 5> kTargets = {{{"captain", "vellick"},
                                                                          {"budlet_red", "budlet"},
                                                                          {"budlet_yellow", "budlet"},
                                                                          {"budlet_blue", "budlet"},
                                                                          {"budlet_all", "budlet"}}};

}  // namespace

// A successful dump holds at least the braces, so an empty result can only mean failure.
std::string writeCharacterInfo(const CharacterInfo& info, std::string* error) {
    nlohmann::json object = nlohmann::json::object();
    object["format"] = info.format;
    object["id"] = info.id;
    object["name"] = info.name;
    object["author"] = info.author;
    object["target"] = info.target;
    object["skeleton"] = info.skeleton;
    try {
        // The library throws on text that isn't valid UTF-8, which is why the dump sits inside the
        // try block.
        return object.dump(1);
    } catch (const nlohmann::json::exception& e) {
        if (error) *error = std::string("character.json: ") + e.what();
        return {};
    }
}

// Fields are assigned directly into info, so a false result can leave it partly or fully
// overwritten. Wrong JSON types are thrown as exceptions and turned into the error text in one
// place.
bool readCharacterInfo(const std::string& text, CharacterInfo& info, std::string& error) {
    try {
        const nlohmann::json object = nlohmann::json::parse(text);
        if (!object.is_object())
            throw nlohmann::json::type_error::create(302, "the top value is not an object", &object);
        // Fractions are cut off, so 2.9 reads as 2, and true reads as 1. A missing key gives 0,
        // which the format check then refuses.
        const auto number = [&](const char* key) -> std::int32_t {
            if (!object.contains(key)) return 0;
            const nlohmann::json& value = object.at(key);
            if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
            if (!value.is_number())
                throw nlohmann::json::type_error::create(302, std::string(key) + " is not a number", &value);
            // Saturated, so a huge number from a foreign file is refused rather than wrapped into a valid one.
            constexpr double kLow = std::numeric_limits<std::int32_t>::min();
            constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
            double read = 0.0;
            if (value.is_number_float()) {
                read = std::trunc(value.get<double>());
            } else if (value.is_number_unsigned()) {
                read = static_cast<double>(value.get<std::uint64_t>());
            } else {
                read = static_cast<double>(value.get<std::int64_t>());
            }
            // 4294967298 would wrap to 2 and look valid; clamped, it becomes 2147483647 and is
            // refused as newer.
            return static_cast<std::int32_t>(std::clamp(read, kLow, kHigh));
        };
        // The fallback covers a missing key only; a value of another type, null included, throws.
        const auto string = [&](const char* key, const char* fallback) -> std::string {
            if (!object.contains(key)) return fallback;
            return object.at(key).get<std::string>();
        };
        info.format = number("format");
        info.id = string("id", "");
        info.name = string("name", "");
        info.author = string("author", "");
        // The two defaults belong together: a record with neither key is a captain on its own
        // skeleton. A budlet record must name its skeleton, because the default wouldn't match its
        // target.
        info.target = string("target", "captain");
        info.skeleton = string("skeleton", "vellick");
    } catch (const nlohmann::json::exception& e) {
        error = std::string("character.json: ") + e.what();
        return false;
    }
    // Formats 1 and 2 pass, and the number is kept as read, so writing the record again keeps its
    // format.
    if (info.format > kCurrentFormat || info.format < kOldestFormat) {
        error = "character.json: format " + std::to_string(info.format) +
                (info.format > kCurrentFormat ? " is newer than this version" : " is not a character format");
        return false;
    }
    // Stays null when no row matches, which is how an unknown target is recognised.
    const char* skeleton = nullptr;
    for (const auto& [target, rig] : kTargets) {
        if (info.target == target) skeleton = rig;
    }
    if (!skeleton) {
        error = "character.json: unknown target '" + info.target + "'";
        return false;
    }
    if (info.skeleton != skeleton) {
        error = "character.json: skeleton '" + info.skeleton + "' does not match '" + info.target + "'";
        return false;
    }
    if (info.name.empty()) info.name = "Custom";
    if (info.name.size() > kMaxNameBytes) info.name.resize(kMaxNameBytes);
    return true;
}

}  // namespace am
