// The pellets: their configurations and carrier slots, the save record, the states they go
// through, the tug of war of contested carrying; and the Budlet's route search over the day's
// way points toward an Onion.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "game/world/budlet/budl.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/budlet/budl_route.h"
#include "game/world/budlet/pellet_mgr.h"
#include "game/world/budlet/pellet_state.h"
#include "game/world/core/game_core_section.h"
#include "game/world/items/item_mgr.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/route_mgr.h"
#include "tests/support/pellet_config_writer.h"
#include "tests/world/main_game_fixture.h"

namespace ambrel::test {
namespace {

// A stand-in carrier of any object kind.
class Carrier final : public Creature {
public:
    explicit Carrier(int kind) : Creature(&props) { objType = kind; }
    void refresh(Graphics& /*gfx*/) override {}
    void doKill() override {}
    CreatureProp props;
};

class PelletTest : public MainGameFixture {
protected:
    void SetUp() override {
        MainGameFixture::SetUp();
        gsys->frameDt = 1.0f / 60.0f;
        pellets = new PelletMgr();
        pelletMgr = pellets;
    }
    void TearDown() override {
        delete pellets;
        pelletMgr = nullptr;
        itemMgr = nullptr;
        budlMgr = nullptr;
        GameCoreSection::routeMgr = nullptr;
        MainGameFixture::TearDown();
    }
    void read(const std::vector<PelletConfigDesc>& configs) {
        Bytes bytes = pelletConfigFile(configs);
        RamStream stream(bytes.data(), int(bytes.size()));
        pellets->readConfigs(stream);
    }
    static FourCharId idOf(const char* id) {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = v << 8 | std::uint8_t(id[i]);
        return FourCharId{v};
    }
    Pellet* born(const char* id) {
        Pellet* pellet = pellets->newPellet(idOf(id));
        if (pellet == nullptr) return nullptr;
        Vector3f at{100.0f, 0.0f, 50.0f};
        pellet->init(at);
        pellet->startAI(1);  // at rest at once
        return pellet;
    }
    void frames(Pellet& pellet, int n) {
        for (int i = 0; i < n; ++i) pellet.stateMachine->exec(pellet);
    }

