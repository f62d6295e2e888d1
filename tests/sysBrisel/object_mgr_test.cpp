#include "src/sysBrisel/world/object_mgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "game/gx/backends/gl_suppress.h"
#include "src/sysBrisel/world/stickers.h"
#include "tests/support/panic_catcher.h"
#include "tests/support/recording_graphics.h"
#include "tests/sysBrisel/stream_fixtures.h"
#include "tests/sysBrisel/world_fixtures.h"

namespace {

using ambrel::test::CapturedLog;
using ambrel::test::RecordingCreature;
using ambrel::test::RecordingGraphics;
using ambrel::test::RecordingMgr;

class ObjectMgrTest : public ambrel::test::WorldTest {
protected:
    // A point on a coarse lattice: equal distances, where the first must win, are common.
    Vector3f latticePoint() {
        return Vector3f{40.0f * float(int(clock_.draw(9)) - 4), 0.0f, 40.0f * float(int(clock_.draw(9)) - 4)};
    }
    // One entry of the pool is born on the lattice, dies or shows or hides; then the cells follow
    // the positions.
    void changeOneEntry(RecordingMgr& pool) {
        const int i = int(clock_.draw(pool.getMax()));
        if (pool.status[i] != MonoObjectMgr::kLive) {
            pool.spawn(latticePoint());
        } else if (clock_.draw(3) == 0) {
            pool.at(i)->kill(false);
        } else {
            pool.at(i)->visible = clock_.draw(2) == 0;
        }
        pool.update();
    }
};

struct RejectAll : Condition {
    bool satisfy(Creature& /*creature*/) override { return false; }
};

// Each creature's search buffer, entry by entry, as (index in `made` of the creature found, distance).
using FoundBuffers = std::vector<std::vector<std::pair<int, float>>>;
FoundBuffers buffersOf(const std::vector<RecordingCreature*>& made) {
    FoundBuffers buffers;
    for (RecordingCreature* creature : made) {
        buffers.emplace_back();
        for (int e = 0; e < creature->searchBuffer.count; ++e) {
            const auto found = std::find(made.begin(), made.end(), creature->searchBuffer.getObject(e));
            buffers.back().emplace_back(int(found - made.begin()), creature->searchBuffer.entries[e].distance);
        }
    }
    return buffers;
}

// A slotted pool's own search `frames` slots on: every creature's buffer.
FoundBuffers searchedAfterSlots(RecordingMgr& pool, UpdateMgr& slots, const std::vector<RecordingCreature*>& made,
                                int frames) {
    pool.update();
    for (int f = 0; f < frames; ++f) slots.nextSlot();
    pool.searchNeighbours(pool);
    return buffersOf(made);
}

TEST_F(ObjectMgrTest, BirthKillAndUpdateMoveEntriesThroughTheirStates) {
    RecordingMgr pool(3);
    RecordingCreature* a = pool.spawn();
    RecordingCreature* b = pool.spawn();
    EXPECT_EQ(pool.getSize(), 2);
    EXPECT_EQ(pool.getMax(), 3);
    b->kill(false);
    EXPECT_EQ(pool.status[1], MonoObjectMgr::kFree);
    EXPECT_EQ(pool.getSize(), 1);
    pool.kill(b);  // a second kill of a free entry changes nothing
    EXPECT_EQ(pool.getSize(), 1);
    pool.update();
    EXPECT_TRUE(a->has("doAI"));
    EXPECT_FALSE(b->has("doAI"));
    RecordingCreature stranger;
    pool.kill(&stranger);  // not in the pool
    EXPECT_EQ(pool.getSize(), 1);
}

TEST_F(ObjectMgrTest, ExhaustedPoolLogsItsDyingEntries) {
    CapturedLog log;
    RecordingMgr pool(3);
    RecordingCreature* a = pool.spawn();
    pool.spawn();
    pool.spawn();
    CreatureRef keep;
    keep.set(a);
    a->kill(false);
    EXPECT_EQ(pool.spawn(), nullptr);
    log.stream.flush();  // these lines carry no line end of their own
    const std::string text = log.take();
    EXPECT_NE(text.find("objectMgr: numObjects(3) exceeds maxObjects(3)"), std::string::npos);
    EXPECT_NE(text.find("*** (0) WANT TO DIE : not removable (1 refs)"), std::string::npos);
    EXPECT_EQ(text.find("*** (1)"), std::string::npos);  // live entries are not listed
}

TEST_F(ObjectMgrTest, ManyBirthsAndKillsLeaveNoEntryDying) {
    CapturedLog quiet(0);
    constexpr int kPool = 16;
    RecordingMgr pool(kPool);
    std::vector<CreatureRef> holders(kPool);
    for (int step = 0; step < 500; ++step) {
        const std::uint32_t action = clock_.draw(4);
        const int i = int(clock_.draw(kPool));
        RecordingCreature* c = pool.at(i);
        if (action == 0) {
            pool.spawn(Vector3f{clock_.drawIn(-100.0f, 100.0f), 0.0f, clock_.drawIn(-100.0f, 100.0f)});
        } else if (action == 1 && pool.status[i] == MonoObjectMgr::kLive) {
            c->kill(false);
        } else if (action == 2 && pool.status[i] == MonoObjectMgr::kLive) {
            holders[clock_.draw(kPool)].set(c);
        } else {
            holders[clock_.draw(kPool)].reset();
        }
        pool.update();
        pool.postUpdate();
        pool.searchNeighbours(pool);
    }
    pool.update();
    pool.update();
    int live = 0;
    for (int i = 0; i < kPool; ++i) {
        EXPECT_NE(pool.status[i], MonoObjectMgr::kDying) << i;
        live += pool.status[i] == MonoObjectMgr::kLive ? 1 : 0;
    }
    EXPECT_EQ(pool.getSize(), live);
}

TEST_F(ObjectMgrTest, FindClosestPrunesByCellsAndKeepsTheFirstOfEqualDistances) {
    RecordingMgr pool(4);
    RecordingCreature* a = pool.spawn(Vector3f{100.0f, 0.0f, 0.0f});
    RecordingCreature* b = pool.spawn(Vector3f{-100.0f, 0.0f, 0.0f});
    RecordingCreature* far = pool.spawn(Vector3f{20000.0f, 0.0f, 0.0f});
    pool.update();  // cells from the positions
    Vector3f origin{};
    EXPECT_EQ(pool.findClosest(origin, nullptr), a);
    EXPECT_EQ(pool.findClosestInRange(origin, 99.0f, nullptr), nullptr);
    EXPECT_EQ(pool.findClosestInRange(origin, 100.0f, nullptr), a);
    a->kill(false);
    EXPECT_EQ(pool.findClosest(origin, nullptr), b);
    Vector3f beyond{40000.0f, 0.0f, 40000.0f};
    EXPECT_EQ(pool.findClosest(beyond, nullptr), nullptr);  // nothing within 12800
    Vector3f nearFar{20100.0f, 0.0f, 0.0f};
    EXPECT_EQ(pool.findClosest(nearFar, nullptr), far);
    RejectAll none;
    EXPECT_EQ(pool.findClosest(origin, &none), nullptr);
}

// A pool that also offers the walk every manager shares, to check its own against.
class WalkedMgr : public RecordingMgr {
public:
    using RecordingMgr::RecordingMgr;
    Creature* walked(Vector3f& at, float radius, bool limited, Condition* condition) {
        return ObjectMgr::closest(at, radius, limited, condition);
    }
};

struct VisibleOnly : Condition {
    bool satisfy(Creature& creature) override { return creature.isVisible(); }
};

// Visible and within a range of a cell, and says so: a search may skip the creatures out of it.
struct VisibleWithin : Condition {
    bool satisfy(Creature& creature) override { return creature.isVisible() && !from.outOfRange(creature.grid, range); }
    CellReach cellReach() override { return {&from, range}; }
    FastGrid from;
    float range = 0.0f;
};

// The same answers without the bound.
struct Unbounded : Condition {
    explicit Unbounded(Condition& condition) : condition(condition) {}
    bool satisfy(Creature& creature) override { return condition.satisfy(creature); }
    Condition& condition;
};

TEST_F(ObjectMgrTest, APoolsClosestSearchAgreesWithTheSharedWalk) {
    constexpr int kPool = 24;
    WalkedMgr pool(kPool);
    VisibleOnly visible;
    VisibleWithin within;
    Unbounded withinUnbounded(within);
    int found = 0;
    for (int round = 0; round < 300; ++round) {
        changeOneEntry(pool);
        Vector3f at = latticePoint();
        const float radius = 40.0f * float(clock_.draw(6));
        // The bound's cell is not always the searching point's; its range often ends on a cell edge.
        within.from.updateCell(clock_.draw(2) == 0 ? at : latticePoint());
        within.range = 8.0f * float(clock_.draw(16));
        const std::pair<Condition*, Condition*> conditions[] = {
            {nullptr, nullptr}, {&visible, &visible}, {&within, &withinUnbounded}};
        for (auto [condition, reference] : conditions) {
            Creature* nearest = pool.findClosest(at, condition);
            EXPECT_EQ(nearest, pool.walked(at, 0.0f, false, reference)) << round;
            EXPECT_EQ(pool.findClosestInRange(at, radius, condition), pool.walked(at, radius, true, reference))
                << round;
            found += nearest != nullptr ? 1 : 0;
        }
    }
    EXPECT_GT(found, 450);
}

// VisibleWithin, keeping the creatures it was asked about in turn.
struct AskedWithin : VisibleWithin {
    bool satisfy(Creature& creature) override {
        asked.push_back(&creature);
        return VisibleWithin::satisfy(creature);
    }
    std::vector<Creature*> asked;
};

// The nearest search as its plain tests one after another: the bound's cells, the cells of the
// best distance so far, the condition, the distance.
Creature* plainClosest(RecordingMgr& pool, Vector3f& at, float radius, bool limited, Condition& condition) {
    const Condition::CellReach reach = condition.cellReach();
    FastGrid here;
    here.updateCell(at);
    float best = ObjectMgr::kClosestLimit;
    Creature* result = nullptr;
    for (int i = 0; i < pool.getMax(); ++i) {
        if (pool.status[i] != MonoObjectMgr::kLive) continue;
        Creature& creature = *pool.at(i);
        if (reach.grid != nullptr && reach.grid->outOfRange(creature.grid, reach.range)) continue;
        if (here.outOfRange(creature.grid, best)) continue;
        if (!condition.satisfy(creature)) continue;
        const float d = at.distance(creature.getCentre());
        if (d < best && (!limited || d <= radius)) {
            best = d;
            result = &creature;
        }
    }
    return result;
}

TEST_F(ObjectMgrTest, AClosestSearchAsksAndFindsWhatItsPlainCellTestsWould) {
    constexpr int kPool = 24;
    RecordingMgr pool(kPool);
    AskedWithin search;
    AskedWithin plain;
    // Ranges on and off the cell edges, none, negative ones and ones the 16-bit cut makes
    // negative (40000) or small again (70000).
    constexpr float kRanges[] = {-8.0f, 0.0f, 8.0f, 15.9f, 16.0f, 40.0f, 120.0f, 40000.0f, 70000.0f};
    int found = 0;
    for (int round = 0; round < 400; ++round) {
        changeOneEntry(pool);
        Vector3f at = latticePoint();
        const float radius = 40.0f * float(clock_.draw(6));
        const FastGrid from = [&] {
            FastGrid grid;
            grid.updateCell(clock_.draw(2) == 0 ? at : latticePoint());
            return grid;
        }();
        const float range = kRanges[clock_.draw(std::size(kRanges))];
        for (AskedWithin* condition : {&search, &plain}) {
            condition->from = from;
            condition->range = range;
            condition->asked.clear();
        }
        for (const bool limited : {false, true}) {
            Creature* nearest = limited ? pool.findClosestInRange(at, radius, &search) : pool.findClosest(at, &search);
            EXPECT_EQ(nearest, plainClosest(pool, at, radius, limited, plain)) << round << " range " << range;
            EXPECT_EQ(search.asked, plain.asked) << round << " range " << range;
            found += nearest != nullptr ? 1 : 0;
        }
    }
    EXPECT_GT(found, 150);
}

TEST_F(ObjectMgrTest, IteratorWalksLiveEntriesAndFilters) {
    RecordingMgr pool(4);
    pool.spawn();
    RecordingCreature* b = pool.spawn();
    pool.spawn();
    b->kill(false);
    std::vector<int> seen;
    Iterator it(&pool);
    for (it.first(); !it.isDone(); it.next()) seen.push_back(it.index);
    EXPECT_EQ(seen, (std::vector<int>{0, 2}));
    RejectAll none;
    Iterator filtered(&pool, &none);
    filtered.first();
    EXPECT_TRUE(filtered.isDone());
}

// The walks stop after the last entry a birth made live: an entry born during a walk, past that
// end, is still reached, and an entry freed and born again is reached in its place.
TEST_F(ObjectMgrTest, WalksReachEveryEntryBornBeforeOrDuringThem) {
    RecordingMgr pool(6);
    const auto indexOf = [&](const Creature& object) {
        for (int i = 0; i < pool.getMax(); ++i) {
            if (pool.at(i) == &object) return i;
        }
        return -1;
    };
    RecordingCreature* a = pool.spawn();
    std::vector<int> seen;
    pool.forEachLive([&](Creature& object) {
        seen.push_back(indexOf(object));
        if (&object == a) pool.spawn();
    });
    EXPECT_EQ(seen, (std::vector<int>{0, 1}));
    pool.spawn();
    pool.at(0)->kill(false);
    pool.at(2)->kill(false);
    pool.spawn();
    seen.clear();
    Iterator it(&pool);
    for (it.first(); !it.isDone(); it.next()) seen.push_back(it.index);
    EXPECT_EQ(seen, (std::vector<int>{0, 1}));
    pool.spawn();
    pool.spawn();
    pool.update();
    seen.clear();
    pool.forEachLive([&](Creature& object) { seen.push_back(indexOf(object)); });
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3}));
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(pool.at(i)->has("doAI")) << i;
}

