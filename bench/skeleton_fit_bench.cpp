// The model maker's placement and skeleton fit of a 30,000-triangle figure: a body tube and two
// arm tubes, fitted to a small reference skeleton, as a refit while a marker is dragged does.
#include <benchmark/benchmark.h>

#include <cmath>

#include "tools/rozodevoda/fit/placement.h"
#include "tools/rozodevoda/fit/skeleton_fit.h"

namespace {

using mm::Vec3f;

// A tube along `from` to `to` of `rings` x `sides` quads, two triangles each.
void addTube(mm::ImpModel& model, Vec3f from, Vec3f to, float radius, int rings, int sides) {
    // Ring 0 lies at `from` and ring `rings` at `to`; side `sides` comes back round to the angle
    // of side 0, which closes the tube up to rounding.
    const auto at = [&](int ring, int side) {
        const float t = static_cast<float>(ring) / static_cast<float>(rings);
        const float a = 6.2831855f * static_cast<float>(side) / static_cast<float>(sides);
        const Vec3f centre = mm::add(from, mm::scaled(mm::sub(to, from), t));
        // The circle is laid across the longer of the x and y extents: in the xz plane for an
        // upright tube, in the yz plane otherwise. Tubes must therefore run along x or y; one
        // along z would come out flat.
        const bool vertical = std::fabs(to[1] - from[1]) > std::fabs(to[0] - from[0]);
        const Vec3f offset = vertical ? Vec3f{radius * std::cos(a), 0.0f, radius * std::sin(a)}
                                      : Vec3f{0.0f, radius * std::cos(a), radius * std::sin(a)};
        mm::ImpVertex v;
        v.pos = mm::add(centre, offset);
        return v;
    };
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < sides; ++s) {
            const mm::ImpVertex a = at(r, s), b = at(r, s + 1), c = at(r + 1, s + 1), d = at(r + 1, s);
            model.verts.insert(model.verts.end(), {a, b, c, a, c, d});
            // Two entries for the two triangles just added keep triMaterial at one entry per three
            // vertices.
            model.triMaterial.insert(model.triMaterial.end(), {0, 0});
        }
    }
}

// The body gives 100 x 100 x 2 = 20,000 triangles and each arm 50 x 50 x 2 = 5,000, 30,000 in all.
// The arms start at x 0.25 either side, on the body's surface.
mm::ImpModel figure() {
    mm::ImpModel model;
    addTube(model, {0, 0, 0}, {0, 1.8f, 0}, 0.25f, 100, 100);
    addTube(model, {0.25f, 1.45f, 0}, {0.9f, 1.45f, 0}, 0.05f, 50, 50);
    addTube(model, {-0.25f, 1.45f, 0}, {-0.9f, 1.45f, 0}, 0.05f, 50, 50);
    model.materials.resize(1);
    return model;
}

// Joint positions are absolute, not offsets from the parent: joint 6 stands at height 14, the top
// of boundsMax. In parents, a joint's parent has a lower index than the joint, and -1 marks the
// root. The figure is only 1.8 high, so the two models differ in scale.
mm::RefModel reference() {
    mm::RefModel ref;
    const Vec3f joints[12] = {{0, 5, 0},  {0, 5, 0},  {0, 10, 0}, {0, 11, 0}, {0, 12, 0},    {0, 13, 0},
                              {0, 14, 0}, {-3, 9, 0}, {3, 9, 0},  {0, 5, 0},  {-1.5f, 5, 0}, {1.5f, 5, 0}};
    for (int j = 0; j < 12; ++j) ref.jointMatrices[static_cast<std::size_t>(j)] = mm::translationMatrix(joints[j]);
    ref.parents = {-1, 0, 1, 2, 2, 4, 5, 1, 1, 0, 9, 9};
    ref.boundsMax = {1, 14, 0};
    ref.bodyTop = 12.0f;
    return ref;
}

void BM_PlaceMarkers(benchmark::State& state) {
    const mm::ImpModel model = figure();
    const mm::RefModel ref = reference();
    const mm::FitSettings settings;
    for (auto _ : state) benchmark::DoNotOptimize(mm::autoPlaceMarkers(model, ref, settings));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(model.triangleCount()));
}
BENCHMARK(BM_PlaceMarkers)->Unit(benchmark::kMillisecond);

// Markers are placed once, before the loop, so the time is that of fitSkeleton alone. The arm
// setting comes first because the marker placement receives the same settings.
void BM_FitSkeleton(benchmark::State& state) {
    const mm::ImpModel model = figure();
    const mm::RefModel ref = reference();
    mm::FitSettings settings;
    settings.straightenArms = true;
    settings.markers = mm::autoPlaceMarkers(model, ref, settings);
    for (auto _ : state) benchmark::DoNotOptimize(mm::fitSkeleton(model, ref, settings));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(model.triangleCount()));
}
BENCHMARK(BM_FitSkeleton)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
