/*
 * Handles rewritten memory: a request goes to the current backend, and the drop routine turns the
 * byte range into tracked regions and discards the mesh or texture copy behind each.
 */
#include "game/gx/gl/gl_resources.h"

#include <cstdint>

#include "game/gx/backends/backend.h"
#include "game/gx/draw/cached_regions.h"
#include "game/gx/draw/mesh_cache.h"
#include "game/gx/textures/texture_cache.h"

namespace ambrel::gl {

void invalidateRegion(const void* address, std::size_t length) { gx::backend().invalidateRegion(address, length); }

void dropRegionCopies(const void* address, std::size_t length) {
    // The end passed on is exclusive: start 0x1000 with length 0x20 gives 0x1020.
    if (!address || length == 0 || !regionTrackingOn()) return;
    const auto start = reinterpret_cast<std::uintptr_t>(address);
    for (const TrackedRegion& r : takeOverlappingRegions(start, start + length)) {
        if (r.owner == RegionOwner::kMesh) {
            eraseMesh(r.key);
        } else {
            invalidateTextureSource(static_cast<TextureKey>(r.key));
        }
    }
}

}  // namespace ambrel::gl
