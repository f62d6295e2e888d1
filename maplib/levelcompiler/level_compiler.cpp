/*
 * Turns a map definition into stage files held in memory. compileMap clears the result and picks
 * one of two paths: a map that names a course keeps that model's bytes after a check, and any
 * other map is built on the blocks of its terrain source. The terrain path fills one CompileState
 * in a fixed order: ground, water and walls first, then props, and after those the limits, the
 * collision grid, the index batches and the model bytes. Meshes refer to vertices by index into
 * the state's shared pools, so pool entries must keep their places until the model is written. A
 * failing step returns false with its message in error.
 */
#include "maplib/levelcompiler/level_compiler.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <new>
#include <stdexcept>
#include <string_view>

#include "maplib/document/text_table.h"
#include "maplib/gameformats/model_reader.h"
#include "maplib/levelcompiler/compile_state.h"
#include "maplib/levelcompiler/grid_terrain.h"
#include "maplib/levelcompiler/placed_props.h"
#include "maplib/levelcompiler/route_builder.h"
#include "maplib/levelcompiler/scene_writer.h"
#include "maplib/levelcompiler/stage_model.h"
#include "maplib/levelcompiler/terrain_materials.h"

namespace ambrel {

namespace {

// indexBlocks succeeds only on reaching a block with this id; whatever follows that block is
// ignored.
constexpr std::uint32_t kEndBlock = 0xFFFF;
constexpr std::string_view kMapPrefix = "map:";
// Blocks the terrain source must bring. compileTerrainMap checks them first because it later
// fetches 0x0030 with at(), whose std::out_of_range compileMap does not catch.
constexpr std::uint32_t kRequiredBlocks[4] = {0x0000, 0x0020, 0x0022, 0x0030};

std::string missingFile(const std::string& path) {
    return std::string(tr("falta o no se puede leer ")) + path + tr(" (en assets/dataDir)");
}

// Block id -> (header offset, whole length); false when a block runs past the end or the data
// ends before the end block.
bool indexBlocks(const std::vector<std::uint8_t>& file, BlockIndex& index) {
    std::size_t offset = 0;
    // The subtraction cannot wrap: offset moves on only after the block was found to end within
    // the file.
    while (file.size() - offset >= 8) {
        const std::uint32_t id = loadU32(&file[offset]);
        // Held in 64 bits so that a length near 0xFFFFFFFF plus the header cannot wrap around and
        // pass the check below.
        const std::uint64_t length = loadU32(&file[offset + 4]);
        if (offset + 8 + length > file.size()) return false;
        // A length field of 12 at offset 0 is stored as {0, 20}, and the next header is read at
        // 20. When an id occurs twice, the later block replaces the earlier one.
        index[id] = {offset, static_cast<std::size_t>(length + 8)};
        if (id == kEndBlock) return true;
        offset += 8 + static_cast<std::size_t>(length);
    }
    return false;
}

bool compileCourse(const MapDef& def, const MapAssetReader& read, const std::string& modelName, CompiledMap& out,
                   std::string& error) {
    if (!read(def.course, out.model) || out.model.empty()) {
        error = missingFile(def.course);
        return false;
    }
    // Taken byte for byte, but only when the game can load it: a dangling reference would stop it.
    Model model;
    std::string parseError;
    // The parsed model serves only this check and is dropped; out.model keeps the bytes as read. A
    // model that fails here is reported with the same message as a missing file.
    if (!parseModel(out.model.data(), out.model.size(), model, parseError) || !modelReferencesInRange(model)) {
        error = missingFile(def.course);
        return false;
    }
    if (!writeScene(def, read, modelName, out.scene, error)) return false;
    out.defaultGen = def.defaultGen;
    out.plantsGen = def.plantsGen;
    return true;
}

// The counts of the terrain source's own entries. Added entries are numbered after them, so this
// must run before indices are derived from the tables.
void setBaseCounts(StageMaterialTables& tables, const Model& base) {
    tables.baseTextures = static_cast<std::uint32_t>(base.textures.size());
    tables.baseTexAttrs = static_cast<std::uint32_t>(base.texAttrs.size());
    tables.baseTevs = static_cast<std::uint32_t>(base.tevInfos.size());
    tables.baseMaterials = static_cast<std::uint32_t>(base.materials.size());
}

// The copies stay valid because they hold indices into the shared pools, not vertices of their
// own.
void appendCollision(std::vector<StageTriangle>& list, const StageMesh& mesh) {
    list.insert(list.end(), mesh.triangles.begin(), mesh.triangles.end());
}

// Every pool within the compiled model's limits, counted after building.
bool poolsFit(const VertexPools& pools, std::size_t collision, std::uint64_t triangles) {
    bool fits = pools.positions.size() <= kMaxCompiledPositions && triangles <= kMaxCompiledTriangles &&
                collision <= kMaxCompiledCollisionTriangles && pools.colours.size() <= kMaxCompiledPoolEntries &&
                pools.normals.size() <= kMaxCompiledPoolEntries;
    // Each UV pool has the limit to itself; the pools are not summed.
    for (const auto& uvs : pools.uvs) fits = fits && uvs.size() <= kMaxCompiledPoolEntries;
    return fits;
}

bool compileTerrainMap(const MapDef& def, const MapAssetReader& read, const std::string& modelName, CompiledMap& out,
                       std::string& error);

}  // namespace

// The two numbers in the text repeat kMaxCompiledPositions and kMaxCompiledTriangles by hand, so
// changing a constant means changing the text too. The collision, pool and memory failures use
// this same message.
std::string mapTooBigMessage() {
    return tr(
        "el mapa es demasiado grande (más de 250000 vértices o 300000 triángulos): hazlo más pequeño, con celdas más "
        "grandes o con menos objetos");
}

bool compileMap(const MapDef& def, const MapAssetReader& read, const std::string& modelName, CompiledMap& out,
                std::string& error) {
    out = CompiledMap{};
    // The counts before building keep a map within its limits; memory can still run out on a
    // small machine or in a reader, and that fails this map, not the program.
    try {
        if (!def.course.empty()) return compileCourse(def, read, modelName, out, error);
        return compileTerrainMap(def, read, modelName, out, error);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    // Drops whatever the interrupted compile had filled in, which also frees its memory before the
    // message is built.
    out = CompiledMap{};
    error = mapTooBigMessage();
    return false;
}

namespace {

bool compileTerrainMap(const MapDef& def, const MapAssetReader& read, const std::string& modelName, CompiledMap& out,
                       std::string& error) {
    std::vector<std::uint8_t> base;
    BlockIndex baseBlocks;
    if (!read(def.terrainSource, base) || base.size() < 8 || !indexBlocks(base, baseBlocks)) {
        error = missingFile(def.terrainSource);
        return false;
    }
    for (std::uint32_t id : kRequiredBlocks) {
        if (baseBlocks.count(id) != 0) continue;
        char message[160];
        // snprintf stops at 159 characters, so a long source name shortens the message instead of
        // overrunning the buffer.
        std::snprintf(message, sizeof message, tr("%s no trae el bloque %x (texturas/materiales)"),
                      def.terrainSource.c_str(), id);
        error = message;
        return false;
    }
    CompileState state(def);
    state.deepestPond = deepestPondDepth(def);
    // Counted before anything is built, so huge bounds with a small cell, or ponds and walls by the
    // hundred thousand, fail instead of exhausting memory.
    if (flatLatticeVertices(def) + pondWaterPositions(def) + wallPositions(def) > kMaxCompiledPositions) {
        error = mapTooBigMessage();
        return false;
    }
    Model baseModel;
    bool baseParsed = false;
    // Parses the source at most once with success, and only when needed: for a grid, for props or
    // for a source from the map's folder. Otherwise baseModel stays empty, and writeStageModel
    // receives it that way.
    const auto parseBase = [&]() {
        if (baseParsed) return true;
        std::string parseError;
        if (!parseModel(base.data(), base.size(), baseModel, parseError)) {
            error = def.terrainSource + ": " + parseError;
            return false;
        }
        baseParsed = true;
        return true;
    };
    // A source of the map's own folder is outside input: its blocks are copied into the stage
    // model as they are, so a dangling reference in them would stop the game loading it.
    if (def.terrainSource.starts_with(kMapPrefix)) {
        if (!parseBase()) return false;
        if (!modelReferencesInRange(baseModel)) {
            error = def.terrainSource + ": " + danglingReferenceMessage();
            return false;
        }
    }
    StageMaterialTables tables;
    GridMeshes grid;
    StageMesh border;
    std::vector<const StageMesh*> meshes;
    if (def.grid) {
        if (!parseBase()) return false;
        setBaseCounts(tables, baseModel);
        TerrainMaterialContext context{baseModel, def.terrainSource, {}, read, error, tables};
        std::vector<StageTerrainMaterial> materials(def.palette.size());
        for (std::size_t k = 0; k < def.palette.size(); ++k) {
            if (!collectStageMaterials(context, def.palette[k], materials[k])) return false;
        }
        StageTerrainMaterial borderMaterial;
        if (!collectStageMaterials(context, def.border, borderMaterial)) return false;
        StageTerrainMaterial lakeBedRecord;
        lakeBedRecord.material = kLakeBedMaterial;
        lakeBedRecord.uvScales[0] = 1.0f / 512;
        lakeBedRecord.uvScales[1] = 0.00038f;
        // Goes in last so that palette entry k keeps index k; with five palette entries the lake
        // bed has index 5.
        materials.push_back(lakeBedRecord);
        std::vector<BorderEdge> edges;
        // Fills the meshes and also the edges that buildBorderWalls reads, so the border has to
        // come after it.
        GridTerrain(state, materials).build(grid, edges);
        border.material = borderMaterial.material;
        border.vertexFlags = borderMaterial.vertexFlags;
        buildBorderWalls(state, edges, border, borderMaterial.uvScales, borderMaterial.attribute);
        buildMapWalls(state);
        // Only the dry meshes, lake bed, border and walls are appended here; the wet meshes and
        // water surfaces go into the draw list alone.
        for (const StageMesh& m : grid.dry) appendCollision(state.collision, m);
        appendCollision(state.collision, state.lakeBed);
        appendCollision(state.collision, border);
        appendCollision(state.collision, state.walls);
        std::vector<const StageMesh*> all;
        for (const StageMesh& m : grid.dry) all.push_back(&m);
        for (const StageMesh& m : grid.wet) all.push_back(&m);
        for (const StageMesh* m :
             {&border, &state.walls, &state.water[2], &state.water[0], &state.water[1], &state.lakeBed}) {
            all.push_back(m);
        }
        for (const StageMesh* m : all) {
            // An empty mesh has to drop out here, or the material check further down could reject
            // the map over a material that draws nothing.
            if (!m->triangles.empty()) meshes.push_back(m);
        }
    } else {
        if (state.flat()) buildFlatGround(state);
        buildPondWater(state);
        if (state.flat()) buildBoundsWalls(state);
        buildMapWalls(state);
        appendCollision(state.collision, state.flatGround);
        appendCollision(state.collision, state.lakeBed);
        appendCollision(state.collision, state.walls);
        meshes = {&state.flatGround, &state.pondBasins, &state.walls,  &state.water[2],
                  &state.water[0],   &state.water[1],   &state.lakeBed};
    }
    // Taken before the props add theirs, so it marks where the level's own triangles end in
    // state.collision.
    state.levelTriangleCount = state.collision.size();

    std::deque<StageMesh> propMeshes;
    if (!def.props.empty()) {
        if (!parseBase()) return false;
        // For a grid map this repeats the same counts; materials already added to the tables stay,
        // and those of the props are numbered after them.
        setBaseCounts(tables, baseModel);
        std::uint64_t levelTriangles = 0;
        for (const StageMesh* mesh : meshes) levelTriangles += mesh->triangles.size();
        if (!compileProps(def, read, levelTriangles, state, tables, propMeshes, error)) return false;
        out.propCount = def.props.size();
    }
    // Pointers are taken only once all props are compiled, and propMeshes does not change
    // afterwards.
    for (const StageMesh& m : propMeshes) meshes.push_back(&m);

    // The compiled model must hold every material a mesh draws with, or the game stops loading it.
    const auto& materialBlock = baseBlocks.at(0x0030);
    // The stored length includes the 8 header bytes, so the count in the first four payload bytes
    // exists only from 12 up. With 40 materials in the source and 3 added, indices 0 to 42 are
    // accepted.
    const std::uint64_t materialCount =
        (materialBlock.second >= 12 ? loadU32(&base[materialBlock.first + 8]) : 0) + tables.materials.size();
    for (const StageMesh* mesh : meshes) {
        if (mesh->material >= 0 && static_cast<std::uint64_t>(mesh->material) < materialCount) continue;
        error = def.terrainSource + tr(" no tiene el material ") + std::to_string(mesh->material);
        return false;
    }

    float top = def.wallHeight;
    for (const MapDef::Wall& w : def.walls) top = std::max(top, w.height);
    Vec3 boxMin{def.minX, -state.deepestPond, def.minZ};
    Vec3 boxMax{def.maxX, top, def.maxZ};
    // Grid ground and props can reach beyond the map's bounds and wall height, so the box grows
    // over every pool position. A flat map without props keeps the box from its definition.
    if (def.grid || !propMeshes.empty()) {
        for (const Vec3& p : state.pools.positions) {
            boxMin = {std::min(boxMin.x, p.x), std::min(boxMin.y, p.y), std::min(boxMin.z, p.z)};
            boxMax = {std::max(boxMax.x, p.x), std::max(boxMax.y, p.y), std::max(boxMax.z, p.z)};
        }
    }

    std::uint64_t triangles = 0;
    for (const StageMesh* mesh : meshes) triangles += mesh->triangles.size();
    // Checked on what was really built, and before the collision grid and the batches take memory
    // in proportion to it.
    if (!poolsFit(state.pools, state.collision.size(), triangles) || !routeFitsLimits(state)) {
        error = mapTooBigMessage();
        return false;
    }
    CollisionGrid cells;
    if (!buildCollisionGrid(state.collision, state.pools.positions, boxMin, boxMax, cells)) {
        error = mapTooBigMessage();
        return false;
    }

    std::vector<StageMesh> batches;
    for (const StageMesh* mesh : meshes) {
        // Batches keep the order of the mesh list, with the props behind the level.
        for (StageMesh& b : splitIndexBatches(*mesh)) batches.push_back(std::move(b));
    }
    out.model = writeStageModel(
        {base, baseBlocks, state.pools, batches, state.collision, cells, boxMin, boxMax, &tables, &baseModel});
    std::size_t points = 0;
    const std::string route = buildRoute(state, points);
    // The route text follows the model's last byte directly, in the same buffer.
    out.model.insert(out.model.end(), route.begin(), route.end());
    out.vertexCount = state.pools.positions.size();
    out.collisionTriangleCount = state.collision.size();
    out.routePointCount = points;
    // Comes last, so a failure here leaves the finished model in out.
    return writeScene(def, read, modelName, out.scene, error);
}

}  // namespace

}  // namespace ambrel
