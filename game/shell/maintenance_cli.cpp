#include "game/shell/maintenance_cli.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "game/content/budlet_models.h"
#include "game/content/hd_models.h"
#include "game/content/texture_pack_install.h"
#include "game/content/texture_packs.h"
#include "game/shell/overlay/overlay_rows.h"
#include "game/shell/port_helpers.h"
#include "game/shell/settings/content_settings.h"
#include "game/shell/settings/display_settings.h"
#include "game/shell/settings/settings.h"
#include "game/shell/settings/settings_document.h"
#include "game/shell/settings/settings_keys.h"
#include "platform/files.h"
#include "platform/link_info.h"

namespace ambrel::cli {

namespace {

namespace s = ambrel::settings;

constexpr std::string_view kOptions[] = {
    "--settings-dump",    "--settings-set",     "--settings-reset",  "--texpack-install",
    "--texpack-activate", "--texpack-delete",   "--hdmodel-install", "--hdmodel-enable",
    "--hdmodel-delete",   "--hdmodel-identify", "--budlet-model",
};

// The colours as the command line names them, by colour index (0 blue, 1 red, 2 yellow).
constexpr std::string_view kColourNames[] = {"blue", "red", "yellow"};

constexpr const char* kUnsafePack = "Refusing to delete an unsafe or unknown texture pack.";
constexpr const char* kUnknownBudletModel = "That Budlet model is not installed for that colour.";

// The outcome of the run: the message and error flag the document reports, and the exit code.
struct Outcome {
    std::string message;
    bool error = false;
    int result = 0;

