// The captain's commands played the way a player plays them: the real application over the
// synthetic day on a stage of the scenario's own, fed nothing but an input recording in
// deterministic mode, tick by tick as the program's main loop replays one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "game/enemies/b_teki.h"
#include "game/enemies/teki_mgr.h"
#include "game/world/actions/act_crowd.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/budlet/pellet.h"
#include "game/world/budlet/pellet_mgr.h"
#include "game/world/captains/navi.h"
#include "game/world/captains/navi_state.h"
#include "game/world/core/game_core_section.h"
#include "game/world/items/goal_ai.h"
#include "game/world/items/item_mgr.h"
#include "platform/files.h"
#include "src/sysBrisel/world/cplate.h"
#include "tests/support/gen_file_writer.h"
#include "tests/support/pad_scripts.h"
#include "tests/support/temp_dir_test.h"
#include "tests/tools/ambrel_test_assets/asset_profiles.h"
#include "tests/world/synthetic_day.h"

namespace ambrel::test {
namespace {

using B = PadButton;
constexpr std::int8_t kFull = 127;

// The pad held like this for so many seconds, whatever the tick length.
struct Hold {
    float seconds = 0.0f;
    std::uint16_t buttons = 0;
    std::int8_t stickX = 0;
    std::int8_t stickY = 0;
};

std::vector<std::uint8_t> recordingOf(const std::vector<Hold>& holds, int mode) {
    PadScript script{"scenario", "day", {}, {}};
    const float step = det::fixedStep(mode);
    for (const Hold& h : holds) {
        script.rows.push_back({int(std::lround(h.seconds / step)), h.buttons, h.stickX, h.stickY});
    }
    return padRecording(script);
}
int ticksOf(const std::vector<Hold>& holds, int mode) {
    float seconds = 0.0f;
    for (const Hold& h : holds) seconds += h.seconds;
    return int(std::lround(seconds / det::fixedStep(mode)));
}

// The stage's start and what the scenario puts on it; the day's other files hold nothing.
constexpr GenVector kStart{50.0f, 0.0f, 20.0f};
SyntheticDay::Options stageWith(std::vector<GenRecord> generators) {
    GenFileDesc stage;
    stage.version = kGenVersion01;
    stage.start = kStart;
    stage.startAngle = 90.0f;
    stage.generators = std::move(generators);
    GenFileDesc empty;
    empty.version = kGenVersion00;
    SyntheticDay::Options options;
    options.dataFiles = {{"stages/practice/default.gen", genFile(stage)},
                         {"stages/practice/0.gen", genFile(empty)},
                         {"stages/practice/init.gen", genFile(empty)},
                         {"stages/practice/plants.gen", genFile(empty)}};
    return options;
}
GenRecord budletsAt(const char* comment, GenVector at, int mode, int colour, int count) {
    GenRecord record;
    record.comment = comment;
    record.position = at;
    record.object = genBudl(mode, colour);
    record.area = genPointArea();
    record.type = genAtOnceType(count);
    return record;
}

Navi& captain() { return *naviMgr->getNavi(0); }
float flatDistance(const Vector3f& a, const Vector3f& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Plays the holds on the scenario's stage at the frame-rate mode; `watch` sees every tick.
template <typename Watch>
void play(SyntheticDay::Options options, const std::vector<Hold>& holds, int mode, Watch&& watch) {
    options.replay = recordingOf(holds, mode);
    options.frameRateMode = mode;
    SyntheticDay day(options);
    ASSERT_TRUE(day.ready());
    const int ticks = ticksOf(holds, mode);
    for (int t = 0; t < ticks; ++t) {
        day.tick();
        watch(t);
    }
}

// The opening: the day's intro holds the captain for its first second.
constexpr Hold kIntro{2.5f};

// Farther than this from its slot a follower runs to it; near a settled neighbour it closes up.
constexpr float kRunRange = 60.0f;
constexpr float kCloseUpReach = 40.0f;
constexpr std::int8_t kWalkGait = 56;  // the main stick's walking gait

// The farthest a follower of the captain is from its slot.
float farthestFromSlot() {
    Navi& navi = captain();
    float farthest = 0.0f;
    forEachBudl([&](Budl& budl) {
        const int slot = budl.formationSlot();
        if (budl.leader != &navi || slot < 0 || slot >= navi.plate->slotCount) return;
        const Vector3f at = navi.plate->centre + navi.plate->slots[slot].rotatedOffset;
        farthest = std::max(farthest, flatDistance(budl.position, at));
    });
    return farthest;
}

// Twenty Budlets of three colours follow the captain's walk and close up into their own slots,
// and the plate counts them by colour.
TEST(PadScenarioTest, TwentyFollowersWalkIntoTheirPlateSlotsAndThePlateCountsThem) {
    const SyntheticDay::Options stage = stageWith({budletsAt("blue", {40.0f, 0.0f, 40.0f}, 2, Budl::kBlue, 8),
                                                   budletsAt("red", {50.0f, 0.0f, 40.0f}, 2, Budl::kRed, 7),
                                                   budletsAt("yellow", {60.0f, 0.0f, 40.0f}, 2, Budl::kYellow, 5)});
    const std::vector<Hold> keepingUp = {kIntro, {1.0f, 0, 0, kWalkGait}};
    const std::vector<Hold> walk = {kIntro, {4.0f, 0, 0, kWalkGait}, {4.0f}};
    float walking = 0.0f;
    Vector3f start;
    bool checked = false;
    play(stage, walk, 1, [&](int t) {
        if (t == 0) start = captain().position;
        // From the walk's second second on, none falls behind into running.
        if (t >= ticksOf(keepingUp, 1)) walking = std::max(walking, farthestFromSlot());
        if (t != ticksOf(walk, 1) - 1) return;
        checked = true;
        Navi& navi = captain();
        EXPECT_GT(flatDistance(navi.position, start), 100.0f) << "the captain walked";
        ASSERT_NE(navi.plate, nullptr);
        CPlate& plate = *navi.plate;
        int byColour[CPlate::kColourCount] = {};
        std::map<int, const Budl*> slots;
        forEachBudl([&](Budl& budl) {
            if (budl.leader != &navi || budl.mode != Budl::kFormation) return;
            ++byColour[budl.colour];
            const int slot = budl.formationSlot();
            ASSERT_TRUE(slot >= 0 && slot < plate.slotCount) << slot;
            EXPECT_EQ(plate.get(slot), &budl);
            EXPECT_TRUE(slots.emplace(slot, &budl).second) << "slot " << slot << " has two Budlets";
            // Closed up behind the standing captain: settled by its slot.
            ASSERT_NE(budl.crowdAction(), nullptr);
            EXPECT_TRUE(budl.crowdAction()->settled()) << slot;
        });
        EXPECT_EQ(byColour[Budl::kBlue], 8);
        EXPECT_EQ(byColour[Budl::kRed], 7);
        EXPECT_EQ(byColour[Budl::kYellow], 5);
        for (int c = 0; c < CPlate::kColourCount; ++c) EXPECT_EQ(plate.colourCount[c], byColour[c]) << c;
        EXPECT_EQ(plate.memberCount, 20);
        EXPECT_EQ(plate.assignedCount, 20);
        EXPECT_EQ(navi.formationStages[0], 20) << "all leaves";
        EXPECT_LT(farthestFromSlot(), kCloseUpReach);
    });
    EXPECT_TRUE(checked);
    EXPECT_LT(walking, kRunRange);
}

// A whistle held to its full circle calls the free Budlets inside the circle around the cursor
// and none outside it.
TEST(PadScenarioTest, TheWhistleCallsTheFreeBudletsInsideItsCircleOnly) {
    // The standing captain's cursor lies 175 ahead of the start; the full circle's radius is 100.
    constexpr float kCursorX = kStart[0] + 175.0f, kRadius = 100.0f, kMargin = 6.0f;
    std::vector<GenRecord> free;
    std::vector<std::pair<float, bool>> placed;  // distance from the cursor, inside
    for (const float bearing : {0.0f, 1.5707964f, 3.1415927f, 4.712389f}) {
        for (const float d : {kRadius - kMargin, kRadius + kMargin, 40.0f}) {
            free.push_back(budletsAt(
                "free", {kCursorX + d * std::sin(bearing), 0.0f, kStart[2] + d * std::cos(bearing)}, 1, Budl::kRed, 1));
        }
    }
    const std::vector<Hold> whistle = {kIntro, {0.8f, B::kB}, {1.5f}};
    std::map<const Budl*, float> before;
    int called = 0, inside = 0, stayed = 0, outside = 0;
    float radius = 0.0f;
    play(stageWith(free), whistle, 1, [&](int t) {
        Navi& navi = captain();
        if (t == 0) radius = navi.fullWhistleRadius();
        if (navi.currentStateId() != NaviStateId::kGather || before.size() > 0) {
            if (t != ticksOf(whistle, 1) - 1) return;
            for (const auto& [budl, d] : before) {
                const bool isCalled = budl->leader == &navi;
                if (d < radius) {
                    ++inside;
                    called += isCalled ? 1 : 0;
                } else {
                    ++outside;
                    stayed += isCalled ? 0 : 1;
                }
            }
            return;
        }
        const Vector3f cursor = navi.whistleCursor();
        forEachBudl([&](Budl& budl) { before[&budl] = flatDistance(budl.position, cursor); });
    });
    EXPECT_FLOAT_EQ(radius, kRadius);
    EXPECT_EQ(inside, 8);
    EXPECT_EQ(called, inside);
    EXPECT_EQ(outside, 4);
    EXPECT_EQ(stayed, outside);
}

// The throw key held and let go throws a follower on the bearing from the captain to his cursor,
// as far at 120, 60 and 30 ticks a second.
TEST(PadScenarioTest, AHeldThenReleasedThrowLandsOnTheCursorBearingAsFarInEveryFrameRateMode) {
    const SyntheticDay::Options stage = stageWith({budletsAt("follower", {40.0f, 0.0f, 30.0f}, 2, Budl::kRed, 1)});
    const std::vector<Hold> throwOnce = {kIntro, {0.5f, B::kA}, {2.5f}};
    float ranges[3] = {};
    for (const int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        Budl* thrown = nullptr;
        Vector3f from, cursor, landing;
        bool landed = false;
        play(stage, throwOnce, mode, [&](int) {
            Navi& navi = captain();
            if (thrown == nullptr) {
                forEachBudl([&](Budl& budl) {
                    if (budl.inState(BudlStateId::kFlying)) thrown = &budl;
                });
                if (thrown != nullptr) from = navi.position, cursor = navi.position + navi.cursorOffset;
            } else if (!landed && !thrown->inState(BudlStateId::kFlying)) {
                landed = true;
                landing = thrown->position;
            }
        });
        ASSERT_TRUE(landed);
        const float aimed = std::atan2(cursor.x - from.x, cursor.z - from.z);
        const float flew = std::atan2(landing.x - from.x, landing.z - from.z);
        EXPECT_NEAR(flew, aimed, 0.02f);
        ranges[mode] = flatDistance(landing, from);
    }
    for (const int mode : {0, 2}) {
        EXPECT_NEAR(ranges[mode] / ranges[1], 1.0f, 0.05f) << mode << ": " << ranges[mode] << " against " << ranges[1];
    }
}

// A follower thrown onto an enemy lands on it: it sticks to the enemy's body and attacks, and the
// enemy's health drops. Without Budl and enemy paired in the collision pass it passes through.
TEST(PadScenarioTest, AThrownBudlLandingOnAnEnemySticksToItAndAttacks) {
    // The standing captain's cursor lies 175 ahead of the start: the frog waits there.
    GenRecord frog;
    frog.comment = "frog";
    frog.position = {kStart[0] + 175.0f, 0.0f, kStart[2]};
    frog.object = genTeki(0);
    frog.area = genPointArea();
    frog.type = genOneType();
    const SyntheticDay::Options stage =
        stageWith({budletsAt("follower", {40.0f, 0.0f, 30.0f}, 2, Budl::kRed, 1), frog});
    const std::vector<Hold> throwOnce = {kIntro, {0.5f, B::kA}, {2.5f}};
    BTeki* enemy = nullptr;
    float fullHealth = 0.0f, lowest = 0.0f;
    bool stuck = false, attacking = false;
    play(stage, throwOnce, 1, [&](int) {
        if (enemy == nullptr) {
            for (int i = tekiMgr->getFirst(); !tekiMgr->isDone(i); i = tekiMgr->getNext(i)) {
                enemy = static_cast<BTeki*>(tekiMgr->getObject(i));
            }
            if (enemy == nullptr) return;
            fullHealth = lowest = enemy->health;
        }
        lowest = std::min(lowest, enemy->health);
        forEachBudl([&](Budl& budl) {
            if (budl.stickTarget != enemy) return;
            stuck = true;
            attacking = attacking || budl.mode == BudlMode::kAttack;
        });
    });
    ASSERT_NE(enemy, nullptr);
    EXPECT_TRUE(stuck) << "the Budl never stuck to the enemy";
    EXPECT_TRUE(attacking);
    EXPECT_GT(fullHealth, 0.0f);
    EXPECT_LT(lowest, fullHealth) << "the enemy took no damage";
}

// Plucking may take the pool one over the creature limit, never more: with the limit's 100
// Budlets out, the first of two sprouts beside the captain is plucked and the second stays in the
// ground, the captain walking on. The sprouts are placed before the Budlets: a sprout is born only
// below the limit.
TEST(PadScenarioTest, PluckingAtTheCreatureLimitTakesOneMoreAndThenLeavesTheSprout) {
    constexpr int kLimit = 100;
    const SyntheticDay::Options stage =
        stageWith({budletsAt("first sprout", {kStart[0] + 8.0f, 0.0f, kStart[2]}, 0, Budl::kRed, 1),
                   budletsAt("second sprout", {kStart[0] - 8.0f, 0.0f, kStart[2]}, 0, Budl::kRed, 1),
                   budletsAt("crowd", {-300.0f, 0.0f, 300.0f}, 1, Budl::kBlue, kLimit)});
    // The first pluck of the day shows its message window, which waits for A presses.
    std::vector<Hold> pluck = {kIntro, {4.0f}, {0.1f, B::kB}, {3.0f}};
    for (int i = 0; i < 12; ++i) pluck.insert(pluck.end(), {{0.1f, B::kA}, {0.4f}});
    pluck.insert(pluck.end(), {{0.1f, B::kB}, {3.0f}});
    int pulls = 0, adjusts = 0, previous = -1, state = -1, alive = 0, sprouts = 0;
    play(stage, pluck, 1, [&](int t) {
        Navi& navi = captain();
        const int now = navi.currentStateId();
        if (now != previous) {
            pulls += now == NaviStateId::kNuku ? 1 : 0;
            adjusts += now == NaviStateId::kNukuAdjust ? 1 : 0;
            previous = now;
        }
        if (t != ticksOf(pluck, 1) - 1) return;
        state = now;
        forEachBudl([&](Budl&) { ++alive; });
        for (int i = itemMgr->getFirst(); !itemMgr->isDone(i); i = itemMgr->getNext(i)) {
            auto* item = static_cast<ItemCreature*>(itemMgr->getObject(i));
            sprouts += item != nullptr && item->isPluckable() ? 1 : 0;
        }
    });
    EXPECT_EQ(adjusts, 2) << "the captain went to both sprouts";
    EXPECT_EQ(pulls, 1);
    EXPECT_EQ(alive, kLimit + 1);
    EXPECT_EQ(sprouts, 1);
    EXPECT_EQ(state, NaviStateId::kWalk);
}

// One recording played twice gives the same state-hash log, line for line.
TEST(PadScenarioTest, TheSamePadScriptPlayedTwiceGivesTheSameStateHashLog) {
    // The logs go into the test's own folder: a shared name would meet other runs of the tests.
    const TempFolder folder;
    std::string logs[2];
    for (std::string& log : logs) {
        SyntheticDay::Options options;
        options.replay = padRecording(*padScriptNamed("follow"));
        const std::string path = platform::joinPath(folder.dir(), "hash-" + std::to_string(&log - logs) + ".log");
        options.hashLog = path;
        {
            SyntheticDay day(options);
            ASSERT_TRUE(day.ready());
            for (int t = 0; t < padScriptLength(*padScriptNamed("follow")); ++t) day.tick();
            day.flushHashLog();
        }
        const auto bytes = platform::readFile(path);
        platform::removeFile(path);
        ASSERT_TRUE(bytes.has_value());
        log.assign(bytes->begin(), bytes->end());
    }
    EXPECT_GT(std::count(logs[0].begin(), logs[0].end(), '\n'), 1000);
    EXPECT_EQ(logs[0], logs[1]);
}

// The carry stage's files on the day's stage: the `carry` script dismisses the party, and the
// free Budlets carry the numbered pellet into an awake Onion of their colour by themselves (an Onion
// not yet found sleeps off the routes, and a pellet's carriers never reach it).
TEST(PadScenarioTest, TheCarryStagesFreeBudletsBringTheNumberedPelletIntoTheirOnion) {
    SyntheticDay::Options options;
    for (const char* file : {"default.gen", "0.gen", "init.gen"}) {
        const std::string from = std::string("dataDir/stages/carry/") + file;
        for (const RequiredAsset& row : requiredAssets()) {
            if (from == row.path) options.dataFiles.emplace_back(std::string("stages/practice/") + file, row.write());
        }
    }
    ASSERT_EQ(options.dataFiles.size(), 3u);
    const PadScript& script = *padScriptNamed("carry");
    options.replay = padRecording(script);
    SyntheticDay day(options);
    ASSERT_TRUE(day.ready());
    const auto numbered = [] {
        for (int i = pelletMgr->getFirst(); !pelletMgr->isDone(i); i = pelletMgr->getNext(i)) {
            auto* p = static_cast<Pellet*>(pelletMgr->getObject(i));
            if (p != nullptr && p->config != nullptr && p->config->id == FourCharId{"py05"}) return p;
        }
        return static_cast<Pellet*>(nullptr);
    };
    ASSERT_NE(numbered(), nullptr);
    ItemCreature* onion = itemMgr->findGoalItem(Budl::kRed);
    ASSERT_NE(onion, nullptr);
    EXPECT_EQ(onion->aiState, GoalAI::kWait) << "the Onion of a found colour is awake";
    // The party pushes the pellets it runs into, so another pellet may reach the Onion first:
    // play on until the numbered one itself has gone in.
    bool absorbed = false;
    for (int t = 0; t < padScriptLength(script) && numbered() != nullptr; ++t) {
        day.tick();
        absorbed = absorbed || onion->aiState == GoalAI::kAbsorb;
    }
    EXPECT_TRUE(absorbed) << "the Onion never drew anything in";
    EXPECT_EQ(numbered(), nullptr) << "the numbered pellet is still on the course";
}

}  // namespace
}  // namespace ambrel::test
