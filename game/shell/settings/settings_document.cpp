/*
 * Builds a snapshot of the settings as a JSON tree and writes it out as one line on standard
 * output. settingsDocument gathers the parts from the overlay's row functions, the texture pack
 * and model catalogues and `current`; dump then turns the tree into text. The writing is done here
 * rather than by the library, so that every string passes through validUtf8 and jsonEscape, in
 * that order. Objects use the ordered JSON type, so keys appear in the order the code adds them.
 */
#include "game/shell/settings/settings_document.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string_view>

#include "game/content/budlet_models.h"
#include "game/content/hd_models.h"
#include "game/content/texture_packs.h"
#include "game/shell/overlay/overlay_row_values.h"
#include "game/shell/overlay/overlay_rows.h"
#include "game/shell/paths/path_text.h"
#include "game/shell/port_helpers.h"
#include "game/shell/settings/settings.h"
#include "platform/files.h"
#include "platform/link_info.h"

namespace ambrel::cli {

// Both start as kNothingAsked, but settingsDocument tests only hdModelDetected, so whoever sets
// that one must set hdModelInstalled as well.
std::int32_t hdModelDetected = kNothingAsked;
std::int32_t hdModelInstalled = kNothingAsked;

namespace {

namespace s = ambrel::settings;
using Json = nlohmann::ordered_json;

constexpr int kGroupCount = 6;           // overlay pages 0..5; the data page and achievements stay in the game
constexpr std::size_t kValueSize = 256;  // a value text is cut to 255 bytes

// Names read from disk may hold bytes that are not UTF-8; the launcher's parser accepts only
// UTF-8, so each broken sequence becomes U+FFFD.
std::string validUtf8(std::string_view text) {
    constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the expected length: 0x41 gives 1, 0xC3 gives 2, 0xE2 gives 3. A
        // stray continuation byte such as 0x82 falls through to 4 and is then turned down by the
        // validity check.
        const std::size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 4;
        const std::string_view sequence = text.substr(i, length);
        // Near the end of the text substr returns fewer bytes than asked, so the size test catches
        // a sequence that was cut off.
        if (sequence.size() == length && paths::isValidUtf8(sequence)) {
            out += sequence;
            i += length;
        } else {
            out += kReplacement;
            // Moves on by one byte only, so good text after a broken lead is kept: the bytes C3 41
            // become U+FFFD followed by "A".
            ++i;
        }
    }
    return out;
}

// The document without whitespace; every string goes through jsonEscape.
void write(std::string& out, const Json& value) {
    switch (value.type()) {
        case Json::value_t::object: {
            out += '{';
            bool first = true;
            for (const auto& [key, item] : value.items()) {
                if (!first) out += ',';
                first = false;
                jsonEscape(out, validUtf8(key).c_str());
                out += ':';
                write(out, item);
            }
            out += '}';
            break;
        }
        case Json::value_t::array: {
            out += '[';
            for (std::size_t i = 0; i < value.size(); ++i) {
                if (i > 0) out += ',';
                write(out, value[i]);
            }
            out += ']';
            break;
        }
        case Json::value_t::string:
            jsonEscape(out, validUtf8(value.get_ref<const std::string&>()).c_str());
            break;
        case Json::value_t::boolean:
            out += value.get<bool>() ? "true" : "false";
            break;
        // Unsigned and signed numbers are read through their own types, so a byte total beyond the
        // signed 64-bit range keeps its value.
        case Json::value_t::number_unsigned:
            out += std::to_string(value.get<std::uint64_t>());
            break;
        case Json::value_t::number_integer:
            out += std::to_string(value.get<std::int64_t>());
            break;
        default:
            out += value.dump();  // null
            break;
    }
}

std::string dump(const Json& value) {
    std::string out;
    write(out, value);
    return out;
}

// Rows that do something when chosen instead of holding a value.
bool isAction(const overlay::Row& row) {
    // Each of these row kinds also has a member that holds a value or does not act, so the kind
    // alone cannot decide and the id is tested with it.
    return (row.kind == overlay::kActionRow && row.id != overlay::action_row::kValueAction) ||
           (row.kind == overlay::kInputRow && row.id == overlay::input_row::kGyroCalibrate) ||
           (row.kind == overlay::kQuickSaveRow && row.id != overlay::quick_save_row::kQuickSaveSetting);
}

Json rowObject(int page, const overlay::PageRows& rows, int index) {
    // The index is not checked here; it must lie within `rows`, as the loop in groups() ensures.
    const overlay::Row& row = rows.rows[static_cast<std::size_t>(index)];
    char value[kValueSize];
    overlay::rowValueText(page, index, value, sizeof value);
    const bool enabled = overlay::rowEnabled(page, index);
    int current = -1;
    std::vector<std::string> options = overlay::rowChoices(page, index, current);
    if (!enabled) options.clear();
    // Keeps `current` and `options` in step: a disabled row or one without choices reports -1, so
    // the reader never gets an index into an empty list.
    if (options.empty() || current < 0) current = -1;
    const char* section = overlay::sectionTitle(page, rows, index);

    Json object;
    object["row"] = index;
    object["label"] = row.label;
    object["help"] = overlay::rowHelp(page, index);
    // A missing section has to be turned into a JSON null by hand, because a JSON string cannot be
    // built from a null pointer.
    object["section"] = section ? Json(section) : Json(nullptr);
    object["enabled"] = enabled;
    object["action"] = isAction(row);
    object["picker"] = overlay::rowOpens(page, index);
    object["value"] = value;
    object["current"] = current;
    object["options"] = options;
    return object;
}

Json groups() {
    Json list = Json::array();
    for (int page = 0; page < kGroupCount; ++page) {
        // Fetched once per page and handed to each row, so the row data and the section titles
        // come from the same list.
        const overlay::PageRows rows = overlay::pageRows(page);
        Json group;
        group["id"] = page;
        group["name"] = overlay::pageTitle(page);
        // Set before the loop so that a page without rows still has an empty array instead of
        // lacking the key.
        group["rows"] = Json::array();
        for (int i = 0; i < static_cast<int>(rows.rows.size()); ++i) group["rows"].push_back(rowObject(page, rows, i));
        list.push_back(std::move(group));
    }
    return list;
}

Json texturePacks() {
    Json packs;
    // A stored pack name is reported as active only while packs are enabled; otherwise the text is
    // empty.
    packs["active"] = s::current.texturePackEnabled ? s::current.texturePack : std::string();
    packs["installed"] = texpack::listPacks();
    packs["details"] = Json::array();
    for (const texpack::PackEntry& pack : texpack::detailList(texpack::kTextureFolder)) {
        Json detail;
        detail["id"] = pack.name;
        detail["name"] = pack.label;
        detail["path"] = pack.folder;
        // A folder that was not scanned to the end has only a partial total, so no size is given
        // and the pack is marked as not removable.
        detail["size"] = pack.fullyScanned ? formatByteSize(pack.totalBytes) : std::string("Size unavailable");
        detail["removable"] = pack.fullyScanned;
        detail["installed"] = pack.installed;
        packs["details"].push_back(std::move(detail));
    }
    return packs;
}

Json hdModels() {
    Json list = Json::array();
    for (int kind = 0; kind < hdmodels::kKindCount; ++kind) {
        const std::vector<std::string> files = hdmodels::installedFiles(kind);
        std::string folder;
        std::uint64_t bytes = 0;
        for (const std::string& file : files) {
            const std::string path = platform::joinPath(hdmodels::kModelFolder, file);
            // The folder comes from the first file listed and stays empty when the kind has no
            // files.
            if (folder.empty()) folder = platform::absolutePath(path.substr(0, path.find_last_of('/')));
            // Symbolic links and other entries that are not plain files add nothing to the total.
            // A file whose size cannot be read is likewise passed over, so `bytes` may be less
            // than what is installed.
            if (platform::entryKindNoFollow(path) != platform::EntryKind::File) continue;
            if (const auto size = platform::fileSize(path)) bytes += *size;
        }
        Json model;
        model["row"] = kind;
        model["name"] = hdmodels::kindLabel(kind);
        model["installed"] = hdmodels::isInstalled(kind);
        // Each kind owns one bit, and a set bit means off: with the value 5 (bits 0 and 2) kinds 0
        // and 2 are disabled and kind 1 is enabled.
        model["enabled"] = (s::current.hdModelsDisabled & (1 << kind)) == 0;
        model["path"] = folder;
        model["bytes"] = bytes;
        model["size"] = formatByteSize(bytes);
        list.push_back(std::move(model));
    }
    return list;
}

Json budletModels() {
    struct Colour {
        int colour;
        const char* key;
        const char* name;
        // A pointer to member lets one loop read the right field of `current` for each colour.
        std::string s::Settings::*field;
    };
    static const Colour kColours[] = {{kRedBudlet, "red", "Red Budlet", &s::Settings::budletModelRed},
                                      {kYellowBudlet, "yellow", "Yellow Budlet", &s::Settings::budletModelYellow},
                                      {kBlueBudlet, "blue", "Blue Budlet", &s::Settings::budletModelBlue}};
    // Comes before the loop, which reads the catalogue by the indices that budletModelsForColour
    // returns.
    scanBudletModels();
    Json list = Json::array();
    for (const Colour& c : kColours) {
        Json model;
        model["color"] = c.key;
        model["name"] = c.name;
        model["selected"] = s::current.*c.field;
        Json options = Json::array();
        // Added ahead of the catalogue's models, so each colour has at least one option even when
        // no model is installed.
        options.push_back(Json{{"id", ""}, {"name", "Game"}});
        for (const int i : budletModelsForColour(c.colour)) {
            const BudletModelEntry& entry = budletModelCatalogue()[static_cast<std::size_t>(i)];
            Json option;
            option["id"] = entry.info.id;
            option["name"] = entry.info.name;
            options.push_back(std::move(option));
        }
        model["options"] = std::move(options);
        list.push_back(std::move(model));
    }
    return list;
}

}  // namespace

