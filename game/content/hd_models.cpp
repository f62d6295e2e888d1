#include "game/content/hd_models.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <span>

#include "game/content/texture_pack_install.h"
#include "platform/files.h"

namespace ambrel::hdmodels {

namespace {

constexpr const char* kLabels[kKindCount] = {
    "Vellick HD", "Duffo (Budlet 2 zip)", "Duffo HD (Budlet 3 zip)", "Budlet HD (red/yellow/blue)",
    "Grumpet HD", "Dwarf Grumpet HD"};

constexpr const char* kUnknownZip =
    "Not a known model zip (Vellick, Duffo, Duffo HD, Budlet, Grumpet or Dwarf Grumpet).";

// The table entries of each kind, in table order: the three Budlet colours share kind 3, and the
// two Grumpets sit behind the second game's characters.
std::span<const int> entriesOf(int kind) {
    static constexpr int kVellick[] = {0}, kDuffo[] = {1}, kDuffoHd[] = {2}, kBudlet[] = {3, 4, 5};
    static constexpr int kGrumpet[] = {10}, kDwarfGrumpet[] = {9};
    switch (kind) {
        case 0:
            return kVellick;
        case 1:
            return kDuffo;
        case 2:
            return kDuffoHd;
        case 3:
            return kBudlet;
        case 4:
            return kGrumpet;
        case 5:
            return kDwarfGrumpet;
        default:
            return {};
    }
}

bool known(const ModelFile& entry) { return !entry.folder.empty() && !entry.file.empty(); }

bool isZipName(const std::string& name) {
    constexpr std::string_view kZip = ".zip";
    if (name.size() <= kZip.size()) return false;
    const std::string_view tail = std::string_view(name).substr(name.size() - kZip.size());
    return std::equal(tail.begin(), tail.end(), kZip.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

int fail(char* message, const char* text) {
    std::snprintf(message, kMessageSize, "%s", text);
    return 0;
}

}  // namespace

std::array<ModelFile, kModelFileCount>& modelFiles() {
    static std::array<ModelFile, kModelFileCount> table;
    return table;
}

const char* kindLabel(int kind) { return kind >= 0 && kind < kKindCount ? kLabels[kind] : nullptr; }

std::vector<std::string> installedFiles(int kind) {
    std::vector<std::string> files;
    for (const int entry : entriesOf(kind)) {
        const ModelFile& file = modelFiles()[static_cast<std::size_t>(entry)];
        if (known(file)) files.push_back(file.folder + "/" + file.file);
    }
    return files;
}

bool isInstalled(int kind) {
    const std::span<const int> entries = entriesOf(kind);
    if (entries.empty()) return false;
    for (const int entry : entries) {
        const std::string path = hdModelPath(entry);
        if (path.empty() || !platform::fileExists(path)) return false;
    }
    return true;
}

int identifyModelZip(const std::string& zipPath) {
    if (!texpack::zipEntryCount(zipPath)) return -1;
    // Which model a zip holds is told by the files in it; that table comes with the converter,
    // so for now no zip holds a known model.
    return -1;
}

int installModelZip(const std::string& zipPath, int kind, char* message) {
    const int found = identifyModelZip(zipPath);
    if (found < 0) return fail(message, kUnknownZip);
    if (kindLabel(kind) && kind != found) {
        std::snprintf(message, kMessageSize, "This zip is the %s model, not %s.", kindLabel(found), kindLabel(kind));
        return 0;
    }
    texpack::installProgress() = 0;
    // Converting the zip's model into the game's files comes with the converter.
    return fail(message, kUnknownZip);
}

int loadModelZip() {
    int installed = 0;
    std::vector<std::string> names = platform::listDirectory(kModelFolder);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (!isZipName(name)) continue;
        const std::string path = platform::joinPath(kModelFolder, name);
        if (!platform::fileExists(path)) continue;  // a folder or a link named like a zip
        const int kind = identifyModelZip(path);
        if (kind < 0) {
            std::printf("[HD Models] %s: not a known model zip; left as it is\n", name.c_str());
            continue;
        }
        char message[kMessageSize] = {};
        if (installModelZip(path, kind, message) < 1) {
            std::printf("[HD Models] %s: %s\n", name.c_str(), message);
            continue;
        }
        ++installed;
        std::printf("[HD Models] %s: %s\n", name.c_str(), message);
        if (!platform::removeFile(path))
            std::printf("[HD Models] %s: installed, but the zip could not be removed\n", name.c_str());
    }
    std::fflush(stdout);
    return installed;
}

}  // namespace ambrel::hdmodels

namespace ambrel {

std::string hdModelPath(int kind) {
    if (kind < 0 || kind >= hdmodels::kModelFileCount) return {};
    const hdmodels::ModelFile& file = hdmodels::modelFiles()[static_cast<std::size_t>(kind)];
    if (file.folder.empty() || file.file.empty()) return {};
    return std::string(hdmodels::kModelFolder) + "/" + file.folder + "/" + file.file;
}

}  // namespace ambrel
