// Compiling custom maps: a 400 x 400 grid terrain (an island with a lake, two materials) and a
// flat map with ponds, walls and props, each from definition to stage model, route and scene.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "maplib/document/map_def_build.h"
#include "maplib/levelcompiler/level_compiler.h"
#include "tests/maplib/level_fixture.h"
#include "tests/maplib/model_fixture.h"

namespace {

// Used both as the key of the test file and as the asset of every prop; the two must be equal for
// the props to find their model.
const char* const kPropModel = "map:meshes/rock.mod";

ambrel::MapDef gridMap() {
    ambrel::MapDef def = ambrel::test::newMapDef();
    def.modes = 2;
    def.grid = true;
    // 400 cells of 25 units give 10000 units, which is the span from -5000 to 5000 set below.
    // Change these together.
    def.sizeX = def.sizeZ = 400;
    def.cell = 25;
    def.minX = def.minZ = -5000;
    def.maxX = def.maxZ = 5000;
    // Values sit on the grid's corners, one more than the cells in each direction: 401 x 401 =
    // 160801.
    const std::size_t count = 401u * 401u;
    def.heights.resize(count);
    def.floor.assign(count, 0);
    def.water.assign(count, 0);
    def.layers.assign(2, std::vector<std::uint8_t>(count, 0));
    for (int j = 0; j <= 400; ++j) {
        for (int i = 0; i <= 400; ++i) {
            // Row by row along x: i = 0, j = 1 is entry 401.
            const std::size_t v = static_cast<std::size_t>(j) * 401 + static_cast<std::size_t>(i);
            // Distances are in cells from the centre corner (200, 200).
            const float dx = static_cast<float>(i - 200), dz = static_cast<float>(j - 200);
            const float r = std::sqrt(dx * dx + dz * dz);
            def.heights[v] = 40 * std::sin(static_cast<float>(i) * 0.05f) * std::cos(static_cast<float>(j) * 0.04f);
            // The island reaches 180 cells, or 4500 units, and so ends before the map's edge. The
            // lake takes the inner 30 cells, 750 units.
            def.floor[v] = r < 180 ? 255 : 0;
            def.water[v] = r < 30 ? 255 : 0;
            // Each corner gets full weight in one layer: the first for i below 200, the second
            // from there on. The two layers go with the two palette entries below.
            def.layers[i < 200 ? 0 : 1][v] = 255;
        }
    }
    def.palette = {{"courses/practice/practice.mod", 14, 0x42000000u, 0},
                   {"courses/practice/practice.mod", 15, 0x42000000u, 0}};
    def.border = {"courses/practice/practice.mod", 0, 0x20000000u, 0};
    return def;
}

ambrel::MapDef flatMap() {
    ambrel::MapDef def = ambrel::test::newMapDef();
    def.modes = 2;
    for (int p = 0; p < 6; ++p) {
        // Six ponds from x = -1200 to 1200 in steps of 480.
        def.ponds.push_back({-1200.0f + 480 * static_cast<float>(p), 300, 200, 150, p % 2 == 0 ? 0.0f : 60.0f, 20, -4});
    }
    for (int w = 0; w < 40; ++w) {
        // Walls start every 70 units and are 50 wide in x, which leaves gaps of 20.
        const float x = -1400.0f + 70 * static_cast<float>(w);
        def.walls.push_back({x, -600, x + 50, -500, 40, 150});
    }
    // Twelve copies of one model, every other one solid, the last two walkable.
    for (int p = 0; p < 12; ++p) {
        ambrel::MapDef::Prop prop;
        prop.asset = kPropModel;
        prop.x = -1300.0f + 220 * static_cast<float>(p);
        prop.z = 600;
        prop.rotY = 0.5f * static_cast<float>(p);
        prop.collide = p % 2 == 0;
        // Only props 10 and 11 are walkable, and of these only 10 is solid too.
        prop.ground = p >= 10;
        def.props.push_back(prop);
    }
    return def;
}

void compile(benchmark::State& state, const ambrel::MapDef& def) {
    ambrel::test::LevelData data;
    data.files[kPropModel] = ambrel::test::toolSampleModel().build();
    const ambrel::MapAssetReader read = data.reader();
    // Reused by every pass, so the counters at the end describe the last compile.
    ambrel::CompiledMap out;
    std::string error;
    for (auto _ : state) {
        const bool ok = ambrel::compileMap(def, read, "courses/vsarena/arena.mod", out, error);
        if (!ok) {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(out.model.data());
    }
    state.counters["verts"] = static_cast<double>(out.vertexCount);
    state.counters["collTris"] = static_cast<double>(out.collisionTriangleCount);
    state.counters["routePoints"] = static_cast<double>(out.routePointCount);
    state.counters["bytes"] = static_cast<double>(out.model.size());
}

// The map is built as an argument, before the timed loop starts, so only compiling it is measured.
void BM_GridMap400(benchmark::State& state) { compile(state, gridMap()); }
void BM_FlatMapWithPondsAndProps(benchmark::State& state) { compile(state, flatMap()); }

BENCHMARK(BM_GridMap400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlatMapWithPondsAndProps)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