std::string settingsDocument(const std::string& message, bool isError) {
    Json document;
    document["groups"] = groups();
    document["texturePacks"] = texturePacks();
    document["hdModels"] = hdModels();
    // A result of -1 is still written: it says that a zip was looked at and no kind was found,
    // which differs from no zip at all.
    if (hdModelDetected != kNothingAsked) {
        document["hdModelDetected"] = hdModelDetected;
        document["hdModelInstalled"] = hdModelInstalled;
    }
    document["budletModels"] = budletModels();
    document["message"] = message;
    document["messageError"] = isError;
    // This is the only raw line feed in the text, since jsonEscape turns those inside strings into
    // \n. A reader can therefore take the document as one line.
    return dump(document) + "\n";
}

void printSettingsJson(const std::string& message, bool isError) {
    // Built before the flush, so anything printed to standard output while the parts are gathered
    // also comes out ahead of the document.
    const std::string text = settingsDocument(message, isError);
    std::fflush(stdout);  // earlier log lines first
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void jsonEscape(std::string& out, const char* text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char* c = text ? text : ""; *c; ++c) {
        // Plain char may be signed; without this conversion bytes from 0x80 up would be negative,
        // pass the test for less than 0x20 and be escaped.
        const auto byte = static_cast<unsigned char>(*c);
        if (*c == '"' || *c == '\\') {
            out += '\\';
            out += *c;
        } else if (*c == '\n') {
            out += "\\n";
        } else if (byte < 0x20) {
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += *c;  // UTF-8 and 0x7F pass unchanged
        }
    }
    out += '"';
}

}  // namespace ambrel::cli