TEST_F(ObjectMgrTest, StickersWalkSurvivesStickersLeaving) {
    RecordingCreature owner;
    RecordingCreature s[4];
    for (auto& sticker : s) sticker.startStick(&owner);
    Stickers stickers(&owner);
    Iterator it(&stickers);
    int visited = 0;
    for (it.first(); !it.isDone(); it.next()) {
        Creature* sticker = *it;
        ASSERT_NE(sticker, nullptr);
        sticker->endStick();  // each visit removes the visited one and the next
        if (owner.stickers != nullptr) owner.stickers->endStick();
        ++visited;
        ASSERT_LT(visited, 10);
    }
    EXPECT_EQ(owner.stickers, nullptr);
    EXPECT_EQ(stickers.getObject(0), nullptr);
    EXPECT_EQ(stickers.count, 0);
}

TEST_F(ObjectMgrTest, KillAllKillsEveryLiveObjectAndStopsOnSurvivors) {
    RecordingMgr pool(3);
    RecordingCreature* a = pool.spawn();
    RecordingCreature* b = pool.spawn();
    pool.killAll();
    EXPECT_EQ(pool.getSize(), 0);
    EXPECT_TRUE(a->has("onKillAll"));
    EXPECT_TRUE(b->has("onKillAll"));

    RecordingCreature* survivor = pool.spawn();
    survivor->mgr = nullptr;  // its kill leaves the pool entry live
    ambrel::test::PanicCatcher catcher;
    EXPECT_THROW(pool.killAll(), ambrel::test::Panic);
    survivor->mgr = &pool;
}

