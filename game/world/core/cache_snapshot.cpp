/*
 * Saves a generator cache to a byte image in memory and loads it back through the cache's own card
 * routines.
 */
#include "game/world/core/cache_snapshot.h"

#include "game/world/generator_cache.h"
#include "src/sysBrisel/stream/checked_ram_stream.h"

namespace {
constexpr int kSnapshotBytes = 0x7C00;  // room for the whole image
}  // namespace

void snapshotGeneratorCache(const GeneratorCache& cache, std::vector<std::uint8_t>& out) {
    out.assign(kSnapshotBytes, 0);
    CheckedWriteRamStream stream(out.data(), static_cast<int>(out.size()));
    const_cast<GeneratorCache&>(cache).writeCard(stream);
    // Cuts the zero-filled tail, so the image's size is the stream's final position.
    out.resize(static_cast<std::size_t>(stream.getPosition()));
}

bool restoreGeneratorCache(GeneratorCache& cache, std::vector<std::uint8_t>& image) {
    // An empty image leaves the cache untouched.
    if (image.empty()) return false;
    CheckedRamStream stream(image.data(), static_cast<int>(image.size()));
    cache.loadCard(stream);
    return true;
}
