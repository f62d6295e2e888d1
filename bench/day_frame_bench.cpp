// CPU time of one headless frame of the synthetic day: the application's update and its draw pass
// (the main game's simulation step) over the day profile's stage, with no OpenGL; and the same on a
// busy day, whose day file fills the Budlet pool, plants a field of clover, leaves pellets for the
// free Budlets to carry and places twenty enemies running their strategies.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "game/enemies/teki_mgr.h"
#include "game/world/actions/action.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/captains/navi.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/game_stat.h"
#include "game/world/flow/game_flow.h"
#include "src/sysBrisel/system/global_allocator.h"
#include "tests/support/gen_file_writer.h"
#include "tests/support/pad_scripts.h"
#include "tests/world/synthetic_day.h"

namespace {

using namespace ambrel;

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int kBusyBudlets = 98;  // with the two followers the creature limit of 100: opt level 2
constexpr int kBusyClovers = 24;
constexpr int kBusyEnemies = 20;
constexpr int kBusyPellets = 8;    // for the free Budlets to carry home
constexpr int kBusyEnemyKind = 4;  // the swallow, which every stage uses
constexpr ambrel::test::GenVector kBusyPackAt{-200.0f, 0.0f, -100.0f};

// The busy day's file: free Budlets in a wide circle, two followers, a field of clover, pellets
// among them and a pack of enemies.
std::vector<std::uint8_t> busyDayFile(ambrel::test::GenVector enemiesAt = {-40.0f, 0.0f, -20.0f}) {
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
    enemies.position = enemiesAt;
    enemies.object = genTeki(kBusyEnemyKind);
    enemies.area = genCircleArea(80.0f);
    enemies.type = genAtOnceType(kBusyEnemies);
    GenRecord pellets = budlets;
    pellets.comment = "pellets";
    pellets.object = genPellet("p001");
    pellets.type = genAtOnceType(kBusyPellets);
    file.generators = {budlets, followers, clovers, enemies, pellets};
    return genFile(file);
}

// The day profile, or the busy day with its own day file.
test::SyntheticDay::Options dayOptions(bool busy) {
    test::SyntheticDay::Options options;
    if (busy) options.dataFiles = {{"stages/practice/0.gen", busyDayFile()}};
    return options;
}

void runDay(benchmark::State& state) {
    test::SyntheticDay day(dayOptions(false));
    if (!day.ready()) {
        state.SkipWithError("the synthetic day did not start");
        return;
    }
    int frame = 0;
    const std::uint64_t allocationsBefore = ambrel::mem::allocatorStats().totalAllocations;
    for (auto _ : state) {
        ++frame;
        day.frame(kFrameSeconds);
    }
    const std::uint64_t allocations = ambrel::mem::allocatorStats().totalAllocations - allocationsBefore;
    state.counters["allocs/frame"] = frame > 0 ? double(allocations) / double(frame) : 0.0;
    state.counters["budlets"] = double(GameStat::all.total());
    state.counters["enemies"] = double(tekiMgr != nullptr ? tekiMgr->getSize() : 0);
}

void BM_DayFrame(benchmark::State& state) { runDay(state); }
BENCHMARK(BM_DayFrame)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// The busy day played from an input recording as the program replays one: the follow script's
// opening (the first day's message windows, closed with A), then its square walk or, on the busy
// day, the captain standing among the crowd while the pack comes. Once the opening is over the
// walk's crowd mostly joins the captain's party and the rest is left to its own work; the frames
// measured come after the party has gathered and end before the first day's next message window
// holds the day (about 690 ticks in).
constexpr std::size_t kLapRows = 8;  // the follow script's last rows: its square walk
constexpr int kFollowers = 60;
constexpr int kGatherTicks = 60;
constexpr int kMeasuredTicks = 300;
constexpr float kMovedDistance = 1.0f;  // a Budl that went further than this in the frames measured moved

// The tasks a free Budl works at: carrying, fighting, building and breaking.
bool doesWork(int action) {
    for (const int work : {TopAction::kTransport, TopAction::kAttack, TopAction::kPickItem, TopAction::kBreakWall,
                           TopAction::kBridge, TopAction::kPush, TopAction::kRescue}) {
        if (action == work) return true;
    }
    return false;
}

// A measured frame of its own, so that an instruction profiler can count these frames alone
// (valgrind --tool=callgrind --toggle-collect='*measuredTick*').
[[gnu::noinline]] void measuredTick(test::SyntheticDay& day) { day.tick(); }

void runBusyDay(benchmark::State& state, bool walks) {
    const test::PadScript& walk = *test::padScriptNamed("follow");
    int walkTicks = 0;
    for (auto row = walk.rows.end() - kLapRows; row != walk.rows.end(); ++row) walkTicks += row->ticks;
    const int openingTicks = padScriptLength(walk) - walkTicks;
    // On the walk the pack is far away: among the party the swallows would end the day by the
    // captain's death. On the busy day it comes from beyond the crowd, which would otherwise be
    // eaten before the frames measured.
    const test::GenVector packAt = walks ? test::GenVector{-500.0f, 0.0f, -500.0f} : kBusyPackAt;
    test::SyntheticDay::Options options;
    options.dataFiles = {{"stages/practice/0.gen", busyDayFile(packAt)}};
    // The bench's day opens one message window, which the opening's second A closes (the first
    // comes while its text is still being written). The later presses would grab and throw a
    // Budlet and then open the Onion the crowd pushes the captain toward, so that the walk would
    // find him at the Onion's menu: they are let go here.
    constexpr int kWindowPresses = 2;
    test::PadScript played = walk;
    int presses = 0;
    for (auto row = played.rows.begin(); row != played.rows.end() - kLapRows; ++row) {
        if ((row->buttons & test::PadButton::kA) != 0 && ++presses > kWindowPresses) row->buttons = 0;
    }
    if (!walks) {
        played.rows.erase(played.rows.end() - kLapRows, played.rows.end());
        played.rows.push_back(test::PadScriptRow{.ticks = kGatherTicks + kMeasuredTicks});
    }
    options.replay = test::padRecording(played);
    test::SyntheticDay day(options);
    Navi* captain = naviMgr != nullptr ? naviMgr->getNavi(0) : nullptr;
    if (!day.ready() || captain == nullptr) {
        state.SkipWithError("the synthetic day did not start");
        return;
    }
    for (int t = test::SyntheticDay::kWarmUpFrames; t < openingTicks; ++t) day.tick();
    int joined = 0;
    forEachBudl([&](Budl& budl) {
        if (walks && joined < kFollowers && budl.mode == Budl::kFree) {
            budl.startFormation(captain);
            ++joined;
        }
    });
    for (int t = 0; t < kGatherTicks; ++t) day.tick();
    std::vector<std::pair<const Budl*, Vector3f>> startedAt;  // each Budl's place before the frames measured
    forEachBudl([&](Budl& budl) { startedAt.emplace_back(&budl, budl.position); });
    const Vector3f from = captain->position;
    float walked = 0.0f;
    int windowTicks = 0;  // ticks a message window held the day
    const std::uint64_t allocationsBefore = ambrel::mem::allocatorStats().totalAllocations;
    for (auto _ : state) {
        measuredTick(day);
        windowTicks += gameflow().tutorialWindowOpen != 0 ? 1 : 0;
        walked = std::max(walked, std::hypot(captain->position.x - from.x, captain->position.z - from.z));
    }
    const std::uint64_t allocations = ambrel::mem::allocatorStats().totalAllocations - allocationsBefore;
    if (!day.ready() || windowTicks > 0) state.SkipWithError("the day did not run through the frames measured");
    if (walks && walked < 1.0f) state.SkipWithError("the captain did not walk through the frames measured");
    int following = 0, working = 0, moved = 0;
    forEachBudl([&](Budl& budl) {
        following += budl.leader == captain && budl.mode == Budl::kFormation ? 1 : 0;
        working += budl.aiAction != nullptr && doesWork(budl.aiAction->current) ? 1 : 0;
        for (const auto& [which, at] : startedAt) {
            if (which == &budl) {
                moved += std::hypot(budl.position.x - at.x, budl.position.z - at.z) > kMovedDistance ? 1 : 0;
            }
        }
    });
    state.counters["allocs/frame"] = double(allocations) / double(kMeasuredTicks);
    state.counters["budlets"] = double(GameStat::all.total());
    state.counters["followers"] = double(following);
    state.counters["working"] = double(working);
    state.counters["moved"] = double(moved);
    state.counters["walked"] = double(walked);
    state.counters["enemies"] = double(tekiMgr != nullptr ? tekiMgr->getSize() : 0);
}

void BM_BusyDayFrame(benchmark::State& state) { runBusyDay(state, false); }
void BM_ScriptedBusyDayFrame(benchmark::State& state) { runBusyDay(state, true); }
BENCHMARK(BM_BusyDayFrame)->Iterations(kMeasuredTicks)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScriptedBusyDayFrame)->Iterations(kMeasuredTicks)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