TEST_F(ObjectMgrTest, PassesReachLiveObjectsAndShadowsOnlyOnScreen) {
    ambrel::test::GridMap map(2, 200.0f);
    ambrel::test::ScopedShadowTexture shadow;
    RecordingGraphics gfx;
    RecordingMgr pool(3);
    RecordingCreature* shown = pool.spawn();
    RecordingCreature* hidden = pool.spawn(Vector3f{10.0f, 0.0f, 0.0f});
    RecordingCreature* dead = pool.spawn();
    dead->kill(false);
    hidden->flags |= Creature::kOffScreen;
    clock_.setDeterministic(false);
    pool.refresh(gfx);
    EXPECT_TRUE(shown->has("refresh"));
    EXPECT_TRUE(hidden->has("refresh"));
    EXPECT_FALSE(dead->has("refresh"));
    pool.drawShadows(gfx);
    EXPECT_EQ(gfx.polygons.size(), 1u);
    clock_.setDeterministic(true);
    gfx.clearRecord();
    pool.drawShadows(gfx);
    EXPECT_EQ(gfx.polygons.size(), 2u);
}

// A pool's shadow walk asks once whether the pass shows anything: each creature's shadow is what
// drawing it alone would give, in the first pass with and without output and in the next one.
TEST_F(ObjectMgrTest, AShadowWalkDrawsAndLeavesWhatEachShadowAloneWould) {
    ambrel::test::GridMap map(8, 50.0f);
    ambrel::test::ScopedShadowTexture shadow;
    RecordingMgr pool(4);
    // The simple quad, half faded, too high for one, the projected shadow.
    const struct { float scale, y; } placed[] = {{1.0f, 0.0f}, {1.0f, 100.0f}, {1.0f, 200.0f}, {2.0f, 0.0f}};
    std::vector<RecordingCreature*> made;
    for (const auto& p : placed) {
        made.push_back(pool.spawn(Vector3f{10.0f + 20.0f * float(made.size()), p.y, 10.0f}));
        made.back()->scale = Vector3f{p.scale, p.scale, p.scale};
    }
    clock_.setDeterministic(true);
    const auto savedPass = ambrel::runModeQueries.isFirstDrawPass;
    const auto packed = [](const Colour& c) { return std::uint32_t(c.r) << 24 | c.g << 16 | c.b << 8 | c.a; };
    // What is drawn (each polygon's colour and size) and left set, after `draw`.
    const auto shadowsOf = [&](bool suppressed, auto&& draw) {
        RecordingGraphics gfx;
        gfx.setColour(Colour{1, 2, 3, 4});
        gfx.useTexture(nullptr, 0);
        ambrel::gx::setGlSuppressed(suppressed);
        draw(gfx);
        ambrel::gx::setGlSuppressed(false);
        std::vector<std::uint32_t> drawn;
        for (const auto& polygon : gfx.polygons) drawn.push_back(packed(polygon.colour) ^ polygon.vertices.size());
        return std::tuple{drawn, packed(gfx.primaryColour), gfx.currentTextures[0]};
    };
    for (const bool firstPass : {true, false}) {
        ambrel::runModeQueries.isFirstDrawPass = firstPass ? nullptr : +[] { return false; };
        for (const bool suppressed : {false, true}) {
            SCOPED_TRACE(testing::Message() << "first pass " << firstPass << " suppressed " << suppressed);
            const auto walked = shadowsOf(suppressed, [&](RecordingGraphics& gfx) { pool.drawShadows(gfx); });
            const auto alone = shadowsOf(suppressed, [&](RecordingGraphics& gfx) {
                for (RecordingCreature* creature : made) creature->drawGroundShadow(gfx);
            });
            EXPECT_EQ(walked, alone);
            EXPECT_EQ(std::get<0>(walked).empty(), firstPass && suppressed);
        }
    }
    ambrel::runModeQueries.isFirstDrawPass = savedPass;
}

