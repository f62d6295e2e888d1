#pragma once
// The randomizer's ship-part manifest: the 29 parts that lie in the world at the start, shuffled
// over their vanilla locations from the run seed, checked and fingerprinted by a hash that the
// saves carry. Built on demand for the live run header and kept for the process. Main thread.
#include <cstdint>

namespace ambrel::randomizer {

// Where a catalogued part is found in the game as shipped.
enum PartKind : std::uint8_t { kGroundPart = 0, kEnemyPart = 1, kBossPart = 2, kStartPart = 3 };
struct PartLocation {
    std::int32_t stage;  // 0 Impact Site, 1 Forest of Hope, 2 Forest Navel, 3 Distant Spring, 4 Final Trial
    const char* file;
    std::int32_t index;  // the generator's position in its file
    PartKind kind;
    std::uint32_t partId;  // a four-character id
    float x, y, z;
};
inline constexpr int kCatalogRows = 30;
inline constexpr int kManifestAttempts = 16;
extern const PartLocation partCatalog[kCatalogRows];

struct ManifestCache {
    bool valid = false;
    std::uint64_t seed = 0;
    std::uint32_t flags = 0;
    std::uint64_t hash = 0;
    std::uint32_t attempts = 0;
    std::uint32_t manifest[kCatalogRows] = {};  // the id each catalogue row holds in the run (row 0: 0)
};

// Builds the manifest for the live header's seed and flags into the cache.
void buildPartManifest();
// The cache, rebuilt first unless it was built for the live header's seed and flags.
const ManifestCache& currentManifest();

// The four bytes of an id from the most significant down, each outside 0x20..0x7e as ".".
struct IdText {
    char text[5];
};
IdText idText(std::uint32_t id);

}  // namespace ambrel::randomizer
