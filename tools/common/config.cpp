/*
 * Loads and saves the tools' settings as one JSON object and converts paths to and from the UTF-8
 * text kept in it. Loading parses the file within a size limit, then passes each key through a
 * reader chosen by the field's type and combines the results into one flag. Saving builds the text
 * of the whole record first and then replaces the file, so keys the record does not know are
 * dropped by a save. Both directions take the file's place from the same folder function, which
 * consults the environment at each call. A new field needs a line in the loader and one in the
 * text builder.
 */
#include "tools/common/config.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <system_error>

#include "game/shell/paths/path_text.h"
#include "platform/files.h"
#include "platform/system_info.h"

namespace am {

namespace {

using Json = nlohmann::json;
namespace platform = ambrel::platform;

constexpr const char* kFileName = "config.json";
// A settings file is a few kilobytes; anything far larger is not one.
constexpr std::size_t kMaxFileSize = 16u << 20;
constexpr int kIndent = 2;

// An empty array passes, so a list that was saved empty loads as empty and not as a type error.
bool isStringList(const Json& value) {
    if (!value.is_array()) return false;
    for (const auto& item : value) {
        if (!item.is_string()) return false;
    }
    return true;
}

// Each reader takes the key's value when it has the field's type; false (field untouched) when not.
bool read(const Json& value, std::string& field) {
    if (!value.is_string()) return false;
    field = value.get<std::string>();
    return true;
}
bool read(const Json& value, bool& field) {
    if (!value.is_boolean()) return false;
    field = value.get<bool>();
    return true;
}
bool read(const Json& value, float& field) {
    // Integers count as numbers too: a hand-written 25 loads as 25.0f. The value passes through
    // double and is narrowed to the field's float.
    if (!value.is_number()) return false;
    field = static_cast<float>(value.get<double>());
    return true;
}
bool read(const Json& value, std::vector<std::string>& field) {
    // The elements are checked before the conversion because get() throws on an element that is
    // not a string, and loading must not throw.
    if (!isStringList(value)) return false;
    field = value.get<std::vector<std::string>>();
    return true;
}
bool read(const Json& value, std::vector<std::pair<std::string, std::string>>& field) {
    if (!value.is_array()) return false;
    // Collected aside so that one bad item leaves the field untouched: [["a","b"],["c"]] is
    // refused as a whole and "a" is not kept.
    std::vector<std::pair<std::string, std::string>> pieces;
    for (const auto& item : value) {
        // Elements after the first two are ignored.
        if (!item.is_array() || item.size() < 2 || !item[0].is_string() || !item[1].is_string()) return false;
        pieces.emplace_back(item[0].get<std::string>(), item[1].get<std::string>());
    }
    field = std::move(pieces);
    return true;
}

// An absent key takes the field's default; a present one must have the field's type.
template <typename T>
bool readKey(const Json& object, const char* key, T& field, const T& fallback) {
    // Absence and a wrong type are different outcomes: a missing key resets the field and counts
    // as success, so files written before a key existed still load as whole, while a null value is
    // present and fails for its type.
    const auto it = object.find(key);
    if (it == object.end()) {
        field = fallback;
        return true;
    }
    return read(*it, field);
}

}  // namespace

bool Config::load() {
    const std::string file = platform::joinPath(configDir(), kFileName);
    const auto bytes = platform::readRegularFile(file, kMaxFileSize);
    // Up to the object test below, a failure returns before any field is assigned, so the record
    // keeps what it held before the call.
    if (bytes.status != platform::BoundedReadStatus::ok) return false;
    // Strict JSON: no comments, nothing after the value, valid UTF-8; a leading BOM is skipped.
    const Json json = Json::parse(bytes.text, nullptr, false);
    // With exceptions turned off, a syntax error comes back as a discarded value. The object test
    // matters as well, since a valid file could hold just a list or a number.
    if (json.is_discarded() || !json.is_object()) return false;
    // A fresh record supplies the fallbacks, so loading into a record already in use resets absent
    // keys to the declared defaults and does not keep the earlier values.
    const Config defaults;
    bool whole = true;
    // `&=` evaluates its right side even when `whole` is already false; a chain of && would stop
    // at the first bad key and leave the later fields unread.
    whole &= readKey(json, "assetsDir", assetsDir, defaults.assetsDir);
    whole &= readKey(json, "gameExe", gameExe, defaults.gameExe);
    whole &= readKey(json, "lastMap", lastMap, defaults.lastMap);
    whole &= readKey(json, "recentMaps", recentMaps, defaults.recentMaps);
    whole &= readKey(json, "favorites", favorites, defaults.favorites);
    whole &= readKey(json, "recents", recents, defaults.recents);
    whole &= readKey(json, "pieces", pieces, defaults.pieces);
    whole &= readKey(json, "snap", snap, defaults.snap);
    whole &= readKey(json, "tutorialDone", tutorialDone, defaults.tutorialDone);
    whole &= readKey(json, "language", language, defaults.language);
    whole &= readKey(json, "snapStep", snapStep, defaults.snapStep);
    whole &= readKey(json, "snapAngle", snapAngle, defaults.snapAngle);
    whole &= readKey(json, "toolboxWidth", toolboxWidth, defaults.toolboxWidth);
    whole &= readKey(json, "sidePanelWidth", sidePanelWidth, defaults.sidePanelWidth);
    whole &= readKey(json, "sideSplit", sideSplit, defaults.sideSplit);
    whole &= readKey(json, "placeRecents", placeRecents, defaults.placeRecents);
    whole &= readKey(json, "showToolbox", showToolbox, defaults.showToolbox);
    whole &= readKey(json, "showSidePanel", showSidePanel, defaults.showSidePanel);
    whole &= readKey(json, "ignoreDecorSelection", ignoreDecorSelection, defaults.ignoreDecorSelection);
    whole &= readKey(json, "localGizmo", localGizmo, defaults.localGizmo);
    return whole;
}

// Floats are widened to double, which is exact, so they survive a round trip: 0.58f is written as
// 0.5799999833106995 and narrows back to the same float on loading.
std::string configText(const Config& config) {
    Json pieces = Json::array();
    // Each pair becomes a two-element array, the shape that the reader of pairs accepts.
    for (const auto& [name, reference] : config.pieces) pieces.push_back(Json::array({name, reference}));
    // nlohmann's object keeps its keys in ascending byte order, which is the file's order.
    const Json json = {
        {"assetsDir", config.assetsDir},
        {"gameExe", config.gameExe},
        {"favorites", config.favorites},
        {"recents", config.recents},
        {"pieces", pieces},
        {"lastMap", config.lastMap},
        {"recentMaps", config.recentMaps},
        {"snap", config.snap},
        {"tutorialDone", config.tutorialDone},
        {"language", config.language},
        {"snapStep", static_cast<double>(config.snapStep)},
        {"snapAngle", static_cast<double>(config.snapAngle)},
        {"toolboxWidth", static_cast<double>(config.toolboxWidth)},
        {"sidePanelWidth", static_cast<double>(config.sidePanelWidth)},
        {"sideSplit", static_cast<double>(config.sideSplit)},
        {"placeRecents", config.placeRecents},
        {"showToolbox", config.showToolbox},
        {"showSidePanel", config.showSidePanel},
        {"ignoreDecorSelection", config.ignoreDecorSelection},
        {"localGizmo", config.localGizmo},
    };
    // A text that is not UTF-8 must not stop the save; its bad bytes become U+FFFD.
    return json.dump(kIndent, ' ', false, Json::error_handler_t::replace);
}

bool Config::save() const {
    // Taken once so that the folder created and the folder written to are the same.
    const std::string dir = configDir();
    platform::createDirectories(dir);  // a failure shows in the write below
    return platform::replaceFile(platform::joinPath(dir, kFileName), configText(*this));
}

std::string Config::gameFolder() const {
    // The parent is found from the text alone, without touching the disk: "/g/assets" gives "/g".
    // A trailing separator changes the answer, as "/g/assets/" gives "/g/assets".
    if (assetsDir.empty()) return "";
    return toUtf8(pathFromUtf8(assetsDir).parent_path());
}

std::string configDir() {
    const auto appData = platform::getEnv("APPDATA");
    if (appData && !appData->empty()) return platform::joinPath(*appData, "ambrel_devodizo");
    // APPDATA set but empty keeps the usual folder name, relative to the current folder; only an
    // unset variable leads to the name below.
    if (appData) return "ambrel_devodizo";
    return "ambrel_devodizo_config";
}

std::string toUtf8(std::u16string_view text) {
    auto utf8 = ambrel::paths::utf8FromUtf16(text);
    // The file system's own conversion error, as path conversions raise it.
    if (!utf8)
        throw std::filesystem::filesystem_error("Cannot convert character sequence",
                                                std::make_error_code(std::errc::illegal_byte_sequence));
    // Dereferencing yields an lvalue, which would be copied on return; the move hands over the
    // string's buffer.
    return std::move(*utf8);
}

std::string toUtf8(const std::filesystem::path& path) {
    const auto text = ambrel::paths::utf8Text(path);
    if (!text) throw std::range_error("path not representable as UTF-8");
    return *text;
}

std::filesystem::path pathFromUtf8(std::string_view text) {
    auto path = ambrel::paths::pathFromUtf8(text);
    // Callers that take text from outside must expect this throw, as there is no empty-path result
    // for bad input.
    if (!path) throw std::range_error("invalid UTF-8 in a path");
    return std::move(*path);
}

}  // namespace am