TEST_F(ObjectMgrTest, NeighbourSearchFillsBothBuffersWithinRange) {
    RecordingMgr pool(3, 1, 4);
    RecordingCreature* a = pool.spawn(Vector3f{0.0f, 0.0f, 0.0f});
    RecordingCreature* b = pool.spawn(Vector3f{200.0f, 0.0f, 0.0f});   // 200 - 30 apart
    RecordingCreature* c = pool.spawn(Vector3f{1000.0f, 0.0f, 0.0f});  // too far
    pool.update();
    pool.searchNeighbours(pool);
    ASSERT_EQ(a->searchBuffer.count, 1);
    EXPECT_EQ(a->searchBuffer.getObject(0), b);
    EXPECT_FLOAT_EQ(a->searchBuffer.entries[0].distance, 170.0f);
    EXPECT_EQ(b->searchBuffer.getObject(0), a);
    EXPECT_EQ(c->searchBuffer.count, 0);

    searchInsertFast = false;  // the slow form empties the buffers every postUpdate
    pool.postUpdate();
    EXPECT_EQ(a->searchBuffer.count, 0);
    EXPECT_EQ(b->refCount, 0);
}

TEST_F(ObjectMgrTest, BudlPoolSearchesOnlyInTheCurrentUpdateSlot) {
    UpdateMgr slots(2);
    UpdateMgr::creatureMgr = &slots;
    RecordingMgr pool(2, ObjectKind::Budl, 4);
    RecordingCreature* a = pool.spawn();                             // slot 0
    RecordingCreature* b = pool.spawn(Vector3f{50.0f, 0.0f, 0.0f});  // slot 1
    ASSERT_EQ(a->updateContext.index, 0);
    ASSERT_EQ(b->updateContext.index, 1);
    pool.searchNeighbours(pool);
    EXPECT_EQ(a->searchBuffer.count, 1);
    EXPECT_EQ(b->searchBuffer.count, 0);
    slots.nextSlot();
    pool.searchNeighbours(pool);
    EXPECT_EQ(b->searchBuffer.count, 1);
}

