/*
 * Recognises model packages and converts them into .ahm files, either for one package the user
 * installs or in a sweep over the model folder. Both ways end in the same build step, which turns
 * a builder's exception into text. Two numberings meet here: package kinds, which index the
 * builders and their names, and file entries, which index the model file table. One package kind
 * may cover several entries. Path lookups go through the live file table, while conversion writes
 * to the folder named in the builder's row.
 */
#include "game/content/hd_models.h"

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <span>

#include "game/content/hd_model_kinds.h"
#include "game/content/model_zip_kinds.h"
#include "game/content/texture_pack_install.h"
#include "game/content/zip_source.h"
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
    // Static, because the returned spans point at these arrays after the function has ended.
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

bool isZipName(const std::string& name) {
    constexpr std::string_view kZip = ".zip";
    // Rejects a bare ".zip" and keeps the subtraction below from wrapping on shorter names.
    if (name.size() <= kZip.size()) return false;
    const std::string_view tail = std::string_view(name).substr(name.size() - kZip.size());
    return std::equal(tail.begin(), tail.end(), kZip.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

int reportMessage(char* message, const std::string& text, int result) {
    // The caller's buffer must hold kMessageSize bytes; longer text is cut and still ends in a
    // zero byte. A null buffer is allowed and drops the text.
    if (message != nullptr) std::snprintf(message, kMessageSize, "%s", text.c_str());
    return result;
}

// The installed message's size: B below 1000, then KB, MB and GB with one decimal.
std::string sizeText(std::uint64_t total) {
    // The units are decimal: 999 gives "999 B", 1500 gives "1.5 KB" and 2340000 gives "2.3 MB".
    // The unit is picked before rounding, so 999999 shows as "1000.0 KB".
    constexpr std::uint64_t kKilo = 1000, kMega = 1000000, kGiga = 1000000000;
    char text[40];
    if (total > kGiga - 1)
        std::snprintf(text, sizeof text, "%.1f GB", static_cast<double>(total) / kGiga);
    else if (total > kMega - 1)
        std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(total) / kMega);
    else if (total < kKilo)
        std::snprintf(text, sizeof text, "%ju B", static_cast<std::uintmax_t>(total));
    else
        std::snprintf(text, sizeof text, "%.1f KB", static_cast<double>(total) / kKilo);
    return text;
}

// Runs the kind's builder; the error's text, empty when it built.
std::string build(const ModelZipKind& kind, const Source& source, const std::string& folder) {
    try {
        // Errors are caught here so that one bad package ends neither the sweep nor the install
        // call with an exception.
        kind.build(source, folder);
    } catch (const std::exception& error) {
        return error.what();
    }
    return {};
}

bool upToDate(const ModelZipKind& kind, const std::string& folder, std::int64_t newest) {
    for (const char* file : kind.files) {
        const std::string path = platform::joinPath(folder, file);
        // One missing or older file makes the whole kind stale. Equal times count as current: with
        // a newest source time of 100, outputs of 100 and 120 pass and one of 99 does not.
        if (!platform::fileExists(path) || modificationTime(path) < newest) return false;
    }
    return true;
}

}  // namespace

// Filled on the first call. A change made through the reference is seen by every later path
// lookup, and so by the installed check and the model cache.
std::array<ModelFile, kModelFileCount>& modelFiles() {
    static std::array<ModelFile, kModelFileCount> table = defaultModelFiles();
    return table;
}

static_assert(kModelFileCount == kHdModelKindCount, "one model file per kind");

std::array<ModelFile, kModelFileCount> defaultModelFiles() {
    // The kind table's folders and files; a test may point the live table elsewhere.
    std::array<ModelFile, kModelFileCount> table;
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = {hdModelKinds[i].folder, hdModelKinds[i].file};
    return table;
}

const char* kindLabel(int kind) { return kind >= 0 && kind < kKindCount ? kLabels[kind] : nullptr; }

std::vector<std::string> installedFiles(int kind) { return kindFiles(kind); }

bool isInstalled(int kind) {
    const std::span<const int> entries = entriesOf(kind);
    // An unknown kind has no entries; without this test the loop would not run and the kind would
    // count as installed.
    if (entries.empty()) return false;
    for (const int entry : entries) {
        const std::string path = hdModelPath(entry);
        // All entries must exist: the Budlet package counts as installed only when the files of
        // entries 3, 4 and 5 are all there.
        if (path.empty() || !platform::fileExists(path)) return false;
    }
    return true;
}

