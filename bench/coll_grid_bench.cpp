// Collision-grid build over a synthetic stage of 20,000 triangles: a 100 x 100 quad field
// of rolling ground over 3200 x 3200 units, built at the stage's cell size.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "src/sysBrisel/collision/coll_grid.h"
#include "src/sysBrisel/collision/coll_triangle.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/system/system.h"

namespace {

constexpr int kQuads = 100;            // per side: 2 x 100 x 100 = 20,000 triangles
constexpr float kQuadSize = 32.0f;     // world units per quad
constexpr float kHillHeight = 40.0f;   // amplitude of the rolling ground
constexpr float kHillPeriod = 400.0f;  // world units per hill
constexpr int kStageCellSize = 64;     // the map manager's cell size for stages

float height(float x, float z) { return kHillHeight * std::sin(x / kHillPeriod) * std::cos(z / kHillPeriod); }

void setPlane(CollTriangle& tri, const Vector3f* v) {
    const Vector3f& a = v[tri.vertexIndices[0]];
    const Vector3f& b = v[tri.vertexIndices[1]];
    const Vector3f& c = v[tri.vertexIndices[2]];
    Vector3f n = cross(c - a, b - a);  // clockwise seen from the front, as the level compiler writes it
    n = n / std::sqrt(dot(n, n));
    tri.plane.normal = n;
    tri.plane.d = dot(n, a);
}

// The stage's vertices and triangles; the grid is left unbuilt.
void makeStage(BaseShape& stage) {
    const int side = kQuads + 1;
    stage.vertices.allocate(side * side);
    for (int z = 0; z < side; ++z) {
        for (int x = 0; x < side; ++x) {
            const float wx = x * kQuadSize, wz = z * kQuadSize;
            stage.vertices[x + z * side] = Vector3f{wx, height(wx, wz), wz};
        }
    }
    stage.collTris.allocate(2 * kQuads * kQuads);
    int t = 0;
    for (int z = 0; z < kQuads; ++z) {
        for (int x = 0; x < kQuads; ++x) {
            const int v00 = x + z * side, v10 = v00 + 1, v01 = v00 + side, v11 = v01 + 1;
            // Wound so that the normals point up.
            for (const auto& indices : {std::array<int, 3>{v00, v10, v01}, std::array<int, 3>{v10, v11, v01}}) {
                CollTriangle& tri = stage.collTris[t++];
                for (int k = 0; k < 3; ++k) tri.vertexIndices[k] = indices[static_cast<std::size_t>(k)];
                setPlane(tri, stage.vertices.items);
            }
        }
    }
}

// The shape's tables and grids live on game heaps, as in the game: one for the stage, one for the
// grid that every build makes again on an emptied heap.
constexpr int kStageHeap = StdSystem::kHeapCount - 1;
constexpr int kGridHeap = StdSystem::kHeapCount - 2;
constexpr std::size_t kStageHeapBytes = std::size_t(8) << 20;
constexpr std::size_t kGridHeapBytes = std::size_t(32) << 20;

void BM_CollisionGridBuild(benchmark::State& state) {
    std::vector<std::uint8_t> stageMemory(kStageHeapBytes), gridMemory(kGridHeapBytes);
    gsys->makeHeap(kStageHeap, "benchStage", stageMemory.data(), static_cast<int>(kStageHeapBytes), Heap::TopDown);
    gsys->makeHeap(kGridHeap, "benchGrid", gridMemory.data(), static_cast<int>(kGridHeapBytes), Heap::TopDown);
    const int previousHeap = gsys->selectHeap(kStageHeap);
    BaseShape stage;
    makeStage(stage);
    gsys->selectHeap(kGridHeap);
    for (auto _ : state) {
        state.PauseTiming();
        gsys->resetHeap(kGridHeap);
        stage.gridCells = nullptr;  // each build starts over (the previous grid went with its heap)
        state.ResumeTiming();
        stage.createCollisionGrid(kStageCellSize);
        benchmark::DoNotOptimize(stage.gridCells);
    }
    gsys->resetHeap(kGridHeap);
    gsys->resetHeap(kStageHeap);
    gsys->selectHeap(previousHeap);
    state.counters["cells"] = stage.gridCellsX * stage.gridCellsZ;
    state.counters["triangles"] = stage.collTris.count;
}
BENCHMARK(BM_CollisionGridBuild)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