// A pool small enough to search from its probes fills every buffer as a large pool's pair walk
// does, entry by entry in the same order: Budls in and out of their slot, other creatures among
// them, buffers too small for all their neighbours.
TEST_F(ObjectMgrTest, ASmallPoolsNeighbourSearchAgreesWithThePairWalk) {
    constexpr int kCreatures = 40;
    constexpr int kLargePool = 300;  // beyond what the probes hold: the pair walk
    constexpr int kSlots = 3;
    std::vector<Vector3f> places;
    std::vector<int> kinds;
    for (int i = 0; i < kCreatures; ++i) {
        places.push_back(Vector3f{float(clock_.draw(500)), 0.0f, float(clock_.draw(500))});
        kinds.push_back(clock_.draw(4) == 0 ? ObjectKind::Navi : ObjectKind::Budl);
    }
    auto search = [&](int capacity, int frames) {
        UpdateMgr slots(kSlots);
        UpdateMgr::creatureMgr = &slots;
        RecordingMgr pool(capacity, ObjectKind::Budl, 5);
        std::vector<RecordingCreature*> made;
        for (int i = 0; i < kCreatures; ++i) {
            made.push_back(pool.spawn(places[std::size_t(i)]));
            made.back()->objType = kinds[std::size_t(i)];
        }
        FoundBuffers buffers = searchedAfterSlots(pool, slots, made, frames);
        UpdateMgr::creatureMgr = nullptr;
        return buffers;
    };
    int entries = 0;
    for (int frames = 0; frames < kSlots; ++frames) {
        const FoundBuffers probed = search(kCreatures, frames);
        EXPECT_EQ(probed, search(kLargePool, frames)) << frames;
        for (const auto& buffer : probed) entries += int(buffer.size());
    }
    EXPECT_GT(entries, kCreatures);
}

// A search of another manager from its probes fills every buffer as the per-pair walk does, entry
// by entry: creatures at differing heights, two on one spot, counts that are no multiple of the
// four pairs tested at once, buffers too small for all their neighbours.
TEST_F(ObjectMgrTest, AnotherManagersSearchAgreesWithThePairWalk) {
    constexpr int kCaptains = 7;
    constexpr int kItems = 39;
    std::vector<Vector3f> places;
    for (int i = 0; i < kCaptains + kItems; ++i) {
        places.push_back(
            Vector3f{clock_.drawIn(-250.0f, 250.0f), clock_.drawIn(-40.0f, 40.0f), clock_.drawIn(-250.0f, 250.0f)});
    }
    places[kCaptains + 1] = places[kCaptains];
    auto search = [&](bool pairWalk) {
        RecordingMgr captains(kCaptains, ObjectKind::Navi, 5);
        RecordingMgr items(kItems, 2, 5);
        std::vector<RecordingCreature*> made;
        for (int i = 0; i < kCaptains + kItems; ++i) {
            made.push_back((i < kCaptains ? captains : items).spawn(places[std::size_t(i)]));
        }
        if (pairWalk) {
            captains.ObjectMgr::searchNeighbours(items);
        } else {
            captains.searchNeighbours(items);
        }
        return buffersOf(made);
    };
    const FoundBuffers probed = search(false);
    EXPECT_EQ(probed, search(true));
    int entries = 0;
    for (const auto& buffer : probed) entries += int(buffer.size());
    EXPECT_GT(entries, kCaptains);
}

