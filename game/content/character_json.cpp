#include "game/content/character_json.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "game/shell/paths/path_text.h"
#include "platform/files.h"

namespace ambrel {
namespace fs = std::filesystem;
namespace {

// The launcher's listing stops at the same size, so game and launcher list the same items; a
// character.json is a few hundred bytes.
constexpr std::size_t kMaxRecordFile = 1u << 20;
constexpr std::size_t kMaxNameBytes = 40;

// A present key of another JSON type rejects the item.
template <typename T>
bool readKey(const nlohmann::json& root, const char* key, bool (nlohmann::json::*isType)() const noexcept, T& out) {
    const auto it = root.find(key);
    if (it == root.end()) return true;
    if (!((*it).*isType)()) return false;
    out = it->get<T>();
    return true;
}

const char* expectedSkeleton(const std::string& target) {
    if (target == "captain") return "vellick";
    if (target == "budlet_red" || target == "budlet_yellow" || target == "budlet_blue" || target == "budlet_all")
        return "budlet";
    return nullptr;
}

}  // namespace

bool checkCharacterJson(const std::string& text, CharacterInfo& info, std::string& reason) {
    std::int32_t format = 0;
    std::string id, name, author, target = "captain", skeleton = "vellick";
    try {
        // Strict: no comments, nothing but white space after the document.
        const nlohmann::json root = nlohmann::json::parse(text, nullptr, true, false);
        if (!root.is_object()) throw nlohmann::json::type_error::create(302, "the root is not an object", nullptr);
        const auto formatKey = root.find("format");
        if (formatKey != root.end()) {
            if (!formatKey->is_number())
                throw nlohmann::json::type_error::create(302, "format is not a number", nullptr);
            // A number far outside 32 bits (float or integer) has no conversion; it is no known
            // format either, and must not wrap into one.
            const double value = formatKey->get<double>();
            if (!(value > -2147483649.0 && value < 2147483648.0))
                format = 0;
            else
                format = formatKey->get<std::int32_t>();
        }
        const bool typesFit = readKey(root, "id", &nlohmann::json::is_string, id) &&
                              readKey(root, "name", &nlohmann::json::is_string, name) &&
                              readKey(root, "author", &nlohmann::json::is_string, author) &&
                              readKey(root, "target", &nlohmann::json::is_string, target) &&
                              readKey(root, "skeleton", &nlohmann::json::is_string, skeleton);
        if (!typesFit) throw nlohmann::json::type_error::create(302, "a key has the wrong type", nullptr);
    } catch (const nlohmann::json::exception& e) {
        reason = std::string("character.json: ") + e.what();
        return false;
    }
    if (format != 1 && format != 2) {
        reason = "character.json: format " + std::to_string(format) + " is newer than this version";
        return false;
    }
    const char* expected = expectedSkeleton(target);
    if (expected == nullptr) {
        reason = "character.json: unknown target '" + target + "'";
        return false;
    }
    if (skeleton != expected) {
        reason = "character.json: skeleton '" + skeleton + "' does not match '" + expected + "'";
        return false;
    }
    if (name.empty()) name = "Custom";
    if (name.size() > kMaxNameBytes) name.resize(kMaxNameBytes);
    info.name = std::move(name);
    info.author = std::move(author);
    info.target = std::move(target);
    info.skeleton = std::move(skeleton);
    info.format = format;
    return true;
}

std::vector<CharacterInfo> readCharacterJson(const std::string& folder, bool wantBudlet) {
    std::vector<CharacterInfo> found;
    const auto listed = paths::pathFromUtf8(folder);
    if (!listed) return found;
    std::error_code ec;
    // Stepped with an error code: a folder that stops being readable ends the walk with the items
    // found so far, where the range loop's step would throw out of every listing.
    for (fs::directory_iterator it(*listed, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::directory_entry& entry = *it;
        std::error_code entryError;
        if (!entry.is_directory(entryError)) continue;  // follows links
        const auto jsonPath = paths::utf8Text(entry.path() / "character.json");
        const auto id = paths::utf8Text(entry.path().filename());
        const auto itemFolder = paths::utf8Text(entry.path());
        if (!jsonPath || !id || !itemFolder) continue;
        const platform::BoundedRead record = platform::readRegularFile(*jsonPath, kMaxRecordFile);
        if (record.status != platform::BoundedReadStatus::ok) continue;
        if (!fs::is_regular_file(entry.path() / "model.ahm", entryError)) continue;
        CharacterInfo info;
        std::string ignored;
        if (!checkCharacterJson(record.text, info, ignored)) continue;
        if ((info.target != "captain") != wantBudlet) continue;
        info.id = *id;
        info.folder = *itemFolder;
        found.push_back(std::move(info));
    }
    std::sort(found.begin(), found.end(), [](const CharacterInfo& a, const CharacterInfo& b) {
        return a.name != b.name ? a.name < b.name : a.id < b.id;  // std::string compares as unsigned bytes
    });
    return found;
}

}  // namespace ambrel
