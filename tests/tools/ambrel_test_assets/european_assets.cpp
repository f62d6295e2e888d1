/*
 * Turns the USA rows of a profile into the European ones: rows pass through unchanged, are copied
 * once per language under a new path, or are dropped, and loading pictures follow from the Day
 * profile on. The list is built on the first request for a profile and then kept, so the writer
 * and a caller that counts the files see the same rows. The rows hold bare character pointers, so
 * the new path texts are kept in static storage beside them.
 */
#include "tests/tools/ambrel_test_assets/european_assets.h"

#include <deque>
#include <map>

#include "tests/support/blo_writer.h"
#include "tests/support/screen_layouts.h"

namespace ambrel::test {

namespace {

// "eng" is in the list too, so the English files come out of the same loops as the other four
// languages.
constexpr const char* kWords[] = {"eng", "fre", "ger", "spa", "ita"};
constexpr int kLoadingPictures = 5;  // map0 .. map4
constexpr std::string_view kSuffix = "-pal";
constexpr std::string_view kUsaArchive = "dataDir/archives/blo_eng.";
constexpr std::string_view kPlantsArchive = "archives/plants.";
constexpr std::string_view kEnglishScreens[] = {"dataDir/screen/eng_tex/", "dataDir/screen/eng_blo/"};
constexpr std::string_view kLanguageList = "ms_selec.blo";
constexpr std::string_view kUsaContainer = "con01.blo";
constexpr const char* kContainer = "conmix.blo";

std::vector<std::uint8_t> languageList() { return bloFile(languageListPanes()); }

bool startsWith(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }

std::vector<RequiredAsset> build(AssetProfile profile) {
    // A deque does not move its elements on push_back, so the c_str() pointers in earlier rows
    // stay valid as paths are added; a vector could relocate short strings and leave those
    // pointers dangling.
    static std::deque<std::string> paths;  // the rows' paths
    std::vector<RequiredAsset> rows;
    const auto add = [&](const RequiredAsset& from, std::string path, std::vector<std::uint8_t> (*write)()) {
        paths.push_back(std::move(path));
        rows.push_back({from.profile, paths.back().c_str(), from.format, write});
    };
    std::vector<std::uint8_t> (*picture)() = nullptr;
    for (const RequiredAsset* asset : assetsOf(profile)) {
        const std::string_view path = asset->path;
        // Remembers the writer of the profile's first texture for the loading pictures below. It
        // stands ahead of the skips, so a row that is renamed or dropped still counts.
        if (asset->format == AssetFormat::Texture && picture == nullptr) picture = asset->write;
        if (path.find(kPlantsArchive) != std::string_view::npos) continue;
        if (startsWith(path, kUsaArchive)) {
            // For "fre", "dataDir/archives/blo_eng.arc" becomes "dataDir/archives/blo__fre.arc";
            // the writer, and so the content, stays the same.
            for (const char* word : kWords) {
                add(*asset,
                    "dataDir/archives/blo__" + std::string(word) + "." + std::string(path.substr(kUsaArchive.size())),
                    asset->write);
            }
            continue;
        }
        bool perLanguage = false;
        for (std::string_view folder : kEnglishScreens) {
            if (!startsWith(path, folder)) continue;
            perLanguage = true;
            const std::string name(path.substr(folder.size()));
            for (const char* word : kWords) {
                std::string copy(folder);
                // "eng" first occurs in the folder's last part, so "dataDir/screen/eng_tex/"
                // becomes "dataDir/screen/fre_tex/".
                copy.replace(copy.find("eng"), 3, word);
                add(*asset, copy + name, name == kLanguageList ? languageList : asset->write);
                // The container is added under its USA name and again as conmix.blo, so each
                // language folder gets two rows with one writer.
                if (name == kUsaContainer) add(*asset, copy + kContainer, asset->write);
            }
        }
        if (!perLanguage) rows.push_back(*asset);
    }
    // Relies on the order of the AssetProfile values. Five languages of five pictures add 25 rows;
    // a profile without any texture adds none.
    if (profile >= AssetProfile::Day && picture != nullptr) {
        const RequiredAsset day{AssetProfile::Day, "", AssetFormat::Texture, picture};
        for (const char* word : kWords) {
            for (int i = 0; i < kLoadingPictures; ++i) {
                add(day, "dataDir/intro/" + std::string(word) + "_tex/map" + std::to_string(i) + ".bti", picture);
            }
        }
    }
    return rows;
}

}  // namespace

std::optional<AssetProfile> europeanProfileNamed(std::string_view name) {
    // The size test comes first because the subtraction after it would wrap on a shorter name. It
    // also refuses a bare "-pal", while "day-pal" goes on as "day".
    if (name.size() <= kSuffix.size() || name.substr(name.size() - kSuffix.size()) != kSuffix) return std::nullopt;
    return assetProfileNamed(name.substr(0, name.size() - kSuffix.size()));
}

// Map nodes stay in place when other profiles are added, so a returned reference remains valid for
// the rest of the run.
const std::vector<RequiredAsset>& europeanAssetsOf(AssetProfile profile) {
    static std::map<AssetProfile, std::vector<RequiredAsset>> built;
    auto found = built.find(profile);
    if (found == built.end()) found = built.emplace(profile, build(profile)).first;
    return found->second;
}

bool writeEuropeanAssetProfile(AssetProfile profile, const std::string& assetsDir, std::string* failedPath) {
    std::vector<const RequiredAsset*> assets;
    // The pointers lead into the kept list, not into a temporary, so they hold through
    // writeAssets.
    for (const RequiredAsset& asset : europeanAssetsOf(profile)) assets.push_back(&asset);
    return writeAssets(assets, assetsDir, failedPath);
}

}  // namespace ambrel::test