// Creatures spread far beyond the search range fill every buffer as the pair walk does, entry by
// entry, within one pool and from another manager (a pool with gaps): pairs at exactly the range,
// pairs as many cells apart along x or z as the range test lets through, radii from none to wide
// and beyond what the cells reach, crowds across many groups of four, buffers with no room, small
// and large.
TEST_F(ObjectMgrTest, ASpreadCrowdsSearchAgreesWithThePairWalk) {
    struct Placed {
        Vector3f at;
        float radius;
        int kind;
    };
    struct Case {
        const char* name;
        int crowd;
        float spread;
        float widest;
        int bufferSize;
    };
    const Case cases[] = {
        {"sparse, large buffers", 60, 3000.0f, 40.0f, 24},
        {"one size", 100, 3000.0f, 15.0f, 8},
        {"many, small buffers", 230, 4000.0f, 40.0f, 3},
        {"wide radii", 120, 3000.0f, 400.0f, 6},
        {"no room", 90, 3000.0f, 40.0f, 0},
        {"one place", 50, 0.0f, 40.0f, 4},
        {"radii past the cells' reach", 80, 3000.0f, 32610.0f, 6},
    };
    constexpr int kLargePool = 300;  // beyond what the probes hold: the pair walk
    constexpr int kSlots = 3;
    constexpr std::size_t kSearchHeap = std::size_t(8) << 20;
    for (const Case& c : cases) {
        std::vector<Placed> crowd;
        // Surfaces exactly the range apart, the centres a cell further apart than the range's cells.
        crowd.push_back({Vector3f{-1000.5f, 0.0f, 1000.0f}, 15.0f, ObjectKind::Navi});
        crowd.push_back({Vector3f{-670.5f, 0.0f, 1000.0f}, 15.0f, ObjectKind::Budl});
        crowd.push_back({Vector3f{1000.0f, 0.0f, -1000.5f}, 15.0f, ObjectKind::Budl});
        crowd.push_back({Vector3f{1000.0f, 0.0f, -670.5f}, 15.0f, ObjectKind::Navi});
        // Beyond the range by a little.
        crowd.push_back({Vector3f{1500.0f, 0.0f, 1500.0f}, 15.0f, ObjectKind::Navi});
        crowd.push_back({Vector3f{1830.5f, 0.0f, 1500.0f}, 15.0f, ObjectKind::Navi});
        // Far apart centres brought within the range by one wide creature.
        crowd.push_back({Vector3f{-2000.0f, 0.0f, -2000.0f}, c.widest, ObjectKind::Navi});
        crowd.push_back({Vector3f{-2000.0f + c.widest + 300.0f, 0.0f, -2000.0f}, 0.0f, ObjectKind::Navi});
        // Radii whose reach the int16 cut makes negative: -1 cells (both in one cell) and fewer.
        if (c.widest > 30000.0f) {
            crowd.push_back({Vector3f{2500.0f, 0.0f, 2500.0f}, c.widest, ObjectKind::Navi});
            crowd.push_back({Vector3f{2501.0f, 0.0f, 2501.0f}, c.widest, ObjectKind::Budl});
        }
        while (int(crowd.size()) < c.crowd) {
            const float r = clock_.draw(5) == 0 ? clock_.drawIn(0.0f, c.widest) : 15.0f;
            crowd.push_back({Vector3f{clock_.drawIn(-c.spread, c.spread), clock_.drawIn(-20.0f, 20.0f),
                                      clock_.drawIn(-c.spread, c.spread)},
                             r, clock_.draw(4) == 0 ? ObjectKind::Navi : ObjectKind::Budl});
        }
        if (c.spread == 0.0f) {
            for (Placed& p : crowd) p.at = Vector3f{5.0f, 0.0f, 5.0f};
        }
        const int count = int(crowd.size());
        auto place = [&](RecordingMgr& pool, const Placed& p) {
            RecordingCreature* creature = pool.spawn(p.at);
            creature->objType = p.kind;
            creature->boundingRadius = p.radius;
            return creature;
        };
        auto searchOwn = [&](int capacity, int frames) {
            ambrel::test::ScopedTestSystem heap(kSearchHeap);  // the pools' own, given back after each search
            UpdateMgr slots(kSlots);
            UpdateMgr::creatureMgr = &slots;
            RecordingMgr pool(capacity, ObjectKind::Budl, c.bufferSize);
            std::vector<RecordingCreature*> made;
            for (const Placed& p : crowd) made.push_back(place(pool, p));
            FoundBuffers buffers = searchedAfterSlots(pool, slots, made, frames);
            UpdateMgr::creatureMgr = nullptr;
            return buffers;
        };
        // The first fifth searches the rest.
        const int captainCount = std::max(count / 5, 1);
        auto searchOther = [&](bool pairWalk) {
            ambrel::test::ScopedTestSystem heap(kSearchHeap);
            RecordingMgr captains(captainCount, ObjectKind::Navi, c.bufferSize);
            RecordingMgr items(count - captainCount, 2, c.bufferSize);
            std::vector<RecordingCreature*> made;
            for (int i = 0; i < count; ++i)
                made.push_back(place(i < captainCount ? captains : items, crowd[std::size_t(i)]));
            for (RecordingCreature* creature : made)
                creature->objType = creature->mgr == &captains ? ObjectKind::Navi : 2;
            captains.update();
            items.update();
            for (int i = captainCount; i < count; i += 6) items.kill(made[std::size_t(i)]);  // gaps in the pool
            if (pairWalk) {
                captains.ObjectMgr::searchNeighbours(items);
            } else {
                captains.searchNeighbours(items);
            }
            return buffersOf(made);
        };
        int entries = 0;
        for (int frames = 0; frames < kSlots; ++frames) {
            const FoundBuffers probed = searchOwn(count, frames);
            EXPECT_EQ(probed, searchOwn(kLargePool, frames)) << c.name << ", frame " << frames;
            for (const auto& buffer : probed) entries += int(buffer.size());
        }
        const FoundBuffers probed = searchOther(false);
        EXPECT_EQ(probed, searchOther(true)) << c.name;
        for (const auto& buffer : probed) entries += int(buffer.size());
        if (c.bufferSize == 0) {
            EXPECT_EQ(entries, 0) << c.name;
        } else {
            EXPECT_GT(entries, count) << c.name;
        }
    }
}

