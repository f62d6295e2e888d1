#include "game/enemies/randomizer_files.h"

#include <cstdio>

#include "game/port/randomizer_manifest.h"
#include "game/port/randomizer_run.h"
#include "game/world/budlet/pellet.h"
#include "game/world/budlet/pellet_mgr.h"

namespace ambrel::randomizer {

namespace {

constexpr std::uint32_t kSpoilerFlag = 0x200;
constexpr const char* kStageNames[] = {"Impact Site", "Forest of Hope", "Forest Navel", "Distant Spring",
                                       "Final Trial"};

const char* stageName(int stage) { return stage >= 0 && stage < 5 ? kStageNames[stage] : "?"; }

const char* kindWord(PartKind kind) {
    switch (kind) {
        case kGroundPart:
            return "ground";
        case kEnemyPart:
            return "enemy";
        default:
            return "boss";
    }
}

// The name of the pellet configuration with that id, empty when there is none.
const char* configName(std::uint32_t id) {
    if (pelletMgr == nullptr) return "";
    const int index = pelletMgr->getConfigIndex(FourCharId{id});
    PelletConfig* config = index >= 0 ? pelletMgr->getConfigByIndex(index) : nullptr;
    if (config == nullptr || config->name.value.text == nullptr) return "";
    return config->name.value.text;
}

}  // namespace

void writeSpoiler() {
    const card::RunRules& header = runHeader();
    if (!header.randomizer || (header.randomizerFlags & kSpoilerFlag) == 0) return;
    std::FILE* file = std::fopen("randomizer_spoiler.txt", "w");
    if (file == nullptr) return;
    const ManifestCache& cache = currentManifest();
    char seed[kSeedTextSize] = {};
    formatSeed(header.seed, seed);
    std::fprintf(file, "Randomizer version: %u\nCatalog version: %u\nSeed: %s\nFlags: %08x\nManifest hash: %016llx\n",
                 unsigned(header.algorithmVersion), unsigned(header.catalogVersion), seed,
                 unsigned(header.randomizerFlags), static_cast<unsigned long long>(cache.hash));
    std::fprintf(file, "Manifest attempts: %u\n\n[Pieces]\n", unsigned(cache.attempts));
    for (int row = 0; row < kCatalogRows; ++row) {
        const PartLocation& at = partCatalog[row];
        if (at.kind == kStartPart) {
            std::fprintf(file, "%s / %s #%d: %s (collected at start)\n", stageName(at.stage), at.file, at.index,
                         idText(at.partId).text);
            continue;
        }
        const std::uint32_t now = cache.manifest[row];
        std::fprintf(file, "%s / %s #%d (%s, was %s): %s %s\n", stageName(at.stage), at.file, at.index,
                     kindWord(at.kind), idText(at.partId).text, idText(now).text, configName(now));
    }
    std::fclose(file);
}

}  // namespace ambrel::randomizer