    PelletMgr* pellets = nullptr;  // on the fixture's game heap
};

PelletConfigDesc config(const char* id, int slots, int needed = 1) {
    PelletConfigDesc c;
    c.id = c.shapeId = c.name = id;
    c.maxCarriers = slots;
    c.minCarriers = needed;
    return c;
}

TEST_F(PelletTest, AConfigurationWithoutUsableCarrierSlotsMakesNoPellet) {
    read({config("none", 0), config("one1", 1), config("most", 64), config("over", 65)});
    ASSERT_EQ(pellets->configCount, 4);
    EXPECT_EQ(pellets->newPellet(FourCharId{"none"}), nullptr);
    EXPECT_EQ(pellets->newPellet(FourCharId{"over"}), nullptr);
    Pellet* most = born("most");
    ASSERT_NE(most, nullptr);
    for (int slot = 0; slot < 64; ++slot) most->takeSlot(slot);
    EXPECT_EQ(most->getNearestFreeSlot(Vector3f{}), -1);
    most->freeSlot(63);
    EXPECT_EQ(most->getNearestFreeSlot(Vector3f{}), 63);
    // A single slot sits at angle 0, in front along +z.
    Pellet* one = born("one1");
    ASSERT_NE(one, nullptr);
    const Vector3f slot = one->getSlotPosition(0, 5.0f);
    EXPECT_NEAR(slot.x, 0.0f, 1e-4f);
    EXPECT_NEAR(slot.z, 5.0f + Pellet::kFallbackRadius, 1e-4f);
}

// A model without its base part answers the fallback radius on every query of every pellet: the
// count is the pellet's own, and running past it stops nothing.
TEST_F(PelletTest, TheBaseRadiusFallbackBelongsToEachPellet) {
    read({config("p001", 4)});
    Pellet* first = born("p001");
    Pellet* second = born("p001");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    for (int i = 0; i < 3 * Pellet::kFallbackAnswers; ++i) {
        EXPECT_EQ(first->getBottomRadius(), Pellet::kFallbackRadius);
        EXPECT_EQ(second->getBottomRadius(), Pellet::kFallbackRadius);
    }
}

TEST_F(PelletTest, TheSaveRecordRestoresAUsablePlace) {
    read({config("ust1", 1)});
    constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        Vector3f saved;
        Vector3f spawn;
        Vector3f expected;
    };
    const Case cases[] = {
        {"NaN position: the spawn point", {kNan, 0.0f, 5.0f}, {30.0f, 0.0f, 40.0f}, {30.0f, 0.0f, 40.0f}},
        {"both unusable: the origin", {kNan, 0.0f, 0.0f}, {2e6f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {"not moved: exactly the spawn point", {39.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}},
        {"moved, no routes: stays", {300.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, {300.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pellet* pellet = born("ust1");
        ASSERT_NE(pellet, nullptr);
        pellet->spawnPosition = c.spawn;
        std::vector<std::uint8_t> record(32);
        RamStream out(record.data(), int(record.size()));
        pellet->doSave(out);
        ASSERT_EQ(out.getPosition(), 13);
        pellet->position = c.saved;
        RamStream in(record.data(), 13);
        pellet->doLoad(in);
        EXPECT_EQ(pellet->position.x, c.expected.x);
        EXPECT_EQ(pellet->position.z, c.expected.z);
        EXPECT_EQ(pellet->getStateId(), PelletStateId::kUfoLoad);
    }
}

// Restored, a ship part settles for 8 frames, grows from a tenth for 0.27 s, waits 2 s and rests.
TEST_F(PelletTest, ARestoredPartSettlesGrowsWaitsAndRests) {
    PelletConfigDesc part = config("ust1", 1);
    part.scale = 2.0f;
    read({part});
    Pellet* pellet = born("ust1");
    ASSERT_NE(pellet, nullptr);
    pellet->startState(PelletStateId::kUfoLoad);
    frames(*pellet, 7);
    EXPECT_EQ(pellet->getStateId(), PelletStateId::kUfoLoad);
    frames(*pellet, 1);
    EXPECT_EQ(pellet->getStateId(), PelletStateId::kAppear);
    EXPECT_NEAR(pellet->scale.x, 0.2f, 1e-5f);
    frames(*pellet, 17);  // 0.9 of growth needs 0.27 s
    EXPECT_NEAR(pellet->scale.x, 2.0f, 1e-5f);
    frames(*pellet, 119);
    EXPECT_EQ(pellet->getStateId(), PelletStateId::kAppear);
    frames(*pellet, 2);
    EXPECT_EQ(pellet->getStateId(), PelletStateId::kNormal);

    // A bounce while growing ends the growth where it is.
    pellet->startState(PelletStateId::kAppear);
    frames(*pellet, 3);
    const float grown = pellet->scale.x;
    pellet->bounceCallback();
    EXPECT_EQ(pellet->getStateId(), PelletStateId::kNormal);
    EXPECT_EQ(pellet->scale.x, grown);
}

// Budlet against an enemy of the same strength: half speed for 3.5 s, then the challenger takes
// the pellet; a weaker challenger loses while the owner holds on.
TEST_F(PelletTest, ATugOfWarBetweenEqualSidesResolvesAfterThreeAndAHalfSeconds) {
    read({config("p001", 8)});
    Pellet* pellet = born("p001");
    ASSERT_NE(pellet, nullptr);
    Carrier squad(ObjectKind::Budl), enemy(ObjectKind::Teki);
    const Vector3f east{10.0f, 0.0f, 0.0f}, west{-10.0f, 0.0f, 0.0f};
    pellet->updateTugOfWar(&squad, east, 3);
    EXPECT_EQ(pellet->tugOwner, &squad);
    pellet->updateTugOfWar(&enemy, west, 3);
    EXPECT_EQ(pellet->tugState, 1);
    int frame = 0;
    while (pellet->tugState == 1 && frame < 1000) {
        pellet->updateTugOfWar(&squad, east, 3);
        EXPECT_FLOAT_EQ(pellet->carryVelocity.x, 5.0f);
        ++frame;
    }
    EXPECT_NEAR(frame * gsys->frameDt, 3.5f, 2.0f * gsys->frameDt);
    EXPECT_EQ(pellet->tugOwner, &squad);
    pellet->updateTugOfWar(&enemy, west, 3);
    EXPECT_EQ(pellet->tugOwner, &enemy);
    EXPECT_EQ(pellet->carryVelocity.x, -10.0f);
    EXPECT_EQ(pellet->tugState, 1);

    // Weaker, against an owner stuck to the pellet: the owner keeps it.
    enemy.startStick(pellet, nullptr);
    pellet->tugState = 2;
    pellet->updateTugOfWar(&squad, east, 2);
    EXPECT_EQ(pellet->tugOwner, &enemy);
    enemy.endStick();
    pellet->tugState = 2;
    pellet->updateTugOfWar(&squad, east, 2);
    EXPECT_EQ(pellet->tugOwner, &squad);
}

TEST_F(PelletTest, ALiftWithAnEnemyAmongTheCarriersIsUndone) {
    read({config("p001", 8)});
    Pellet* pellet = born("p001");
    ASSERT_NE(pellet, nullptr);
    Carrier budl(ObjectKind::Budl), enemy(ObjectKind::Teki);
    budl.startStick(pellet, nullptr);
    pellet->startPick();
    EXPECT_EQ(pellet->liftOffset, -8.0f);
    EXPECT_EQ(budl.stickOffset.y, -8.0f);
    pellet->finishPick();
    EXPECT_EQ(pellet->liftOffset, 0.0f);
    budl.stickOffset.y = 0.0f;
    enemy.startStick(pellet, nullptr);
    pellet->startPick();
    EXPECT_EQ(pellet->liftOffset, 0.0f);
    EXPECT_EQ(budl.stickOffset.y, 0.0f);
    EXPECT_EQ(enemy.stickOffset.y, 0.0f);
    budl.endStick();
    enemy.endStick();
}

// --- Routes over the day's way points, with the blue Onion on point 4.

class DayRouteTest : public PelletTest {
protected:
    void SetUp() override {
        PelletTest::SetUp();
        const DayRoute day = dayPelletRoute();
        points.resize(day.points.size());
        for (std::size_t i = 0; i < day.points.size(); ++i) {
            points[i].index = int(i);
            points[i].position = Vector3f{day.points[i].x, 0.0f, day.points[i].z};
            points[i].width = day.points[i].width;
        }
        int used[8] = {};
        for (const auto& [a, b] : day.links) {
            points[std::size_t(a)].links[used[a]++] = b;
            points[std::size_t(b)].links[used[b]++] = a;
        }
        routes = &routeStore.emplace(1, int(points.size()));
        routes->addGroup(RouteMgr::kDefaultGroup, points.data(), int(points.size()));
        GameCoreSection::routeMgr = routes;
        items = new ItemMgr();
        itemMgr = items;
        ItemCreature* onion = items->birth(ItemMgr::kGoal);
        onion->colour = 0;
        onion->wayPoint = day.onionPoint;
        core.buildRouteTable();
        finder = routes->getPathFinder(RouteMgr::kDefaultGroup);
    }
    void TearDown() override {
        delete items;
        routeStore.reset();
        PelletTest::TearDown();
    }
    std::vector<int> search(int start, int goal, bool ignoreOff) {
        std::vector<PathEntry> buffer(points.size());
        const int target = budlroute::goalTarget(goal);
        const int n =
            budlroute::onionDescent(*finder, buffer.data(), int(buffer.size()), start, goal, target, ignoreOff);
        std::vector<int> path;
        for (int i = 0; i < n; ++i) path.push_back(buffer[std::size_t(i)].index);
        return path;
    }

    std::vector<WayPoint> points;
    std::optional<RouteMgr> routeStore;
    RouteMgr* routes = nullptr;
    ItemMgr* items = nullptr;
    PathFinder* finder = nullptr;
};

TEST_F(DayRouteTest, SearchesTowardTheOnionTakeTheShortestOpenWay) {
    ASSERT_EQ(budlroute::goalTarget(4), 0);
    struct Case {
        int start;
        std::vector<int> off;
        bool ignoreOff;
        std::vector<int> path;
    };
    const Case cases[] = {
        {0, {}, false, {0, 1, 3, 4}}, {4, {}, false, {4}}, {2, {}, false, {2, 4}},       {0, {3}, false, {0, 1, 2, 4}},
        {0, {3}, true, {0, 1, 3, 4}}, {0, {1}, false, {}}, {0, {1}, true, {0, 1, 3, 4}}, {3, {4}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.start << " ignoreOff " << c.ignoreOff);
        for (WayPoint& p : points) p.enabled = 1;
        for (int off : c.off) points[std::size_t(off)].enabled = 0;
        EXPECT_EQ(search(c.start, 4, c.ignoreOff), c.path);
    }
}

TEST_F(DayRouteTest, ARouteLongerThanTheBufferIsNotFound) {
    std::vector<PathEntry> buffer(3);
    EXPECT_EQ(budlroute::onionDescent(*finder, buffer.data(), 3, 0, 4, 0, false), 0);
    EXPECT_EQ(budlroute::onionDescent(*finder, buffer.data(), 3, 1, 4, 0, false), 3);
}

// Another Budl's route is copied only within what it holds and what the buffer takes.
TEST_F(DayRouteTest, ReusedRoutesStayWithinTheSourceAndTheBuffer) {
    const PathEntry source[4] = {{0, 0}, {1, 0}, {3, 0}, {4, 0}};
    PathEntry buffer[4];
    EXPECT_EQ(budlroute::copyRoute(source, 4, buffer, 4, 0, 4), 4);
    EXPECT_EQ(budlroute::copyRoute(source, 4, buffer, 4, 0, 3), 3);
    EXPECT_EQ(budlroute::copyRoute(source, 2, buffer, 4, 0, 4), 0) << "the goal lies past the source's points";
    EXPECT_EQ(budlroute::copyRoute(source, 4, buffer, 2, 0, 4), 0) << "the goal lies past the buffer";
    EXPECT_EQ(budlroute::copyRoute(source, 4, buffer, 4, 1, 4), 0) << "another start";
}

// A Budl standing on the Onion's point has a one-point route; a second Budl that asks what the
// first asked (toward no Onion) gets its route copied.
TEST_F(DayRouteTest, BudlRoutesStartAtTheGoalOrReuseAnotherBudlsRoute) {
    BudlMgr budls(&navi1, 2);
    budlMgr = &budls;
    Budl* first = budls.birthBudl();
    Budl* second = budls.birthBudl();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->findRoute(4, 4, false, false), 1);
    budlroute::asyncOn = false;
    first->route.count = static_cast<std::int16_t>(first->findRoute(0, 2, false, false));
    ASSERT_GE(first->route.count, 2);
    EXPECT_EQ(first->route.buffer[first->route.count - 1].index, 2);
    points[0].links[0] = WayPoint::kNoLink;  // a fresh search would fail now
    EXPECT_EQ(second->findRoute(0, 2, false, false), first->route.count);
    EXPECT_EQ(second->route.buffer[0].index, 0);
    budlroute::asyncOn = true;
    budlMgr = nullptr;
}

// A Budl on the pellets' point walks the curve of its route and arrives at the Onion's point.
TEST_F(DayRouteTest, ABudlFollowsItsRouteToTheEnd) {
    BudlMgr budls(&navi1, 1);
    budlMgr = &budls;
    Budl* budl = budls.birthBudl();
    ASSERT_NE(budl, nullptr);
    budl->colour = Budl::kBlue;
    budl->position = Vector3f{55.0f, 0.0f, 10.0f};
    ASSERT_TRUE(budl->initRoute(Vector3f{20.0f, 0.0f, 22.0f}, false));
    EXPECT_EQ(budl->route.count, 4);
    int result = 2;
    for (int frame = 0; frame < 1000 && result == 2; ++frame) {
        result = budl->followRoute();
        Vector3f step = budl->targetVelocity;
        ASSERT_GT(step.normalise(), 0.0f);
        budl->position = budl->position + step;
    }
    EXPECT_EQ(result, 0);
    EXPECT_LT(budl->position.distance(Vector3f{20.0f, 0.0f, 20.0f}), 3.0f);
    budlMgr = nullptr;
}

}  // namespace
}  // namespace ambrel::test