// The collision pass's searches of managers from several others fill the buffers alike whether
// each manager's searching creatures (those searched, and a searching pool's own) are read once
// for all of them or afresh for each.
TEST_F(ObjectMgrTest, SearchesThatShareAReadingFillTheBuffersAlike) {
    constexpr int kEach = 9;
    std::vector<Vector3f> places;
    for (int i = 0; i < 3 * kEach; ++i) {
        places.push_back(Vector3f{clock_.drawIn(-200.0f, 200.0f), 0.0f, clock_.drawIn(-200.0f, 200.0f)});
    }
    auto search = [&](bool shared) {
        RecordingMgr first(kEach, ObjectKind::Navi, 4);
        RecordingMgr second(kEach, ObjectKind::Navi, 4);
        RecordingMgr items(kEach, 2, 6);
        std::vector<RecordingCreature*> made;
        for (int i = 0; i < 3 * kEach; ++i) {
            RecordingMgr& pool = i < kEach ? first : i < 2 * kEach ? second : items;
            made.push_back(pool.spawn(places[std::size_t(i)]));
        }
        {
            std::optional<ObjectMgr::NeighbourSearches> searches;
            if (shared) searches.emplace();
            first.searchNeighbours(items);
            items.searchNeighbours(items);
            second.searchNeighbours(first);
            second.searchNeighbours(items);
        }
        return buffersOf(made);
    };
    const auto alone = search(false);
    EXPECT_EQ(search(true), alone);
    EXPECT_GT(alone.back().size() + alone[kEach].size(), 0u);
}

// A creature that takes no update slot (a captain, an item) searches another manager every frame:
// only slotted creatures wait for their slot.
TEST_F(ObjectMgrTest, ACreatureWithoutAnUpdateSlotSearchesTheOtherManagerEveryFrame) {
    UpdateMgr slots(2);
    RecordingMgr captains(1, ObjectKind::Navi, 4);
    RecordingMgr items(1, 2, 4);
    RecordingCreature* captain = captains.spawn();
    RecordingCreature* item = items.spawn(Vector3f{50.0f, 0.0f, 0.0f});
    ASSERT_EQ(captain->updateContext.mgr, nullptr);
    captains.searchNeighbours(items);
    ASSERT_EQ(captain->searchBuffer.count, 1);
    EXPECT_EQ(captain->searchBuffer.getObject(0), item);
    EXPECT_EQ(item->searchBuffer.getObject(0), captain);

    UpdateMgr::creatureMgr = &slots;
    RecordingMgr budlets(2, ObjectKind::Budl, 4);
    RecordingCreature* first = budlets.spawn();                              // slot 0
    RecordingCreature* second = budlets.spawn(Vector3f{0.0f, 0.0f, 50.0f});  // slot 1
    budlets.searchNeighbours(items);
    EXPECT_EQ(first->searchBuffer.count, 1);
    EXPECT_EQ(second->searchBuffer.count, 0);
}

// Items: made in their records from registered templates by their own constructors; nothing in
// them owns memory.
class PlainItem : public Creature {
public:
    explicit PlainItem(int kind, int worth = 0) : Creature(&RecordingCreature::sharedProps()), worth(worth) {
        objType = kind;
        health = 1.0f;
        ++constructed;
    }
    // The pool's birth: a new item of the template's kind and worth.
    explicit PlainItem(PlainItem& templ) : PlainItem(templ.objType, templ.worth) {}
    void refresh(Graphics& /*gfx*/) override {}
    void doKill() override {}
    float getMobility() override { return float(worth); }

    int worth;
    static inline int constructed = 0;
};

// A second class of another size in the same records.
class HeavyItem : public PlainItem {
public:
    explicit HeavyItem(int kind) : PlainItem(kind, 50) {}
    explicit HeavyItem(HeavyItem& templ) : PlainItem(templ.objType, templ.worth) { spare[0] = templ.spare[0] + 1; }
    float getMobility() override { return 1000.0f; }
    int spare[8] = {};
};

class ItemPool : public PolyObjectMgr {
public:
    static constexpr int kGem = 7;
    static constexpr int kRock = 9;
    ItemPool() {
        create(2, sizeof(HeavyItem), 2);
        registerClass(&gem_, kGem);
        registerClass(&rock_, kRock);
    }
    void registerAgain(int id) { registerClass(&rock_, id); }

    PlainItem gem_{kGem, 5};
    HeavyItem rock_{kRock};
};

