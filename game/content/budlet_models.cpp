/*
 * Holds the installed models in one catalogue and resolves each colour's settings text to an entry
 * of it. The first query scans the folder; a later scan refills the catalogue and invalidates the
 * per-colour caches, which keep indices into it. Pointers and references handed out therefore last
 * only until the next scan.
 */
#include "game/content/budlet_models.h"

#include <filesystem>

#include "game/shell/paths/path_text.h"

namespace ambrel {
namespace fs = std::filesystem;
namespace {

const char* const kColourNames[] = {"blue", "red", "yellow"};
constexpr int kColours = 3;

struct BudletSelectionCache {
    std::string text;
    // -1 is a cached answer too, so an unknown id is not searched for again on each call.
    int index = -1;
    // Needed beside `text`: after a rescan the text may be unchanged while the index belongs to
    // the old catalogue.
    bool valid = false;
};

std::vector<BudletModelEntry> gCatalogue;
bool gScanned = false;
BudletSelectionCache gCaches[kColours];

void scanOnce() {
    if (!gScanned) scanBudletModels();
}

}  // namespace

const std::vector<BudletModelEntry>& budletModelCatalogue() {
    scanOnce();
    return gCatalogue;
}

void scanBudletModels() {
    // Set before reading, so that an empty result also counts as scanned and queries do not go
    // back to the disk.
    gScanned = true;
    gCatalogue.clear();
    const std::string folder = paths::utf8Text(fs::path(".") / "Load" / "Budlet").value_or("");
    for (CharacterInfo& info : readCharacterJson(folder, true)) {
        const auto itemFolder = paths::pathFromUtf8(info.folder);
        if (!itemFolder) continue;
        BudletModelEntry entry;
        entry.modelPath = paths::utf8Text(*itemFolder / "model.ahm").value_or("");
        entry.info = std::move(info);
        gCatalogue.push_back(std::move(entry));
    }
    for (BudletSelectionCache& cache : gCaches) cache.valid = false;
}

std::vector<int> budletModelsForColour(int colour) {
    scanOnce();
    std::vector<int> indices;
    if (colour < 0 || colour >= kColours) return indices;
    // Colour 1 gives "budlet_red" and so collects the targets "budlet_red" and "budlet_all".
    const std::string own = std::string("budlet_") + kColourNames[colour];
    for (std::size_t i = 0; i < gCatalogue.size(); ++i) {
        const std::string& target = gCatalogue[i].info.target;
        if (target == "budlet_all" || target == own) indices.push_back(static_cast<int>(i));
    }
    return indices;
}

std::string budletModelName(int colour, int i) {
    // `i` counts within the colour's own list: if that is {0, 3}, i = 1 names catalogue entry 3.
    const std::vector<int> indices = budletModelsForColour(colour);
    if (i < 0 || i >= static_cast<int>(indices.size())) return {};
    return gCatalogue[static_cast<std::size_t>(indices[static_cast<std::size_t>(i)])].info.id;
}

const BudletModelEntry* selectedBudletModelEntry(int colour) {
    if (colour < 0 || colour >= kColours) return nullptr;
    scanOnce();
    static const std::string kNone;
    const std::string* setting = budletModelSetting != nullptr ? budletModelSetting(colour) : nullptr;
    const std::string& text = setting != nullptr ? *setting : kNone;
    BudletSelectionCache& cache = gCaches[colour];
    // Every Budl asks each frame: a valid cache costs one comparison.
    if (!cache.valid || cache.text != text) {
        cache.text = text;
        cache.index = -1;
        cache.valid = true;
        if (!text.empty()) {
            // Searching only the colour's list keeps out a model made for another colour; with
            // duplicate ids the first one wins.
            for (const int i : budletModelsForColour(colour)) {
                if (gCatalogue[static_cast<std::size_t>(i)].info.id == text) {
                    cache.index = i;
                    break;
                }
            }
        }
    }
    return cache.index >= 0 ? &gCatalogue[static_cast<std::size_t>(cache.index)] : nullptr;
}

const char* selectedBudletModel(int colour) {
    const BudletModelEntry* entry = selectedBudletModelEntry(colour);
    return entry != nullptr ? entry->modelPath.c_str() : nullptr;
}

// Also false when nothing is selected.
bool selectedBudletModelIsAll(int colour) {
    const BudletModelEntry* entry = selectedBudletModelEntry(colour);
    return entry != nullptr && entry->info.target == "budlet_all";
}

}  // namespace ambrel
