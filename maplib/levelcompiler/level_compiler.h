#pragma once
// The level compiler: one map definition in, in one call and in memory, the stage files of a
// custom map out: the stage model with its collision data and route text, the scene description
// and, for a map on a prebuilt course, its two generator files. Keeps no state between calls.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "maplib/document/map_def.h"

namespace ambrel {

// Fills the buffer with the whole named file and answers true, or answers false. Names beginning
// "map:" are files of the map's own folder, all others paths in the game's data.
using MapAssetReader = std::function<bool(const std::string& name, std::vector<std::uint8_t>& bytes)>;

struct CompiledMap {
    std::vector<std::uint8_t> model;  // stage model, then (terrain mode) the route text
    std::vector<std::uint8_t> scene;
    std::vector<std::uint8_t> defaultGen;  // course mode only
    std::vector<std::uint8_t> plantsGen;   // course mode only
    std::size_t vertexCount = 0;
    std::size_t collisionTriangleCount = 0;
    std::size_t routePointCount = 0;
    std::size_t propCount = 0;
};

// The compiled model's limits: past any of them the compile fails with the map-too-big message.
inline constexpr std::uint64_t kMaxCompiledPositions = 250000;
inline constexpr std::uint64_t kMaxCompiledTriangles = 300000;
// Collision triangles: every drawn triangle may collide, and a prop's own collision list is never
// finer than its meshes in the game's data; twice the drawn limit leaves room for both.
inline constexpr std::uint64_t kMaxCompiledCollisionTriangles = 2 * kMaxCompiledTriangles;
// Entries of the colour pool and of each UV pool. Each prop brings its model's whole tables, so
// a model with large tables placed many times is bounded here (16 MB a UV pool at most).
inline constexpr std::uint64_t kMaxCompiledPoolEntries = 2000000;
// Cells of the route lattice and of the collision grid, and entries of the route's height buckets:
// far above what the vertex limit lets a real map reach, low enough that huge bounds with a tiny
// cell or step cannot ask for gigabytes.
inline constexpr std::uint64_t kMaxRouteLatticeCells = 4000000;
inline constexpr std::uint64_t kMaxCollisionGridCells = 16000000;
inline constexpr std::uint64_t kMaxRouteBucketEntries = 16000000;

// True when every pass succeeded; false with the message in error (out may then hold a partial
// result). modelName is the path the game opens the stage model under; it goes into the scene.
// Never throws: memory running out fails the compile with the map-too-big message.
bool compileMap(const MapDef& def, const MapAssetReader& read, const std::string& modelName, CompiledMap& out,
                std::string& error);

// The message every size limit fails with (translated).
std::string mapTooBigMessage();

}  // namespace ambrel