TEST_F(ObjectMgrTest, PolyPoolMakesEachClassByItsConstructor) {
    ItemPool items;
    const int before = PlainItem::constructed;
    Creature* gem = items.birth(ItemPool::kGem);
    Creature* rock = items.birth(ItemPool::kRock);
    ASSERT_NE(gem, nullptr);
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(PlainItem::constructed, before + 2);
    // Each record holds an object of its own class: its virtual table and its template's values.
    EXPECT_NE(dynamic_cast<PlainItem*>(gem), nullptr);
    EXPECT_EQ(dynamic_cast<HeavyItem*>(gem), nullptr);
    EXPECT_EQ(gem->getMobility(), 5.0f);
    ASSERT_NE(dynamic_cast<HeavyItem*>(rock), nullptr);
    EXPECT_EQ(rock->getMobility(), 1000.0f);
    EXPECT_EQ(rock->objType, ItemPool::kRock);
    EXPECT_EQ(static_cast<HeavyItem*>(rock)->spare[0], 1);
    // A fresh object: none of the template's links or counts come along.
    EXPECT_EQ(rock->refCount, 0);
    EXPECT_EQ(rock->stickers, nullptr);

    // A record given back and used again holds a newly constructed object of the new class.
    items.kill(gem);
    Creature* again = items.birth(ItemPool::kRock);
    EXPECT_EQ(again, gem);
    EXPECT_NE(dynamic_cast<HeavyItem*>(again), nullptr);
    EXPECT_EQ(PlainItem::constructed, before + 3);
}

TEST_F(ObjectMgrTest, PolyPoolStopsOnAClassIdRegisteredTwice) {
    ItemPool items;
    const std::string message = ambrel::test::panicMessageOf([&] { items.registerAgain(ItemPool::kGem); });
    EXPECT_NE(message.find("registerClass::id 7 duplicates"), std::string::npos) << message;
}

TEST_F(ObjectMgrTest, PolyPoolCopiesTemplatesAndRecyclesRecords) {
    CapturedLog log;
    ItemPool items;
    Creature* first = items.birth(7);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->objType, 7);
    EXPECT_EQ(items.birth(3), nullptr);
    Creature* second = items.birth(7);
    EXPECT_EQ(items.birth(7), nullptr);  // full: no log
    EXPECT_EQ(items.getSize(), 2);
    CreatureRef ref;
    ref.set(second);
    items.kill(second);
    EXPECT_EQ(items.ids[1], PolyObjectMgr::kDying);
    items.update();  // forced to 0 without a log, freed on the next pass
    EXPECT_EQ(items.ids[1], PolyObjectMgr::kDying);
    items.update();
    EXPECT_EQ(items.ids[1], PolyObjectMgr::kFree);
    EXPECT_EQ(items.getSize(), 1);
    ref.reset();
    log.stream.flush();
    const std::string text = log.take();
    EXPECT_NE(text.find("<PolyObjectMgr::birth> id 3 is invalid"), std::string::npos);
    EXPECT_EQ(text.find("cannot die"), std::string::npos);
}

TEST_F(ObjectMgrTest, CreatureNodeListWalksItsNodes) {
    CreatureNodeMgr list;
    RecordingCreature a, b;
    list.addCreature(&a);
    list.addCreature(&b);
    EXPECT_EQ(list.getSize(), 2);
    EXPECT_EQ(list.getMax(), 65536);
    EXPECT_EQ(list.getObject(1), &b);
    EXPECT_EQ(list.getObject(2), nullptr);
    list.update();
    EXPECT_TRUE(a.has("doAI"));
    EXPECT_TRUE(b.has("doAI"));
}

// Index lookups in any order, between appends and removals anywhere in the list, give the node
// at that index now, and an Iterator walks the list as it stands.
TEST_F(ObjectMgrTest, CreatureNodeLookupsFollowTheListAsItChanges) {
    CreatureNodeMgr list;
    std::vector<RecordingCreature> made(6);
    std::vector<Creature*> expected;
    const auto check = [&](const std::vector<int>& order) {
        ASSERT_EQ(list.getSize(), int(expected.size()));
        for (const int i : order) {
            EXPECT_EQ(list.getObject(i), i < int(expected.size()) ? expected[std::size_t(i)] : nullptr) << i;
        }
        std::vector<Creature*> walked;
        Iterator it(&list);
        for (it.first(); !it.isDone(); it.next()) walked.push_back(*it);
        EXPECT_EQ(walked, expected);
    };
    for (RecordingCreature& c : made) {
        list.addCreature(&c);
        expected.push_back(&c);
    }
    check({0, 1, 2, 5, 6, 3, 3, 4});
    struct Step {
        int remove;  // index of the creature to remove, or -1 for an append of the next unused
        std::vector<int> order;
    };
    RecordingCreature extra;
    // Each change comes after a walk that left the lookups at the last node, and the lookups
    // after it start there.
    const Step steps[] = {
        {0, {5, 4, 0, 1}},     // the head
        {2, {4, 3, 1, 2, 0}},  // the middle
        {-1, {3, 4, 2, 4}},    // an append
        {4, {4, 0, 3}},        // the last one
        {0, {3, 2, 0, 1}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.remove);
        if (step.remove >= 0) {
            EXPECT_TRUE(list.removeCreature(*expected[std::size_t(step.remove)]));
            expected.erase(expected.begin() + step.remove);
        } else {
            list.addCreature(&extra);
            expected.push_back(&extra);
        }
        check(step.order);
    }
    EXPECT_FALSE(list.removeCreature(made[0]));  // gone already
}

}  // namespace