// A folder works as well as a zip, since the opening function takes both. A path that cannot be
// opened gives -1.
int identifyModelZip(const std::string& path) {
    const std::unique_ptr<Source> source = openSource(path);
    return source ? modelZipKind(*source) : -1;
}

// Returns the number of files in the installed kind's row, or 0 with the reason in the message.
// The package's content decides the kind.
int installModelZip(const std::string& zipPath, int kind, char* message) {
    std::string failure;
    const std::unique_ptr<Source> source = openSource(zipPath, &failure);
    if (!source) return reportMessage(message, failure, 0);
    const int found = modelZipKind(*source);
    if (found < 0) return reportMessage(message, kUnknownZip, 0);
    // A kind outside the valid range, such as -1, means no expectation: whatever known model the
    // package holds is installed.
    if (kind >= 0 && kind < kKindCount && kind != found) {
        char text[kMessageSize];
        std::snprintf(text, sizeof text, "This zip is the %s model, not %s.",
                      kindShortNames[static_cast<std::size_t>(found)], kindShortNames[static_cast<std::size_t>(kind)]);
        return reportMessage(message, text, 0);
    }
    // The found kind indexes the builders and both name tables, so these must keep the same order.
    const ModelZipKind& row = modelBuilders()[static_cast<std::size_t>(found)];
    const std::string folder = platform::joinPath(kModelFolder, row.folder);
    // Reset before the build, so progress left from an earlier install does not carry over.
    texpack::installProgress() = 0;
    const std::string error = build(row, *source, folder);
    if (!error.empty()) return reportMessage(message, error, 0);
    std::uint64_t total = 0;
    // A size that cannot be read adds 0; the total is used only in the message.
    for (const char* file : row.files) total += platform::fileSize(platform::joinPath(folder, file)).value_or(0);
    char text[kMessageSize];
    std::snprintf(text, sizeof text, "%s installed: %s in Load/Models/%s. Restart the game to use it.",
                  kindDisplayNames[static_cast<std::size_t>(found)], sizeText(total).c_str(), row.folder);
    return reportMessage(message, text, static_cast<int>(row.files.size()));
}

// Every kind whose signature file is present is handled, so one source can yield several models. A
// failed build is printed and the loop goes on to the next kind.
void convertSource(const Source& source, const std::string& modelsFolder) {
    for (const ModelZipKind& kind : modelBuilders()) {
        if (!source.has(kind.signature)) continue;
        const std::string folder = platform::joinPath(modelsFolder, kind.folder);
        // Skipping current outputs makes repeated sweeps cheap; a source without a time to judge
        // by is rebuilt only when an output file is missing.
        if (upToDate(kind, folder, source.newestTime())) continue;
        std::printf("[HD Models] converting %s -> %s\n", source.label().c_str(), kind.folder);
        const std::string error = build(kind, source, folder);
        if (!error.empty()) std::printf("[HD Models] %s: %s\n", source.label().c_str(), error.c_str());
    }
}

void Source::convertModels(const std::string& modelsFolder) const { convertSource(*this, modelsFolder); }

void loadModelZip() {
    if (!platform::directoryExists(kModelFolder)) return;
    // The output folders lie in this same folder and are visited too; they convert nothing unless
    // they hold a signature file.
    for (const std::string& name : platform::listDirectory(kModelFolder)) {
        const std::string path = platform::joinPath(kModelFolder, name);
        // The name counts only for files: a folder called "x.zip" goes to the folder branch.
        if (platform::fileExists(path) && isZipName(name)) {
            ZipSource zip;
            if (zip.open(path))
                zip.convertModels(kModelFolder);
            else
                std::printf("[HD Models] %s: not a readable zip\n", name.c_str());
        } else if (platform::directoryExists(path)) {
            DirSource folder;
            if (folder.scan(path)) folder.convertModels(kModelFolder);
        }
    }
    // Pushes the conversion lines out now, even where the output is buffered.
    std::fflush(stdout);
}

}  // namespace ambrel::hdmodels

namespace ambrel {

// Callers take an empty result as "no file"; it comes from a kind outside the table or a row with
// a blank folder or name. With the default table, kind 1 gives the model folder followed by
// "/Duffo/duffo.ahm".
std::string hdModelPath(int kind) {
    if (kind < 0 || kind >= hdmodels::kModelFileCount) return {};
    const hdmodels::ModelFile& file = hdmodels::modelFiles()[static_cast<std::size_t>(kind)];
    if (file.folder.empty() || file.file.empty()) return {};
    return std::string(hdmodels::kModelFolder) + "/" + file.folder + "/" + file.file;
}

}  // namespace ambrel
