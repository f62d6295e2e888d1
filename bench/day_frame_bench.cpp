// CPU time of one headless frame of the synthetic day: the application's update and its draw pass
// (the main game's simulation step) over the day profile's stage, with no OpenGL; and the same on a
// busy day, whose day file fills the Budlet pool, plants a field of clover and places twenty enemies
// running their strategies.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "game/enemies/teki_mgr.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/captains/navi.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/game_stat.h"
#include "src/sysBrisel/system/global_allocator.h"
#include "tests/support/gen_file_writer.h"
#include "tests/world/synthetic_day.h"

namespace {

using namespace ambrel;

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int kBusyBudlets = 98;  // with the two followers the creature limit of 100: opt level 2
constexpr int kBusyClovers = 24;
constexpr int kBusyEnemies = 20;
constexpr int kBusyEnemyKind = 4;  // the swallow, which every stage uses

// The busy day's file: free Budlets in a wide circle, two followers, a field of clover and a pack
// of enemies.
std::vector<std::uint8_t> busyDayFile() {
    using namespace ambrel::test;
    GenFileDesc file;
    file.version = kGenVersion00;
    GenRecord budlets;
    budlets.comment = "crowd";
    budlets.position = GenVector{40.0f, 0.0f, 10.0f};
    budlets.object = genBudl(1, 0);
    budlets.area = genCircleArea(120.0f);
    budlets.type = genAtOnceType(kBusyBudlets);
    GenRecord followers = budlets;
    followers.comment = "followers";
    followers.object = genBudl(2, 3);
    followers.area = genPointArea();
    followers.type = genAtOnceType(2);
    GenRecord clovers = budlets;
    clovers.comment = "clover field";
    clovers.object = genPlant(0);
    clovers.type = genAtOnceType(kBusyClovers);
    GenRecord enemies = budlets;
    enemies.comment = "enemies";
    enemies.position = GenVector{-40.0f, 0.0f, -20.0f};
    enemies.object = genTeki(kBusyEnemyKind);
    enemies.area = genCircleArea(80.0f);
    enemies.type = genAtOnceType(kBusyEnemies);
    file.generators = {budlets, followers, clovers, enemies};
    return genFile(file);
}

// The day profile, or the busy day with its own day file.
test::SyntheticDay::Options dayOptions(bool busy) {
    test::SyntheticDay::Options options;
    if (busy) options.dataFiles = {{"stages/practice/0.gen", busyDayFile()}};
    return options;
}

// The captain walks a circle of this radius around where it started, a lap in this many frames.
constexpr float kWalkRadius = 40.0f;
constexpr int kLapFrames = 600;

void runDay(benchmark::State& state, bool busy, bool following = false) {
    test::SyntheticDay day(dayOptions(busy));
    if (!day.ready()) {
        state.SkipWithError("the synthetic day did not start");
        return;
    }
    Navi* captain = following && naviMgr != nullptr ? naviMgr->getNavi(0) : nullptr;
    const Vector3f centre = captain != nullptr ? captain->position : Vector3f{};
    // The busy day's whole crowd joins the captain's party.
    if (captain != nullptr) forEachBudl([&](Budl& budl) { budl.startFormation(captain); });
    int frame = 0;
    const std::uint64_t allocationsBefore = ambrel::mem::allocatorStats().totalAllocations;
    for (auto _ : state) {
        if (captain != nullptr) {
            // Walking the captain by hand: its followers chase their moving slots.
            const float a = 6.2831855f * float(frame % kLapFrames) / float(kLapFrames);
            captain->position =
                Vector3f{centre.x + kWalkRadius * std::sin(a), centre.y, centre.z + kWalkRadius * std::cos(a)};
            captain->targetVelocity = Vector3f{std::cos(a), 0.0f, -std::sin(a)} * 25.0f;
        }
        ++frame;
        day.frame(kFrameSeconds);
    }
    const std::uint64_t allocations = ambrel::mem::allocatorStats().totalAllocations - allocationsBefore;
    state.counters["allocs/frame"] = frame > 0 ? double(allocations) / double(frame) : 0.0;
    state.counters["budlets"] = double(GameStat::all.total());
    int inParty = 0;
    forEachBudl([&](Budl& budl) { inParty += budl.topAction == Budl::kFormationAction ? 1 : 0; });
    state.counters["followers"] = double(inParty);
    state.counters["enemies"] = double(tekiMgr != nullptr ? tekiMgr->getSize() : 0);
}

void BM_DayFrame(benchmark::State& state) { runDay(state, false); }
void BM_BusyDayFrame(benchmark::State& state) { runDay(state, true); }
BENCHMARK(BM_DayFrame)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BusyDayFrame)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
// Frames the whole party is measured: the synthetic stage has no floor under most of the crowd's
// circle, so followers that run there fall out of the world after about 150 frames.
constexpr int kDayFrames = 120;
void BM_FollowingDayFrame(benchmark::State& state) { runDay(state, true, true); }
BENCHMARK(BM_FollowingDayFrame)->Iterations(kDayFrames)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