    void refuse(std::string text) {
        message = std::move(text);
        error = true;
        result = 1;
    }
};

int num(const char* text) { return s::parseInt(text); }

// Saves the settings; a file that could not be written turns the run into a failure.
void save(Outcome& run) {
    if (s::save()) return;
    std::string text = run.message;
    if (!text.empty()) text += ' ';
    text += "Could not save ";
    text += s::kFileName;
    text += '.';
    run.refuse(std::move(text));
}

void keepCurrent(Outcome& run) {
    s::copyRecord(s::edited, s::current);
    save(run);
}

void setUp() {
    s::headless = true;
    s::load();
    texpack::applyPendingActivation();
    s::copyRecord(s::edited, s::current);
    s::listDisplayModes();
    // Only the index is chosen; the window size in the settings stays as it is. Without a file
    // (or without a mode of that size) the desktop mode is taken, else the first.
    s::selectedMode = s::fileFound ? s::modeOfSize(s::edited.windowWidth, s::edited.windowHeight) : s::modeOfSize(0, 0);
}

// A whole argument that is a decimal integer; anything else (an empty text, "1x", "nosuch") is none.
std::optional<int> wholeNumber(const char* text) {
    const std::string_view view = text != nullptr ? text : "";
    int value = 0;
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
    if (view.empty() || error != std::errc() || end != view.data() + view.size()) return std::nullopt;
    return value;
}

// Each triple is checked against the rows as the triples before it left them (a row can appear
// when an earlier one changes); the first that names no row or no option refuses the run, and
// nothing is saved.
void settingsSet(int argc, char** argv, int first, Outcome& run) {
    for (int j = first; j + 2 < argc; j += 3) {
        const auto group = wholeNumber(argv[j]), row = wholeNumber(argv[j + 1]), value = wholeNumber(argv[j + 2]);
        const std::string triple =
            std::string(argv[j]) + " " + std::string(argv[j + 1]) + " " + std::string(argv[j + 2]);
        if (!group || !row || !value) {
            run.refuse("Settings group, row and value must be numbers: " + triple + ".");
            return;
        }
        const int options = s::rowChoiceCount(*group, *row);
        if (options == 0) {
            run.refuse("There is no settings row " + std::to_string(*row) + " in group " + std::to_string(*group) +
                       ".");
            return;
        }
        if (*value < 0 || *value >= options) {
            run.refuse("Value " + std::to_string(*value) + " is out of range for settings row " + std::to_string(*row) +
                       " in group " + std::to_string(*group) + " (0 to " + std::to_string(options - 1) + ").");
            return;
        }
        s::setRowChoice(*group, *row, *value);
    }
    s::copyRecord(s::current, s::edited);
    save(run);
}

void texpackInstall(const char* zip, const char* variant, Outcome& run) {
    char message[texpack::kMessageSize] = {};
    const int result = texpack::installFromZip(zip, message, variant);
    run.message = message;
    if (result < 1) {
        run.error = true;
        run.result = 1;
    }
}

void texpackActivate(const std::string& name, Outcome& run) {
    const std::string found = texpack::findPack(texpack::kTextureFolder, name);
    if (!name.empty() && found.empty()) {
        run.refuse("That texture pack is not installed.");
        return;
    }
    s::current.texturePack = found;
    s::current.texturePackEnabled = found.empty() ? 0 : 1;
    run.message = "Selected " +
                  (found.empty() ? std::string("Off") : texpack::packDetails(texpack::kTextureFolder, found)) +
                  ". Applies next time the game starts.";
    keepCurrent(run);
}

const texpack::PackEntry* packWithId(const std::vector<texpack::PackEntry>& packs, const std::string& id) {
    const auto it = std::find_if(packs.begin(), packs.end(), [&](const texpack::PackEntry& p) { return p.name == id; });
    return it == packs.end() ? nullptr : &*it;
}

void texpackDelete(const std::string& name, Outcome& run) {
    const std::string folder = texpack::kTextureFolder;
    const std::string packFolder = platform::joinPath(folder, name);
    const std::vector<texpack::PackEntry> before = texpack::scanPacks(folder, true);
    const texpack::PackEntry* known = packWithId(before, name);
    const std::string label = known ? known->label : name;

    // Only the folder names the texture loader uses, in a texture folder reached through no link,
    // holding nothing but plain files and folders.
    const bool acceptable =
        name == texpack::kVariant1080 || name == texpack::kVariant4k || texpack::isGameIdFolder(name);
    if (!acceptable || !isSafeDirectory(folder) || !isSafeDirectory(packFolder)) {
        run.refuse(kUnsafePack);
        return;
    }
    const std::vector<texpack::PackEntry> packs = texpack::scanPacks(folder, true);
    const texpack::PackEntry* pack = packWithId(packs, name);
    if (!pack || !pack->fullyScanned) {
        run.refuse(kUnsafePack);
        return;
    }
    if (!platform::removeTree(packFolder)) {
        run.refuse("Deletion stopped; some files may remain. Removed " + formatByteSize(0) + ".");
        return;
    }
    texpack::advanceCatalogueGeneration();
    const bool wasActive = s::current.texturePackEnabled && s::current.texturePack == name;
    run.message = "Deleted " + label + " (" + formatByteSize(pack->totalBytes) + " freed). " +
                  (wasActive ? "Switched to Off. " : "") + "From " + platform::absolutePath(packFolder);
    if (s::current.texturePack == name) {
        s::current.texturePack.clear();
        s::current.texturePackEnabled = 0;
        keepCurrent(run);
    }
}

void hdmodelInstall(int kind, const char* zip, Outcome& run) {
    char message[hdmodels::kMessageSize] = {};
    hdModelDetected = hdmodels::identifyModelZip(zip);
    const int result = hdmodels::installModelZip(zip, kind, message);
    hdModelInstalled = result >= 1 ? hdModelDetected : -1;
    run.message = message;
    if (result < 1) {
        run.error = true;
        run.result = 1;
    }
}

void hdmodelDelete(int kind, Outcome& run) {
    const std::vector<std::string> files = hdmodels::installedFiles(kind);
    std::string folder;
    bool failed = false;
    int removed = 0;
    std::uint64_t freed = 0;
    for (const std::string& file : files) {
        const std::string path = platform::joinPath(hdmodels::kModelFolder, file);
        folder = path.substr(0, path.find_last_of('/'));
        const platform::EntryKind entry = platform::entryKindNoFollow(path);
        if (entry == platform::EntryKind::Missing) continue;
        // Nothing is removed through a models folder that is, or lies behind, a link.
        if (entry != platform::EntryKind::File || !isSafeDirectory(folder)) {
            failed = true;
            continue;
        }
        const std::uint64_t size = platform::fileSize(path).value_or(0);
        if (!platform::removeFile(path)) {
            failed = true;
            continue;
        }
        freed += size;
        ++removed;
    }
    std::string shownFolder;
    if (!folder.empty()) {
        if (platform::entryKindNoFollow(folder) == platform::EntryKind::Directory &&
            platform::listDirectory(folder).empty()) {
            platform::removeTree(folder);
        }
        shownFolder = platform::absolutePath(folder);
    }
    const char* kindName = hdmodels::kindLabel(kind);
    const std::string label = kindName ? kindName : "That model";
    if (files.empty()) {
        run.refuse("That HD model does not exist.");
    } else if (failed) {
        run.refuse("Could not uninstall every file of " + label + " in " + shownFolder + ".");
    } else if (removed > 0) {
        s::current.hdModelsDisabled &= ~(1 << kind);  // the kind counts as switched on again
        run.message = "Uninstalled " + label + " (" + formatByteSize(freed) + " freed) from " + shownFolder + ".";
        keepCurrent(run);
    } else {
        run.refuse(label + " is not installed.");
    }
}

void hdmodelEnable(int kind, bool on, Outcome& run) {
    if (kind >= 0 && kind < hdmodels::kKindCount) {
        if (on) {
            s::current.hdModelsDisabled &= ~(1 << kind);
        } else {
            s::current.hdModelsDisabled |= 1 << kind;
        }
    }
    keepCurrent(run);
}

void budletModel(const std::string& colourName, const std::string& id, Outcome& run) {
    const auto colour = std::find(std::begin(kColourNames), std::end(kColourNames), colourName);
    scanBudletModels();
    bool usable = id.empty();
    const int index = static_cast<int>(colour - std::begin(kColourNames));
    if (colour != std::end(kColourNames)) {
        const int count = static_cast<int>(budletModelsForColour(index).size());
        for (int i = 0; i < count && !usable; ++i) usable = budletModelName(index, i) == id;
    }
    if (colour == std::end(kColourNames) || !usable) {
        run.refuse(kUnknownBudletModel);
        return;
    }
    std::string s::Settings::*const fields[] = {&s::Settings::budletModelBlue, &s::Settings::budletModelRed,
                                                &s::Settings::budletModelYellow};
    s::current.*fields[index] = id;
    keepCurrent(run);
}

// Carries out the option at argv[i]. An option whose arguments are missing does nothing: the
// launcher then reads the document with an empty message and the result 0, as for a dump.
void carryOut(std::string_view option, int argc, char** argv, int i, Outcome& run) {
    const char* a1 = i + 1 < argc ? argv[i + 1] : nullptr;
    const char* a2 = i + 2 < argc ? argv[i + 2] : nullptr;
    if (option == "--settings-set") {
        settingsSet(argc, argv, i + 1, run);
    } else if (option == "--settings-reset") {
        s::setDefaults();
        keepCurrent(run);
    } else if (option == "--texpack-install") {
        if (a1) texpackInstall(a1, a2, run);
    } else if (option == "--texpack-activate") {
        if (a1) texpackActivate(a1, run);
    } else if (option == "--texpack-delete") {
        if (a1) texpackDelete(a1, run);
    } else if (option == "--hdmodel-identify") {
        if (a1) {
            hdModelDetected = hdmodels::identifyModelZip(a1);
            hdModelInstalled = -1;
        }
    } else if (option == "--hdmodel-install") {
        if (a1 && a2) hdmodelInstall(num(a1), a2, run);
    } else if (option == "--hdmodel-delete") {
        if (a1) hdmodelDelete(num(a1), run);
    } else if (option == "--hdmodel-enable") {
        if (a1 && a2) hdmodelEnable(num(a1), num(a2) != 0, run);
    } else if (option == "--budlet-model") {
        if (a1 && a2) budletModel(a1, a2, run);
    }
}

}  // namespace

int runMaintenance(int argc, char** argv) {
    if (argc <= 1 || !argv) return -1;
    int at = -1;
    for (int i = 1; i < argc && at < 0; ++i) {
        if (argv[i] && std::find(std::begin(kOptions), std::end(kOptions), argv[i]) != std::end(kOptions)) at = i;
    }
    if (at < 0) return -1;

    shell::connectContent();
    overlay::connectSettings();
    // The display modes are listed through SDL's video subsystem; no window is opened. Without a
    // display the run goes on with the fallback size list.
    const bool video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    setUp();

    Outcome run;
    carryOut(argv[at], argc, argv, at, run);

    printSettingsJson(run.message, run.error);
    if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return run.result;
}

}  // namespace ambrel::cli
