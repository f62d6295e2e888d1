// The pellets: their configurations and carrier slots, the save record, the states they go
// through, the tug of war of contested carrying; and the Budlet's route search over the day's
// way points toward an Onion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "game/custom/custom_map_run_state.h"
#include "game/custom/map_def.h"
#include "game/custom/mission_map_def.h"
#include "game/custom/mission_outcome.h"
#include "game/custom/mission_play.h"
#include "game/custom/mission_state.h"
#include "game/port/coop_state.h"
#include "game/port/random_streams.h"
#include "game/port/run_mode.h"
#include "game/port/versus_match.h"
#include "game/screens/movie_player.h"
#include "game/screens/radar_info.h"
#include "game/world/actions/act_transport.h"
#include "game/world/actions/action.h"
#include "game/world/actions/ai_perf.h"
#include "game/world/budlet/budl.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/budlet/budl_route.h"
#include "game/world/budlet/pellet_mgr.h"
#include "game/world/budlet/pellet_state.h"
#include "game/world/core/game_core_section.h"
#include "game/world/core/game_stat.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/game_interface.h"
#include "game/world/flow/game_movie_interface.h"
#include "game/world/flow/movie_game_hooks.h"
#include "game/world/flow/stage_info.h"
#include "game/world/items/interaction.h"
#include "game/world/items/item_mgr.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/collision/coll_triangle.h"
#include "src/sysBrisel/maths/kmath.h"
#include "src/sysBrisel/stream/ai_constant.h"
#include "src/sysBrisel/stream/log_stream.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/route_mgr.h"
#include "tests/support/headless_graphics.h"
#include "tests/support/mod_writer.h"
#include "tests/support/module_prints.h"
#include "tests/support/output_capture.h"
#include "tests/support/pellet_config_writer.h"
#include "tests/support/recording_graphics.h"
#include "tests/support/recording_world_hooks.h"
#include "tests/world/item_effects_test.h"
#include "tests/world/main_game_fixture.h"

namespace ambrel::test {
namespace {

// A stand-in carrier of any object kind.
class Carrier final : public Creature {
public:
    explicit Carrier(int kind) : Creature(&props) { objType = kind; }
    bool acceptInteraction(Interaction& interaction) override {
        received.push_back(interaction.kind);
        return true;
    }
    void refresh(Graphics& /*gfx*/) override {}
    void doKill() override {}
    CreatureProp props;
    std::vector<int> received;  // the kinds of the interactions sent to it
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

// Every pellet of the pool has its own search buffer of four neighbours, which its collision pass
// walks (it had no room at all, so a pellet never met another creature by itself).
TEST_F(PelletTest, APelletKeepsItsFourNearestNeighboursForItsCollisions) {
    read({config("p001", 4)});
    Pellet* pellet = born("p001");
    ASSERT_NE(pellet, nullptr);
    EXPECT_EQ(pellet->searchBuffer.capacity, 4);
    ASSERT_TRUE(pellet->searchBuffer.hasRoom());
    std::vector<Pellet*> others;
    for (int i = 0; i < 5; ++i) {
        others.push_back(born("p001"));
        ASSERT_NE(others.back(), nullptr);
        pellet->searchBuffer.insert(others.back(), 10.0f + float(i));
    }
    EXPECT_EQ(pellet->searchBuffer.count, 4);
}

// A model without its base part answers the fallback radius on every query of every pellet: the
// count is the pellet's own, and running past it stops nothing; the first query past it is told
// once per pellet.
TEST_F(PelletTest, TheBaseRadiusFallbackBelongsToEachPellet) {
    read({config("p001", 4)});
    Pellet* first = born("p001");
    Pellet* second = born("p001");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ambrel::test::ModulePrints prints;
    ambrel::test::StdoutCapture out;
    for (int i = 0; i < 3 * Pellet::kFallbackAnswers; ++i) {
        EXPECT_EQ(first->getBottomRadius(), Pellet::kFallbackRadius);
        EXPECT_EQ(second->getBottomRadius(), Pellet::kFallbackRadius);
    }
    const std::string text = out.take();
    int told = 0;
    for (const char* line : {"okasii!\n", "who called me ?\n"}) {
        for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++told;
    }
    EXPECT_EQ(told, 2);
}

// A drawn pellet's collision parts stand where its posed model puts them in the world (the others
// collide with and stick to them); the presentation pass of a deterministic tick leaves them.
TEST_F(PelletTest, ADrawnPelletsCollisionPartsFollowItsModel) {
    read({config("p001", 4)});
    Pellet* pellet = born("p001");
    ASSERT_NE(pellet, nullptr);
    ambrel::test::SampleModel model = ambrel::test::sampleModel();
    model.text = "collinfo 0 {\n id cent code none type 1 radius 12 centre 0 10 0\n}\n";
    pellet->shapeObject = ambrel::test::readModel(model.build());
    ASSERT_NE(pellet->shapeObject, nullptr);
    pellet->collInfo->initInfo(pellet->shapeObject);
    CollPart* centre = pellet->collInfo->getSphere(FourCharId{"cent"});
    ASSERT_NE(centre, nullptr);
    pellet->scale = Vector3f{1.0f, 1.0f, 1.0f};
    pellet->rotation = Vector3f{};
    ambrel::test::HeadlessGraphics gfx;
    MaterialHandler materials;
    gfx.setMaterialHandler(&materials);
    Camera camera;
    camera.view.makeIdentity();
    camera.inverseView.makeIdentity();
    gfx.setCamera(&camera);
    pellet->refresh(gfx);
    EXPECT_NEAR(centre->centre.x, pellet->position.x, 1e-3f);
    EXPECT_NEAR(centre->centre.y, pellet->position.y + 10.0f, 1e-3f);
    EXPECT_NEAR(centre->centre.z, pellet->position.z, 1e-3f);
    EXPECT_NEAR(centre->radius, 12.0f, 1e-3f);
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

// A ship part lying on the course counts as held, so no generator makes a second one; a part the
// cache restores is placed unless the player has collected it already.
TEST_F(PelletTest, AShipPartOnTheCourseIsHeldAndARestoredOneIsPlacedUntilCollected) {
    read({config("uf01", 1)});
    PlayerState player;
    player.initGame();
    PlayerState* const before = playerState;
    playerState = &player;
    const FourCharId id = idOf("uf01");
    EXPECT_FALSE(player.hasUfoPart(id));
    Pellet* lying = born("uf01");
    ASSERT_NE(lying, nullptr);
    EXPECT_TRUE(player.hasUfoPart(id));
    EXPECT_FALSE(player.isPartCollected(id));
    Pellet* restored = pellets->newPellet(id);
    ASSERT_NE(restored, nullptr);
    EXPECT_TRUE(PelletMgr::placeShipPart(*restored, Vector3f{0.0f, 0.0f, 0.0f})) << "its own pellet does not refuse it";
    lying->kill(false);
    restored->kill(false);
    EXPECT_FALSE(player.hasUfoPart(id));
    player.addPartRecord(id, id, nullptr);
    player.registerUfoPart(id, true);
    EXPECT_TRUE(player.hasUfoPart(id));
    Pellet* again = pellets->newPellet(id);
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(PelletMgr::placeShipPart(*again, Vector3f{0.0f, 0.0f, 0.0f}));
    playerState = before;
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

// The first lift of a pellet marks the carrying's first event directly, so the pluck's waiting
// timer on that flag has nothing left to show.
TEST_F(PelletTest, ALiftMarksTheCarryingsFirstEvent) {
    read({config("p001", 1)});
    PlayerState player;
    player.initGame();
    playerState = &player;
    Pellet* pellet = born("p001");
    ASSERT_NE(pellet, nullptr);
    EXPECT_FALSE(player.demoFlags.isFlag(9));
    pellet->startPick();
    EXPECT_TRUE(player.demoFlags.isFlag(9));
    pellet->finishPick();
    playerState = nullptr;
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
        std::vector<int> water = {};  // in water, searched with the avoid-water switch on
    };
    const Case cases[] = {
        {0, {}, false, {0, 1, 3, 4}},
        {4, {}, false, {4}},
        {2, {}, false, {2, 4}},
        {0, {3}, false, {0, 1, 2, 4}},
        {0, {3}, true, {0, 1, 3, 4}},
        {0, {1}, false, {}},
        {0, {1}, true, {0, 1, 3, 4}},
        {3, {4}, false, {}},
        // A route may end in water but never goes on through it.
        {0, {}, false, {0, 1, 2, 4}, {3}},
        {0, {}, false, {0, 1, 3, 4}, {4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.start << " ignoreOff " << c.ignoreOff << " water "
                                        << c.water.size());
        for (WayPoint& p : points) {
            p.enabled = 1;
            p.flags &= ~WayPoint::kInWater;
        }
        for (int off : c.off) points[std::size_t(off)].enabled = 0;
        for (int wet : c.water) points[std::size_t(wet)].flags |= WayPoint::kInWater;
        if (!c.water.empty()) PathFinder::routeFlags |= PathFinder::kAvoidWater;
        EXPECT_EQ(search(c.start, 4, c.ignoreOff), c.path);
        PathFinder::routeFlags &= ~PathFinder::kAvoidWater;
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

// The AI debug menu's "ASYNC" switch decides whether a search is handed to the route queue.
TEST_F(DayRouteTest, TheDebugMenusAsyncSwitchMakesSearchesSynchronous) {
    BudlMgr budls(&navi1, 1);
    budlMgr = &budls;
    Budl* budl = budls.birthBudl();
    ASSERT_NE(budl, nullptr);
    AIPerf::asyncRoutes = false;
    EXPECT_GT(budl->findRoute(0, 2, false, true), 0);
    AIPerf::asyncRoutes = true;
    EXPECT_EQ(budl->findRoute(0, 3, false, true), budlroute::kAsyncRequested);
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

// Walkers and restored pellets step onto the network only over open links, and never across the
// closed point's barrier: with point 3 closed, a Budl beside it starts at point 2, and a pellet
// restored past it is put on point 4 (the end of the open link 2-4), not beside the closed link 3-4.
TEST_F(DayRouteTest, ClosedWayPointsAreNotSteppedOnto) {
    points[3].enabled = 0;
    BudlMgr budls(&navi1, 1);
    budlMgr = &budls;
    Budl* budl = budls.birthBudl();
    ASSERT_NE(budl, nullptr);
    budlroute::asyncOn = false;
    budl->colour = Budl::kRed;
    budl->position = Vector3f{33.0f, 0.0f, 17.0f};
    ASSERT_TRUE(budl->initRoute(Vector3f{20.0f, 0.0f, 22.0f}, false));
    EXPECT_EQ(budl->route.buffer[0].index, 2) << "not the closed point 3";
    budlroute::asyncOn = true;
    budlMgr = nullptr;

    read({config("ust1", 1)});
    Pellet* pellet = born("ust1");
    ASSERT_NE(pellet, nullptr);
    pellet->spawnPosition = Vector3f{100.0f, 0.0f, 100.0f};
    std::vector<std::uint8_t> record(32);
    RamStream out(record.data(), int(record.size()));
    pellet->doSave(out);
    pellet->position = Vector3f{32.0f, 0.0f, 40.0f};
    RamStream in(record.data(), out.getPosition());
    pellet->doLoad(in);
    EXPECT_FLOAT_EQ(pellet->position.x, 20.0f);
    EXPECT_FLOAT_EQ(pellet->position.z, 20.0f);
}

// --- Carrying a pellet home along the day's route.

class CarryTest : public DayRouteTest {
protected:
    void SetUp() override {
        DayRouteTest::SetUp();
        budlroute::asyncOn = false;
        // The day's route five times as large, so that its way points lie beyond the Onion's reach.
        for (WayPoint& p : points) p.position = p.position * kScale;
        core.buildRouteTable();
        read({config("p001", 1, 1)});
        budls.emplace(&navi1, 4);
        budlMgr = &*budls;
        onion = static_cast<ItemCreature*>(items->getObject(items->getFirst()));
        onion->position = Vector3f{20.0f, 0.0f, 20.0f} * kScale;
        pellet = born("p001");
        pellet->position = Vector3f{58.0f, 0.0f, 10.0f} * kScale;
        pellet->spawnPosition = pellet->position;
    }
    void TearDown() override {
        budlroute::asyncOn = true;
        budlMgr = nullptr;
        budls.reset();
        DayRouteTest::TearDown();
    }
    Budl* carrier(int colour, int stage, const Vector3f& at) {
        Budl* budl = budls->birthBudl();
        budl->setColour(colour);
        budl->flowerStage = stage;
        budl->position = at;
        budl->aiAction->start(TopAction::kTransport, pellet);
        budl->mode = BudlMode::kTransport;
        return budl;
    }
    ActTransport& carrying(Budl& budl) { return *static_cast<ActTransport*>(budl.aiAction->currentChild()); }
    // One frame: the Budlets' trees, their walking, the pellet's carriers and its carried
    // movement (the ground is flat), and its state.
    void frame(std::initializer_list<Budl*> carriers) {
        const float dt = gsys->frameDt;
        for (Budl* b : carriers) {
            if (b->aiAction->current == TopAction::kTransport) b->aiAction->exec();
        }
        pellet->carriers = 0;
        for (Creature* c = pellet->stickers; c != nullptr; c = c->nextSticker) ++pellet->carriers;
        if (pellet->tugOwner != nullptr) pellet->position = pellet->position + pellet->carryVelocity * dt;
        for (Budl* b : carriers) {
            if (b->isStuck()) {
                b->position = pellet->position;
            } else {
                b->position = b->position + b->targetVelocity * dt;
            }
        }
        if (pellet->isAlive()) pellet->stateMachine->exec(*pellet);
    }
    int sproutsInField() {
        int n = 0;
        for (int i = items->getFirst(); !items->isDone(i); i = items->getNext(i)) {
            n += items->getObject(i)->objType == ItemMgr::kSprout ? 1 : 0;
        }
        return n;
    }

    static constexpr float kScale = 5.0f;
    std::optional<BudlMgr> budls;
    ItemCreature* onion = nullptr;
    Pellet* pellet = nullptr;
};

// Carriers that are not all blue keep a pellet out of water, unless it already lies in water.
TEST_F(CarryTest, OnlyBlueCarriersOrAPelletInWaterCrossWater) {
    Budl* blue = carrier(Budl::kBlue, 0, pellet->position);
    blue->startStick(pellet, nullptr);
    EXPECT_TRUE(carrying(*blue).canCrossWater());
    Budl* red = carrier(Budl::kRed, 0, pellet->position);
    red->startStick(pellet, nullptr);
    EXPECT_FALSE(carrying(*blue).canCrossWater());
    CollTriangle water;
    water.mapCode = int(5u << 29);
    pellet->groundTriangle = &water;
    EXPECT_TRUE(carrying(*blue).canCrossWater());
    pellet->groundTriangle = nullptr;
    red->endStick();
    blue->endStick();
}

// One leaf Budl carries a blue pellet over the four-point route: it lifts it, moves it at the
// carrying speed (0.7 x the leaf's run speed for one leaf on a one-carrier pellet), and the Onion
// takes it in once and lets its sprouts out over its next frames.
TEST_F(CarryTest, OneBudlCarriesAPelletHomeOnceAtTheCarryingSpeed) {
    Budl* budl = carrier(Budl::kBlue, 0, pellet->position + Vector3f{60.0f, 0.0f, 0.0f});
    const float expected = 0.7f * budl->parms().budlProps.p01.value;
    const int sproutsBefore = sproutsInField();
    bool lifted = false;
    int moving = 0, atSpeed = 0, goals = 0, routePoints = 0;
    for (int i = 0; i < 3000 && pellet->isAlive(); ++i) {
        const bool wasGoal = pellet->inState(PelletStateId::kGoal);
        frame({budl});
        goals += !wasGoal && pellet->inState(PelletStateId::kGoal) ? 1 : 0;
        if (budl->aiAction->current != TopAction::kTransport) continue;
        ActTransport& act = carrying(*budl);
        routePoints = std::max(routePoints, int(act.routeCount));
        lifted = lifted || act.subState == ActTransport::kMove;
        if (act.subState == ActTransport::kMove && pellet->tugOwner == budl) {
            ++moving;
            const float speed = pellet->carryVelocity.length();
            atSpeed += std::fabs(speed - expected) <= 0.02f * expected ? 1 : 0;
        }
    }
    EXPECT_TRUE(lifted);
    EXPECT_EQ(routePoints, 4);
    EXPECT_FALSE(pellet->isAlive()) << "the pellet was drawn into the Onion";
    EXPECT_EQ(goals, 1);
    EXPECT_GT(moving, 0);
    EXPECT_EQ(atSpeed, moving);
    for (int i = 0; i < 60; ++i) onion->update();
    EXPECT_EQ(sproutsInField(), sproutsBefore + pellet->config->ownSprouts.value);
    EXPECT_NE(budl->aiAction->current, TopAction::kTransport) << "the carrying ended";
}

// The speed grows with the carriers' flower stages: a flower carries at 1.5 times a leaf's
// speed; the count of carriers that decides whether the pellet moves is the same for both.
TEST_F(CarryTest, TheSpeedFollowsTheCarriersStages) {
    struct Case {
        int stage;
        float factor;
    };
    for (const Case c : {Case{0, 1.0f}, Case{1, 1.25f}, Case{2, 1.5f}}) {
        SCOPED_TRACE(c.stage);
        Budl* budl = carrier(Budl::kBlue, c.stage, pellet->position + Vector3f{12.0f, 0.0f, 0.0f});
        for (int i = 0; i < 400 && carrying(*budl).subState != ActTransport::kMove; ++i) frame({budl});
        ASSERT_EQ(carrying(*budl).subState, ActTransport::kMove);
        EXPECT_NEAR(carrying(*budl).carrySpeed(), c.factor * 0.7f * budl->parms().budlProps.p01.value, 0.01f);
        budl->aiAction->abandonCurrent();
        budl->kill(false);
        pellet->finishPick();
    }
}

// A slot raised above the Budl: it jumps at half the gravity and reaches the slot's height, where it
// takes hold (the jump of half its walk speed never rose 10 units). Walking frames let it fall
// back onto the flat ground at y 0.
TEST_F(CarryTest, ABudlJumpsUpToARaisedSlotAndTakesHold) {
    constexpr float kRaised = 30.0f;
    pellet->position.y = kRaised;
    Budl* budl = carrier(Budl::kBlue, 0, pellet->position + Vector3f{40.0f, -kRaised, 0.0f});
    const float g = AIConstant::current().p00.value;
    CollTriangle floor;
    bool jumped = false;
    float highest = 0.0f, launch = 0.0f;
    for (int i = 0; i < 600 && carrying(*budl).subState != ActTransport::kLift; ++i) {
        const float dt = gsys->frameDt;
        const std::int16_t before = carrying(*budl).subState;
        budl->aiAction->exec();
        if (budl->aiAction->current != TopAction::kTransport) break;
        if (before == ActTransport::kGo && carrying(*budl).subState == ActTransport::kJump) {
            jumped = true;
            launch = budl->velocity.y;
        }
        budl->position.x += budl->targetVelocity.x * dt;
        budl->position.z += budl->targetVelocity.z * dt;
        budl->velocity.y -= g * dt;
        budl->position.y += budl->velocity.y * dt;
        highest = std::max(highest, budl->position.y);
        if (budl->position.y <= 0.0f) {
            budl->position.y = budl->velocity.y = 0.0f;
            budl->groundTriangle = &floor;
        } else {
            budl->groundTriangle = nullptr;
        }
    }
    budl->groundTriangle = nullptr;
    EXPECT_TRUE(jumped);
    EXPECT_FLOAT_EQ(launch, 0.5f * g);
    EXPECT_GT(highest, kRaised - 8.8f);
    ASSERT_EQ(budl->aiAction->current, TopAction::kTransport);
    EXPECT_EQ(carrying(*budl).subState, ActTransport::kLift) << "it took hold of the raised slot";
}

// A Budl that never reaches its slot re-chooses after 240 frames (at 60 frames a second): the
// nearest free slot, which for a one-slot pellet is the same one, so it gives up; with a second slot
// nearer to it, it turns to that one.
TEST_F(CarryTest, ABudlThatCannotReachItsSlotRechoosesAfterItsFrames) {
    gsys->frameRateMode = 0;
    struct Case {
        int slots;
        bool givesUp;
    };
    for (const Case c : {Case{1, true}, Case{2, false}}) {
        SCOPED_TRACE(c.slots);
        pellet->config->maxCarriers.value = c.slots;
        Budl* budl = carrier(Budl::kBlue, 0, pellet->position);
        ActTransport& act = carrying(*budl);
        // Stood on the far side of the slot it chose, it holds still (a wall in its way).
        act.slot = 0;
        pellet->makeWorldMatrix();
        Vector3f slot0 = pellet->getSlotPosition(0, budl->getBoundingRadius());
        slot0.transformPoint(pellet->worldMatrix);
        budl->position = pellet->position + (slot0 - pellet->position) * -1.0f;
        budl->position.y = pellet->position.y;
        int frames = 0;
        while (frames < 300 && budl->aiAction->current == TopAction::kTransport && act.slot == 0) {
            budl->aiAction->exec();
            ++frames;
        }
        EXPECT_EQ(frames, 240);
        if (c.givesUp) {
            EXPECT_NE(budl->aiAction->current, TopAction::kTransport);
        } else {
            ASSERT_EQ(budl->aiAction->current, TopAction::kTransport);
            EXPECT_EQ(act.slot, 1);
            EXPECT_EQ(act.approachFrames, 0);
        }
        budl->aiAction->abandonCurrent();
        budl->kill(false);
    }
    gsys->frameRateMode = 1;
}

// A pellet held fast while its leader pulls it: less than 10 units in 4 seconds ends the carrying.
TEST_F(CarryTest, APelletThatStallsForFourSecondsIsPutDown) {
    Budl* budl = carrier(Budl::kBlue, 0, pellet->position + Vector3f{12.0f, 0.0f, 0.0f});
    for (int i = 0; i < 400 && carrying(*budl).subState != ActTransport::kMove; ++i) frame({budl});
    ASSERT_EQ(carrying(*budl).subState, ActTransport::kMove);
    const Vector3f held = pellet->position;
    int frames = 0;
    while (frames < 600 && carrying(*budl).subState == ActTransport::kMove) {
        frame({budl});
        pellet->position = held;
        ++frames;
    }
    EXPECT_EQ(carrying(*budl).subState, ActTransport::kPut);
    const float seconds = float(frames) * gsys->frameDt;
    EXPECT_GT(seconds, 3.9f);
    EXPECT_LT(seconds, 8.1f);
}

// A pellet held still while a cut scene plays is no stall: the carrying goes on, and the stall
// watch starts again once the scene is over.
TEST_F(CarryTest, APelletHeldStillDuringACutSceneIsNotPutDown) {
    MoviePlayer movies;
    MoviePlayer* saved = gameflow().moviePlayer;
    gameflow().moviePlayer = &movies;
    Budl* budl = carrier(Budl::kBlue, 0, pellet->position + Vector3f{12.0f, 0.0f, 0.0f});
    for (int i = 0; i < 400 && carrying(*budl).subState != ActTransport::kMove; ++i) frame({budl});
    ASSERT_EQ(carrying(*budl).subState, ActTransport::kMove);
    const Vector3f held = pellet->position;
    movies.playing = 1;
    for (int i = 0; i < 600 && budl->aiAction->current == TopAction::kTransport; ++i) {
        frame({budl});
        pellet->position = held;
    }
    ASSERT_EQ(budl->aiAction->current, TopAction::kTransport);
    EXPECT_EQ(carrying(*budl).subState, ActTransport::kMove);
    movies.playing = 0;
    int frames = 0;
    while (frames < 600 && carrying(*budl).subState == ActTransport::kMove) {
        frame({budl});
        pellet->position = held;
        ++frames;
    }
    EXPECT_EQ(carrying(*budl).subState, ActTransport::kPut);
    gameflow().moviePlayer = saved;
}

// A carrying that cannot go on puts the pellet down and says why in the carriers' own words: too
// few of them, or a leader without a route.
TEST_F(CarryTest, ACarryThatCannotGoOnSaysWhyAndPutsThePelletDown) {
    struct Case {
        const char* line;
        int neededCarriers;
        std::uint8_t routeValid;
    };
    const Case cases[] = {{"\u5c0f\u4eba\u6570!!!\n", 2, 1},
                          {"\u304a\u308c\u306b\u306f\u30e0\u30ea\u30c7\u30b9\n", 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Budl* budl = carrier(Budl::kBlue, 0, pellet->position + Vector3f{12.0f, 0.0f, 0.0f});
        for (int i = 0; i < 400 && carrying(*budl).subState != ActTransport::kMove; ++i) frame({budl});
        ASSERT_EQ(carrying(*budl).subState, ActTransport::kMove);
        const int needed = pellet->config->minCarriers.value;
        pellet->config->minCarriers.value = c.neededCarriers;
        carrying(*budl).routeValid = c.routeValid;
        LogStream log;
        LogStream* const savedLog = ambrel::gLogStream;
        const int savedPrint = gsys->debugPrint;
        ambrel::gLogStream = &log;
        gsys->debugPrint = 1;
        StdoutCapture out;
        frame({budl});
        const std::string text = out.take();
        ambrel::gLogStream = savedLog;
        gsys->debugPrint = savedPrint;
        pellet->config->minCarriers.value = needed;
        EXPECT_NE(text.find(c.line), std::string::npos) << text;
        EXPECT_EQ(carrying(*budl).subState, ActTransport::kPut);
        budl->endStick();
        budl->kill(false);
    }
}

// A closed way point ahead makes the pellet circle short of it until it opens again; without an
// Onion of the carriers' colour the carriers let go and nothing stops.
TEST_F(CarryTest, AClosedWayPointMakesThePelletCircleUntilItOpens) {
    // The first circle tells the player, once.
    struct Messages final : GameInterface {
        int message(int code, int /*value*/) override {
            wayClosed += code == 23 ? 1 : 0;
            return 1;
        }
        int wayClosed = 0;
    } messages;
    PlayerState player;
    playerState = &player;
    gameflow().gameInterface = &messages;
    struct Restore {
        ~Restore() {
            playerState = nullptr;
            gameflow().gameInterface = nullptr;
        }
    } restore;
    Budl* budl = carrier(Budl::kBlue, 0, pellet->position + Vector3f{60.0f, 0.0f, 0.0f});
    for (int i = 0; i < 400 && carrying(*budl).subState != ActTransport::kMove; ++i) frame({budl});
    ASSERT_EQ(carrying(*budl).subState, ActTransport::kMove);
    points[3].enabled = 0;
    points[2].enabled = 0;
    int circling = 0;
    for (int i = 0; i < 600; ++i) {
        frame({budl});
        circling += carrying(*budl).subState == ActTransport::kGuru ? 1 : 0;
    }
    EXPECT_GT(circling, 500);
    EXPECT_TRUE(pellet->isAlive());
    EXPECT_EQ(messages.wayClosed, 1);
    points[3].enabled = 1;
    points[2].enabled = 1;
    for (int i = 0; i < 3000 && pellet->isAlive(); ++i) frame({budl});
    EXPECT_FALSE(pellet->isAlive()) << "the pellet went on once the way opened";
}

// Once the closed way point opens again, the carriers' log tells how they find it.
TEST_F(CarryTest, TheCarriersLogTellTheReopenedWayPoint) {
    Budl* budl = carrier(Budl::kBlue, 0, pellet->position + Vector3f{60.0f, 0.0f, 0.0f});
    for (int i = 0; i < 400 && carrying(*budl).subState != ActTransport::kMove; ++i) frame({budl});
    ASSERT_EQ(carrying(*budl).subState, ActTransport::kMove);
    LogStream log;
    LogStream* const savedLog = ambrel::gLogStream;
    const int savedPrint = gsys->debugPrint;
    ambrel::gLogStream = &log;
    gsys->debugPrint = 1;
    StdoutCapture out;
    points[3].enabled = 0;
    points[2].enabled = 0;
    for (int i = 0; i < 600 && carrying(*budl).subState != ActTransport::kGuru; ++i) frame({budl});
    const bool circled = carrying(*budl).subState == ActTransport::kGuru;
    points[3].enabled = 1;
    points[2].enabled = 1;
    for (int i = 0; i < 60 && carrying(*budl).subState == ActTransport::kGuru; ++i) frame({budl});
    const std::string text = out.take();
    ambrel::gLogStream = savedLog;
    gsys->debugPrint = savedPrint;
    ASSERT_TRUE(circled);
    EXPECT_NE(text.find("::: route=on type=---\n"), std::string::npos) << text;
}

TEST_F(CarryTest, WithoutAnOnionOfTheirColourTheCarriersLetGo) {
    Budl* budl = carrier(Budl::kRed, 0, pellet->position + Vector3f{60.0f, 0.0f, 0.0f});
    for (int i = 0; i < 400 && budl->aiAction->current == TopAction::kTransport; ++i) frame({budl});
    EXPECT_NE(budl->aiAction->current, TopAction::kTransport);
    EXPECT_FALSE(budl->isStuck());
    EXPECT_TRUE(pellet->isAlive());
    EXPECT_FALSE(pellet->isSlotTaken(0)) << "the slot was given back";
}

// The carrier gauge over the pellet shows its Budlet against the number needed in the carrying
// colour and fades once the pellet is home; the try sound starts on a pellet pushed at rest and
// the carrying sound with the route.
TEST_F(CarryTest, TheCarrierGaugeAndTheSoundsFollowTheCarrying) {
    GaugePool pool;
    GaugePool::current = &pool;
    struct Restore {
        ~Restore() { GaugePool::current = nullptr; }
    } restore;
    RecordingWorldHooks hooks;
    const auto played = [&](int id) {
        int n = 0;
        for (const auto& call : hooks.calls) n += call.what == "playSound" && call.value == id ? 1 : 0;
        return n;
    };
    pellet->flags |= Creature::kAnchorTaken;
    Budl* budl = carrier(Budl::kBlue, 0, pellet->position + Vector3f{12.0f, 0.0f, 0.0f});
    for (int i = 0; i < 400 && carrying(*budl).subState == ActTransport::kGo; ++i) frame({budl});
    ASSERT_NE(pellet->carrierGauge.gauge, nullptr);
    const GaugeInfo& gauge = *pellet->carrierGauge.gauge;
    EXPECT_EQ(gauge.current, 1);
    EXPECT_EQ(gauge.maximum, pellet->config->minCarriers.value);
    EXPECT_EQ(gauge.colourKind, 0);
    EXPECT_EQ(played(184), 1);
    EXPECT_EQ(pellet->trySoundOn, 1);
    for (int i = 0; i < 400 && carrying(*budl).subState != ActTransport::kMove; ++i) frame({budl});
    ASSERT_EQ(carrying(*budl).subState, ActTransport::kMove);
    EXPECT_EQ(played(185), 1);
    EXPECT_EQ(pellet->trySoundOn, 0) << "the lift stopped the try sound";
    for (int i = 0; i < 3000 && pellet->isAlive(); ++i) frame({budl});
    ASSERT_FALSE(pellet->isAlive());
    EXPECT_EQ(pellet->carrierGauge.gauge, nullptr);
    EXPECT_EQ(gauge.done, 1);
    for (int i = 0; i < 600 && pool.activeCount() > 0; ++i) pool.update(gsys->frameDt);
    EXPECT_EQ(pool.activeCount(), 0) << "the gauge faded out";
}

// The debug display draws the leader's cross and, while moving, the current curve segment in 16
// pieces raised by 10 with a cross at each sample point, in the curve's colour.
TEST_F(CarryTest, TheLeadersDebugDrawingShowsTheCurrentCurveSegment) {
    Budl* budl = carrier(Budl::kBlue, 0, pellet->position + Vector3f{12.0f, 0.0f, 0.0f});
    for (int i = 0; i < 400 && carrying(*budl).subState != ActTransport::kMove; ++i) frame({budl});
    for (int i = 0; i < 5; ++i) frame({budl});
    ASSERT_EQ(carrying(*budl).subState, ActTransport::kMove);
    RecordingGraphics gfx;
    carrying(*budl).draw(gfx);
    constexpr std::size_t kCrossLines = 2, kPieces = 16;
    ASSERT_EQ(gfx.lines.size(), kCrossLines + kPieces + (kPieces + 1) * kCrossLines);
    EXPECT_FLOAT_EQ(gfx.lines[0].from.y, budl->position.y + 40.0f);
    int curveLines = 0;
    for (const auto& line : gfx.lines) {
        const Colour& c = line.colour;
        curveLines += c.r == 0xff && c.g == 0x64 && c.b == 0x0a && c.a == 0xff ? 1 : 0;
    }
    EXPECT_EQ(curveLines, int(kPieces + (kPieces + 1) * kCrossLines));
    const ActTransport& act = carrying(*budl);
    const Vector3f start =
        catmullRomPoint(0.0f, act.controlPoints[0], act.controlPoints[1], act.controlPoints[2], act.controlPoints[3]);
    EXPECT_NEAR(gfx.lines[kCrossLines].from.y, start.y + 10.0f, 1e-4f);
    // Another carrier draws nothing.
    carrying(*budl).subState = ActTransport::kGo;
    budl->endStick();
    gfx.clearRecord();
    carrying(*budl).draw(gfx);
    EXPECT_TRUE(gfx.lines.empty());
}

// The goal's colour is the carriers' majority; in a Versus match a yellow carrier counts for its
// player's colour (player 1: red).
TEST_F(CarryTest, InAVersusMatchAYellowCarrierCountsForItsPlayersColour) {
    ItemCreature* red = items->birth(ItemMgr::kGoal);
    red->colour = 1;
    const BudlRules saved = Budl::rules;
    struct Restore {
        BudlRules rules;
        ~Restore() { Budl::rules = rules; }
    } restore{saved};
    Budl* blue = carrier(Budl::kBlue, 0, pellet->position);
    Budl* yellows[2] = {carrier(Budl::kYellow, 0, pellet->position), carrier(Budl::kYellow, 0, pellet->position)};
    blue->startStickPart(pellet, nullptr, 0);
    for (int i = 0; i < 2; ++i) {
        yellows[i]->player = 1;
        yellows[i]->startStickPart(pellet, nullptr, 1 + i);  // each carrier in a slot of its own
    }
    StdoutCapture quiet;
    EXPECT_FALSE(carrying(*blue).chooseGoal(*pellet)) << "no yellow Onion";
    Budl::rules.versusMatch = [] { return 1; };
    EXPECT_TRUE(carrying(*blue).chooseGoal(*pellet));
    EXPECT_EQ(pellet->goal, red);
    EXPECT_EQ(pellet->carryingColour(), 1);
}

// The carrying colour: the goal Onion's, else the colour most Budlet carriers have, blue keeping
// a tie with red and yellow needing strictly more than both; -1 with neither.
TEST_F(CarryTest, TheCarryingColourIsTheGoalsElseTheCarriersMajority) {
    constexpr int kB = Budl::kBlue, kR = Budl::kRed, kY = Budl::kYellow;
    const struct {
        std::vector<int> carriers;
        int goalColour;  // -1: no goal
        int colour;
    } cases[] = {
        {{}, -1, -1},       {{kR}, -1, kR},         {{kB, kR}, -1, kB}, {{kR, kR, kB}, -1, kR}, {{kY, kR}, -1, kR},
        {{kY, kB}, -1, kB}, {{kY, kY, kR}, -1, kY}, {{kR, kR}, kY, kY}, {{}, kB, kB},
    };
    ItemCreature* onion = items->birth(ItemMgr::kGoal);
    ASSERT_NE(onion, nullptr);
    std::vector<Budl*> budlets;
    for (int i = 0; i < 3; ++i) {
        budlets.push_back(budls->birthBudl());
        ASSERT_NE(budlets.back(), nullptr);
        budlets.back()->position = pellet->position;
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.carriers.size() << " carriers, goal " << c.goalColour);
        for (std::size_t i = 0; i < c.carriers.size(); ++i) {
            budlets[i]->setColour(c.carriers[i]);
            budlets[i]->startStickPart(pellet, nullptr, int(i));  // each carrier in a slot of its own
        }
        if (c.goalColour >= 0) {
            onion->colour = c.goalColour;
            pellet->goal = onion;
        }
        EXPECT_EQ(pellet->carryingColour(), c.colour);
        pellet->goal = nullptr;
        for (Budl* b : budlets) b->endStick();
    }
}

TEST_F(CarryTest, ACarrierThatDiesGivesItsSlotBack) {
    Budl* budl = carrier(Budl::kBlue, 0, pellet->position + Vector3f{12.0f, 0.0f, 0.0f});
    for (int i = 0; i < 400 && carrying(*budl).subState != ActTransport::kMove; ++i) frame({budl});
    ASSERT_TRUE(pellet->isSlotTaken(0));
    budl->kill(false);
    EXPECT_FALSE(pellet->isSlotTaken(0));
    EXPECT_EQ(pellet->stickers, nullptr);
}

// A carrier sticks into its slot: the slot's bit is taken, the carrier holds the slot and sticks
// at the slot's point; a second carrier is refused the taken slot; slot -2 takes no bit; ending
// the stick gives the bit back, so another carrier can take it.
TEST_F(PelletTest, ACarrierTakesItsSlotWhileItSticksAndGivesItBack) {
    read({config("p004", 4)});
    Pellet* pellet = born("p004");
    ASSERT_NE(pellet, nullptr);
    pellet->slotAngle = 1.0f;
    BudlMgr budls(&navi1, 3);
    budlMgr = &budls;
    Budl* first = budls.birthBudl();
    Budl* second = budls.birthBudl();
    Budl* holder = budls.birthBudl();
    ASSERT_TRUE(first != nullptr && second != nullptr && holder != nullptr);
    for (Budl* b : {first, second, holder}) b->position = pellet->position + Vector3f{20.0f, 0.0f, 0.0f};
    constexpr float kOffset = 3.0f;
    const struct {
        const char* name;
        Budl* budl;
        int slot;
    } carriers[] = {{"slot 2", first, 2}, {"slot -2", holder, Creature::kUnmarkedCarrySlot}};
    for (const auto& c : carriers) {
        SCOPED_TRACE(c.name);
        c.budl->startStickPart(pellet, nullptr, c.slot, kOffset);
        EXPECT_EQ(c.budl->stickTarget, pellet);
        EXPECT_EQ(c.budl->carrySlot, c.slot);
        EXPECT_NE(c.budl->flags & Creature::kStuckToObject, 0u);
        const Vector3f at = pellet->getSlotPosition(c.slot, kOffset);
        EXPECT_FLOAT_EQ(c.budl->stickOffset.x, at.x);
        EXPECT_FLOAT_EQ(c.budl->stickOffset.y, at.y);
        EXPECT_FLOAT_EQ(c.budl->stickOffset.z, at.z);
    }
    EXPECT_EQ(pellet->slotMask[0], 1u << 2) << "only slot 2 has a bit";
    EXPECT_EQ(pellet->slotMask[1], 0u);
    second->startStickPart(pellet, nullptr, 2, kOffset);
    EXPECT_FALSE(second->isStuck()) << "slot 2 is taken";
    EXPECT_EQ(second->carrySlot, Creature::kNoCarrySlot);
    first->endStick();
    holder->endStick();
    EXPECT_EQ(first->carrySlot, Creature::kNoCarrySlot);
    EXPECT_EQ(pellet->slotMask[0], 0u);
    second->startStickPart(pellet, nullptr, 2, kOffset);
    EXPECT_EQ(second->carrySlot, 2);
    EXPECT_TRUE(pellet->isSlotTaken(2));
    second->endStick();
    budlMgr = nullptr;
}

// A carrier is kept at its slot's point at the pellet's carry height as the lifted pellet moves
// and turns, facing the pellet; pulled more than 100 units from it, it lets go and frees its slot.
TEST_F(PelletTest, ACarrierIsHeldAtItsSlotAtTheCarryHeightUntilPulledAway) {
    read({config("p004", 4)});
    Pellet* pellet = born("p004");
    ASSERT_NE(pellet, nullptr);
    BudlMgr budls(&navi1, 1);
    budlMgr = &budls;
    Budl* budl = budls.birthBudl();
    ASSERT_NE(budl, nullptr);
    budl->position = pellet->position + Vector3f{15.0f, 0.0f, 0.0f};
    constexpr float kOffset = 3.0f, kLift = 8.0f, kTurn = 0.7f;
    budl->startStickPart(pellet, nullptr, 1, kOffset);
    ASSERT_EQ(budl->carrySlot, 1);
    pellet->liftOffset = pellet->particleLift = -kLift;
    pellet->position = pellet->position + Vector3f{30.0f, 0.0f, -20.0f};
    pellet->faceDirection = pellet->rotation.y = kTurn;
    budl->keepOnStickPoint();
    Matrix4f world{};
    world.makeSRT(pellet->scale, Vector3f{0.0f, kTurn, 0.0f}, pellet->position);
    const Vector3f slot = pellet->getSlotPosition(1, kOffset);
    Vector3f held{slot.x, -kLift, slot.z};
    held.transformPoint(world);
    EXPECT_NEAR(budl->position.x, held.x, 1e-3f);
    EXPECT_NEAR(budl->position.y, held.y, 1e-3f);
    EXPECT_NEAR(budl->position.z, held.z, 1e-3f);
    const float facing = std::atan2(pellet->position.x - held.x, pellet->position.z - held.z);
    EXPECT_NEAR(budl->faceDirection, facing, 1e-5f);
    EXPECT_NEAR(budl->rotation.y, facing, 1e-5f);
    EXPECT_EQ(budl->velocity.length(), 0.0f);

    pellet->position = pellet->position + Vector3f{150.0f, 0.0f, 0.0f};
    ModulePrints prints;
    StdoutCapture out;
    budl->keepOnStickPoint();
    EXPECT_NE(out.take().find("** BUDL STICK OFF!!!"), std::string::npos);
    EXPECT_FALSE(budl->isStuck());
    EXPECT_EQ(budl->carrySlot, Creature::kNoCarrySlot);
    EXPECT_FALSE(pellet->isSlotTaken(1));
    budlMgr = nullptr;
}

// A carrier pulled more than 100 units from its slot lets go of it; its carrying notices and
// puts down, and leaves the slot alone once another carrier has taken it.
TEST_F(CarryTest, ACarrierPulledFromItsSlotLetsGoAndPutsDown) {
    Budl* budl = carrier(Budl::kBlue, 0, pellet->position + Vector3f{12.0f, 0.0f, 0.0f});
    for (int i = 0; i < 400 && carrying(*budl).subState != ActTransport::kMove; ++i) frame({budl});
    ASSERT_EQ(carrying(*budl).subState, ActTransport::kMove);
    ASSERT_EQ(budl->carrySlot, 0);
    budl->position = budl->position + Vector3f{150.0f, 0.0f, 0.0f};
    budl->keepOnStickPoint();
    EXPECT_FALSE(budl->isStuck());
    EXPECT_FALSE(pellet->isSlotTaken(0));
    Budl* next = budls->birthBudl();
    ASSERT_NE(next, nullptr);
    next->position = pellet->position;
    next->startStickPart(pellet, nullptr, 0);
    frame({budl});
    EXPECT_EQ(carrying(*budl).subState, ActTransport::kPut);
    EXPECT_TRUE(pellet->isSlotTaken(0)) << "the next carrier's slot";
    next->endStick();
}

// Drawn into its goal: the pellet waits 1.5 s, then flies to the goal's top point (the Onion's 74
// units up, the ship's own point without its suction parts) in about 0.45 s and is gone. The
// goal plays its suck sound; a ship part also starts the ship's suck and is registered with the
// player once; a pellet into the Onion is no part of the ship.
TEST_F(PelletTest, AGoalDrawsThePelletInAfterItsDelayAndTakesItOnce) {
    PelletConfigDesc part = config("uxx1", 1);
    part.kind = PelletConfig::kShipPart;
    read({config("p001", 1), part});
    ItemMgr items;
    itemMgr = &items;
    PlayerState player;
    player.initGame();
    player.addPartRecord(idOf("uxx1"), idOf("uxx1"), nullptr);
    playerState = &player;
    StageInfo stage;
    stage.courseId = 2;
    stageList().current = &stage;
    ItemCreature* onion = items.birth(ItemMgr::kGoal);
    ItemCreature* ship = items.birth(ObjectKind::Ufo);
    ASSERT_TRUE(onion != nullptr && ship != nullptr);
    onion->position = Vector3f{0.0f, 0.0f, 0.0f};
    ship->position = Vector3f{300.0f, 74.0f, 0.0f};
    SeContext onionSound, shipSound;
    onion->seContext = &onionSound;
    ship->seContext = &shipSound;
    RecordingWorldHooks hooks;

    struct Case {
        const char* id;
        ItemCreature* goal;
        Vector3f from;
        bool registered;
        std::vector<int> goalSounds;
        bool mission;
        bool twoCaptains = false;
    };
    // In a running mission a pellet taken in marks the first of the mission map's pellets of its id.
    MapDef& map = currentMapDef();
    map.pellets = {{0.0f, 0.0f, idOf("p001").value}, {5.0f, 0.0f, idOf("p001").value}};
    missionMapDef = &map;
    missionMapState = kMissionLoaded;
    currentMissionState.pellets.assign(map.pellets.size(), 0);
    const Case cases[] = {
        {"p001", onion, {0.0f, 0.0f, 0.0f}, false, {203}, false},
        {"uxx1", ship, {300.0f, 0.0f, 0.0f}, true, {203, 218}, false},
        {"p001", onion, {0.0f, 0.0f, 0.0f}, false, {203}, true},
        // In two-captain play the part is the ship owner's points and mends the owner's rocket.
        {"uxx1", ship, {300.0f, 0.0f, 0.0f}, false, {203, 218}, false, true},
    };
    ship->player = 1;
    {
        StderrCapture quiet;
        vs::resetMatch();
        vs::damageRockets(0.0f, 50.0f);
    }
    bool delivered = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        hooks.calls.clear();
        setMissionActive(c.mission);
        coop::setTwoPlayers(c.twoCaptains);
        coop::setSecondCaptainPending(c.twoCaptains);
        coop::commitMode();
        Pellet* pellet = born(c.id);
        ASSERT_NE(pellet, nullptr);
        pellet->position = c.from;
        pellet->goal = c.goal;
        pellet->startState(PelletStateId::kGoal);
        frames(*pellet, 90);
        EXPECT_EQ(pellet->position.distance(c.from), 0.0f);  // still waiting
        int flight = 0;
        while (pellet->isAlive() && flight < 120) {
            pellet->stateMachine->exec(*pellet);
            ++flight;
        }
        EXPECT_FALSE(pellet->isAlive());
        EXPECT_TRUE(pellet->inState(PelletStateId::kDead));
        EXPECT_NEAR(float(flight) / 60.0f, 0.45f, 0.05f);
        std::vector<int> sounds;
        for (const auto& call : hooks.calls) {
            if (call.what == "playSound" && call.subject == c.goal->seContext) sounds.push_back(call.value);
        }
        EXPECT_EQ(sounds, c.goalSounds);
        EXPECT_TRUE(player.hasUfoPart(idOf("uxx1")) || !c.registered);
        delivered = delivered || c.mission;
        EXPECT_EQ(missionPelletDelivered(0), delivered);
        EXPECT_FALSE(missionPelletDelivered(1));
        EXPECT_EQ(vs::rocketHp(1), c.twoCaptains ? 60.0f : 50.0f);
    }
    coop::setTwoPlayers(false);
    coop::setSecondCaptainPending(false);
    coop::clearCommitted();
    EXPECT_EQ(player.partsCollected, 1);
    // Once the mission is decided, a pellet taken in marks nothing.
    setMissionActive(true);
    missionOutcome().result = 0;
    Pellet* late = born("p001");
    ASSERT_NE(late, nullptr);
    late->goal = onion;
    late->startState(PelletStateId::kGoal);
    for (int frame = 0; late->isAlive() && frame < 300; ++frame) late->stateMachine->exec(*late);
    EXPECT_FALSE(late->isAlive());
    EXPECT_FALSE(missionPelletDelivered(1));
    missionOutcome() = MissionOutcome{};
    missionMapDef = nullptr;
    missionMapState = kMissionToLoad;
    setMissionActive(false);
    map.pellets.clear();
    currentMissionState = MissionState{};
    stageList().current = nullptr;
    playerState = nullptr;
    itemMgr = nullptr;
}

// A ship part going into the ship leaves the tutorial context its window and its movie read: the
// story's first part none (its window is the first part's, 26); a later part its place in the
// ship-part table, with the movie type 2 when it brings the ship's next power level. The part
// with its own movie gets it.
TEST_F(PelletTest, AShipPartGoingInLeavesItsIndexAndMovieTypeForItsWindowAndMovie) {
    std::vector<PelletConfigDesc> configs;
    for (const char* id : {"ust2", "uf01", "un05"}) {
        configs.push_back(config(id, 1));
        configs.back().kind = PelletConfig::kShipPart;
    }
    read(configs);
    ItemMgr items;
    itemMgr = &items;
    ItemCreature* ship = items.birth(ObjectKind::Ufo);
    ASSERT_NE(ship, nullptr);
    PlayerState player;
    player.initGame();
    playerState = &player;
    const zen::MovieHooks movies = ambrel::flow::movieGameHooks();
    ASSERT_NE(movies.lastShipPart, nullptr);
    struct Case {
        const char* id;
        int collected;  // before the part
        std::uint8_t shipLevel;
        int index;  // -1: the story's first part
        int kind;
        int window;
    };
    const Case cases[] = {
        {"ust2", 0, 0, -1, 0, 26},        // the first part: its own scene, no context
        {"uf01", 3, 1, 5, 0, 5 + 92},     // the part with its own movie
        {"un05", 5, 1, 20, 2, 20 + 122},  // the sixth part: the ship's second level
    };
    constexpr int kCurrentContext = 17;  // message 0's value for the window of the current context
    StdoutCapture quiet;
    gameflow().tutorialKind = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        gameflow().tutorialMessage = 7;  // what an earlier part left
        player.partsCollected = c.collected;
        player.shipLevel = c.shipLevel;
        Pellet* pellet = born(c.id);
        ASSERT_NE(pellet, nullptr);
        pellet->goal = ship;
        pellet->startState(PelletStateId::kGoal);
        EXPECT_EQ(gameflow().tutorialMessage, c.index);
        EXPECT_EQ(gameflow().tutorialKind, c.kind);
        EXPECT_EQ(movies.lastShipPart(), c.index);
        bool loud = true;
        EXPECT_EQ(GameMovieInterface::tutorialNumber(kCurrentContext, gameflow().tutorialMessage,
                                                     gameflow().tutorialKind, loud),
                  c.window);
        EXPECT_FALSE(loud);
        pellet->kill(false);
    }
    gameflow().tutorialMessage = -1;
    gameflow().tutorialKind = 0;
    playerState = nullptr;
    itemMgr = nullptr;
}

// The first pellet drawn into an Onion raises its first-event flag on the first course only.
TEST_F(PelletTest, TheFirstPelletIntoAnOnionIsAnEventOfTheFirstCourseOnly) {
    read({config("p001", 1)});
    ItemMgr items;
    itemMgr = &items;
    PlayerState player;
    player.initGame();
    playerState = &player;
    StageInfo stage;
    stageList().current = &stage;
    ItemCreature* onion = items.birth(ItemMgr::kGoal);
    ASSERT_NE(onion, nullptr);
    for (const int course : {2, 0}) {
        SCOPED_TRACE(course);
        stage.courseId = static_cast<std::uint16_t>(course);
        Pellet* pellet = born("p001");
        ASSERT_NE(pellet, nullptr);
        pellet->goal = onion;
        pellet->startState(PelletStateId::kGoal);
        EXPECT_EQ(player.demoFlags.isFlag(10), course == 0);
        pellet->kill(false);
    }
    stageList().current = nullptr;
    playerState = nullptr;
    itemMgr = nullptr;
}

// The pellet's own sounds go through its sound context: a ship part announces itself with its key
// sound when it starts, and the carriers' try sound stops when they lift it.
TEST_F(PelletTest, APelletPlaysItsSoundsOnItsOwnContext) {
    PelletConfigDesc part = config("ust1", 1);
    part.kind = PelletConfig::kShipPart;
    read({part, config("p001", 1)});
    RecordingWorldHooks hooks;
    Pellet* shipPart = born("ust1");
    Pellet* plain = born("p001");
    ASSERT_TRUE(shipPart != nullptr && plain != nullptr);
    ASSERT_EQ(hooks.count("playSound"), 1);
    EXPECT_EQ(hooks.calls[0].subject, &shipPart->sound);
    EXPECT_EQ(hooks.calls[0].value, 190 + 6);
    EXPECT_EQ(shipPart->seContext, &shipPart->sound);
    shipPart->trySoundOn = 1;
    shipPart->startPick();
    EXPECT_EQ(shipPart->trySoundOn, 0);
}

// An enemy's corpse becomes a pellet only through its view: its id asked of newPellet (from a map
// or an enemy's parameters) is refused, and the game goes on.
TEST_F(PelletTest, ACorpseIdIsRefusedByTheModelBirth) {
    read({config("tkfr", 4), config("p001", 1)});
    EXPECT_EQ(pellets->newPellet(idOf("tkfr")), nullptr);
    EXPECT_NE(pellets->newViewPellet(idOf("tkfr")), nullptr);
    EXPECT_NE(pellets->newPellet(idOf("p001")), nullptr);
}

// A pellet's birth is told line by line, a kind without its animation entry first of all; an id
// without a configuration makes nothing and says nothing.
TEST_F(PelletTest, APelletBirthIsToldInTheLog) {
    read({config("p001", 1)});
    LogStream log;
    LogStream* const savedLog = ambrel::gLogStream;
    const int savedPrint = gsys->debugPrint;
    ambrel::gLogStream = &log;
    gsys->debugPrint = 1;
    StdoutCapture out;
    EXPECT_NE(pellets->newPellet(idOf("p001")), nullptr);
    EXPECT_EQ(pellets->newPellet(idOf("p999")), nullptr);
    const std::string text = out.take();
    ambrel::gLogStream = savedLog;
    gsys->debugPrint = savedPrint;
    const std::string expected =
        "pel: no PelletShapeObject for p001\npel: pellet birth *******\n"
        "id32: id (70303031) is p001\npel: *** MATERIAL : -1\npel: init pellet done ***\n";
    EXPECT_NE(text.find(expected), std::string::npos) << text;
    EXPECT_EQ(text.find("p999"), std::string::npos) << text;
}

// A numbered pellet in play tells its colour by its model; other kinds, ship parts, and pellets
// delivered or gone do not.
TEST_F(PelletTest, ANumberedPelletTellsItsColourWhileInPlay) {
    PelletConfigDesc part = config("pb10", 1);
    part.kind = PelletConfig::kShipPart;
    part.id = part.name = "uf01";
    read({config("pb05", 1), config("py20", 1), config("pr10", 1), config("p001", 1), part});
    struct Case {
        const char* id;
        int state;  // -1: left as born
        bool inactive;
        int colour;  // -1: no answer
    };
    const Case cases[] = {
        {"pb05", -1, false, 0},  {"py20", -1, false, 2},
        {"pr10", -1, false, 1},  {"pr10", PelletStateId::kGoal, false, -1},
        {"pr10", -1, true, -1},  {"p001", -1, false, -1},
        {"uf01", -1, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Pellet* pellet = born(c.id);
        ASSERT_NE(pellet, nullptr);
        if (c.state >= 0) pellet->startState(c.state);
        if (c.inactive) pellet->active = 0;
        int colour = -1;
        EXPECT_EQ(pellet->getNumberColour(colour), c.colour >= 0);
        EXPECT_EQ(colour, c.colour) << "no answer leaves the colour alone";
    }
}

// A ship part tells the day's radar where it lies, once however often it starts; other pellets
// do not show.
TEST_F(PelletTest, AShipPartIsOnTheRadarOnce) {
    PelletConfigDesc part = config("ust1", 1);
    part.kind = PelletConfig::kShipPart;
    read({part, config("p001", 1)});
    RadarInfo radar;
    RadarInfo::current = &radar;
    Pellet* shipPart = born("ust1");
    Pellet* plain = born("p001");
    ASSERT_TRUE(shipPart != nullptr && plain != nullptr);
    shipPart->startAI(0);
    EXPECT_TRUE(radar.isAttached(shipPart));
    EXPECT_FALSE(radar.isAttached(plain));
    {
        ambrel::test::ModulePrints prints;
        ambrel::test::StdoutCapture out;
        shipPart->startAI(0);
        EXPECT_NE(out.take().find("radarInfo: try to attach twice !\n"), std::string::npos);
    }
    int shown = 0;
    for (CoreNode* n = radar.alive.child; n != nullptr; n = n->next) ++shown;
    EXPECT_EQ(shown, 1);
    RadarInfo::current = nullptr;
}

// A tumbling kind is a rigid body: its particle pairs come from the day's pool and go back with it;
// lying upside down it is carried by its top and is not raised; it turns its body toward the
// leader, and landing on its side it throws its carriers off. A plain pellet is raised instead.
TEST_F(PelletTest, ATumblingPelletIsABodyOfTheDaysParticles) {
    PelletConfigDesc rolling = config("dyn1", 4);
    rolling.dynamic = 1;
    rolling.particlePairs = 3;
    read({rolling, config("p001", 4)});
    auto pool = std::make_unique<DynParticlePool>();
    GameCoreSection::particlePool = pool.get();
    Pellet* body = born("dyn1");
    Pellet* plain = born("p001");
    ASSERT_TRUE(body != nullptr && plain != nullptr);
    EXPECT_EQ(body->rigidDisabled, 0);
    EXPECT_EQ(plain->rigidDisabled, 1);

    // On screen (no camera: always) the body turns rigid and builds itself once.
    RecordingGraphics gfx;
    body->refresh(gfx);
    body->refresh(gfx);
    EXPECT_EQ(body->rigidOn, 1);
    EXPECT_EQ(pool->freeCount(), DynParticlePool::kParticleCount - 6);
    EXPECT_FLOAT_EQ(body->totalMass, 3 * Pellet::kBottomMass);
    std::vector<const DynParticle*> built;
    for (const DynParticle* p = body->particles; p != nullptr; p = p->nextParticle) built.push_back(p);
    ASSERT_EQ(built.size(), 6u);
    const float r = Pellet::kFallbackRadius;
    EXPECT_NEAR(built[0]->bodyPosition.z, r, 1e-4f);  // pair 0 in front, bottom then top
    EXPECT_EQ(built[0]->mass, Pellet::kBottomMass);
    EXPECT_NEAR(built[1]->bodyPosition.y, 30.0f, 1e-4f);
    EXPECT_EQ(built[1]->mass, 0.0f);
    EXPECT_NEAR(built[2]->bodyPosition.x, r * std::sin(2.0f * 3.14159265f / 3.0f), 1e-4f);

    // Upside down (half a turn about x).
    body->orientation = Quat{1.0f, 0.0f, 0.0f, 0.0f};
    EXPECT_NEAR(body->getSlotPosition(0, 0.0f).y, 30.0f, 1e-4f);
    Carrier budl(ObjectKind::Budl), other(ObjectKind::Budl);
    budl.startStick(body, nullptr);
    other.startStick(plain, nullptr);
    const float bodyY = body->position.y, plainY = plain->position.y;
    body->startPick();
    plain->startPick();
    EXPECT_EQ(body->particleLift, -8.0f);
    EXPECT_EQ(budl.stickOffset.y, 8.0f);
    EXPECT_EQ(body->position.y, bodyY);
    EXPECT_EQ(other.stickOffset.y, -8.0f);
    EXPECT_EQ(plain->position.y, plainY + 8.0f);
    body->finishPick();
    EXPECT_EQ(body->particleLift, 0.0f);

    // The leader pulls from the side: the body turns, its facing stays.
    body->orientation = Quat{0.0f, 0.0f, 0.0f, 1.0f};
    body->tugOwner = &budl;
    budl.position = body->position + Vector3f{0.0f, 0.0f, 50.0f};
    body->velocity = Vector3f{10.0f, 0.0f, 0.0f};
    body->turnToLeader(0.1f);
    EXPECT_NE(body->orientation.y, 0.0f);
    EXPECT_EQ(body->faceDirection, 0.0f);
    body->tugOwner = nullptr;

    // Landing on its side (a quarter turn about x).
    body->orientation = Quat{std::sqrt(0.5f), 0.0f, 0.0f, std::sqrt(0.5f)};
    body->wasOnGround = 0;
    body->flags |= Creature::kOnGround;
    body->update();
    EXPECT_EQ(budl.received, std::vector<int>{Interaction::Flick});
    EXPECT_TRUE(other.received.empty());

    // Its simple effect starts at it.
    struct Recorded final : KEffect {
        void emit(const Vector3f& at) override { where.push_back(at); }
        std::vector<Vector3f> where;
    } simple;
    GameEffectTable table;
    table.entries[17] = &simple;
    GameCoreSection::effectTable = &table;
    body->playSimpleEffect();
    GameCoreSection::effectTable = nullptr;
    ASSERT_EQ(simple.where.size(), 1u);
    EXPECT_EQ(simple.where[0].x, body->position.x);

    budl.endStick();
    other.endStick();
    body->kill(false);
    EXPECT_EQ(pool->freeCount(), DynParticlePool::kParticleCount);
    EXPECT_EQ(body->particles, nullptr);
    GameCoreSection::particlePool = nullptr;
}

// A mouth takes a pellet once: it hangs on the swallower until the mouth lets go, and a kill in the
// mouth ends the pellet.
TEST_F(PelletTest, AMouthHoldsThePelletUntilItLetsGo) {
    read({config("p001", 4)});
    Pellet* pellet = born("p001");
    ASSERT_NE(pellet, nullptr);
    Carrier enemy(ObjectKind::Teki);
    InteractSwallow swallow(&enemy, 0, nullptr);
    ASSERT_TRUE(pellet->acceptInteraction(swallow));
    EXPECT_EQ(pellet->stickTarget, &enemy);
    EXPECT_NE(pellet->flags & Creature::kHeldInMouth, 0u);
    pellet->startState(PelletStateId::kSwallowed);
    EXPECT_FALSE(pellet->acceptInteraction(swallow));
    frames(*pellet, 2);
    EXPECT_EQ(pellet->getStateId(), PelletStateId::kSwallowed);
    pellet->flags &= ~Creature::kHeldInMouth;  // the mouth opens
    frames(*pellet, 1);
    EXPECT_EQ(pellet->getStateId(), PelletStateId::kNormal);
    EXPECT_EQ(pellet->stickTarget, nullptr);

    ASSERT_TRUE(pellet->acceptInteraction(swallow));
    InteractKill kill(&enemy, 0);
    EXPECT_TRUE(pellet->acceptInteraction(kill));
    EXPECT_EQ(pellet->active, 0);
}

// The number pellets glow from their start over the day's effects: the glow follows the pellet for
// 90 frames and then stays; other pellets have none.
class PelletGlowTest : public ItemEffectsTest {};

TEST_F(PelletGlowTest, ANumberPelletsGlowFollowsItForNinetyFrames) {
    PelletMgr pellets;
    pelletMgr = &pellets;
    Bytes bytes = pelletConfigFile({config("pb01", 1), config("p001", 1)});
    RamStream stream(bytes.data(), int(bytes.size()));
    pellets.readConfigs(stream);
    Vector3f at{10.0f, 0.0f, 20.0f};
    Pellet* plain = pellets.newPellet(FourCharId{"p001"});
    Pellet* number = pellets.newPellet(FourCharId{"pb01"});
    ASSERT_TRUE(plain != nullptr && number != nullptr);
    plain->init(at);
    plain->startAI(1);
    EXPECT_EQ(plain->glow, nullptr);
    EXPECT_EQ(plain->glowTimer, 0);
    const int before = running();
    number->init(at);
    number->startAI(1);
    ASSERT_NE(number->glow, nullptr);
    EXPECT_EQ(running(), before + 1);
    EXPECT_EQ(number->glow->followed, &number->glowPosition);
    EXPECT_FLOAT_EQ(number->glowPosition.y, 3.3f);
    zen::particleGenerator* glow = number->glow;
    for (int frame = 0; frame < 90; ++frame) number->update();
    EXPECT_EQ(number->glowTimer, 0);
    EXPECT_EQ(number->glow, nullptr);
    EXPECT_EQ(glow->followed, nullptr);
    pelletMgr = nullptr;
}

// The glow only draws: its particles come from the draw-only stream and leave the simulation's.
TEST_F(PelletGlowTest, ANumberPelletsGlowDrawsNothingFromTheSimulationStream) {
    PelletMgr pellets;
    pelletMgr = &pellets;
    Bytes bytes = pelletConfigFile({config("pb20", 1)});
    RamStream stream(bytes.data(), int(bytes.size()));
    pellets.readConfigs(stream);
    Pellet* number = pellets.newPellet(FourCharId{"pb20"});
    ASSERT_NE(number, nullptr);
    ambrel::det::setRunModes(true, false);
    {
        StdoutCapture quiet;
        ambrel::det::reseedDay(1, 0);
    }
    Vector3f at{10.0f, 0.0f, 20.0f};
    number->init(at);
    const std::uint32_t simulation = ambrel::det::simulationStreamState();
    const std::uint32_t draws = ambrel::det::drawStreamState();
    number->startAI(1);
    const bool glows = number->glow != nullptr;
    for (int frame = 0; frame < 30; ++frame) effects_->update();
    const std::uint32_t after = ambrel::det::simulationStreamState();
    const std::uint32_t drawsAfter = ambrel::det::drawStreamState();
    ambrel::det::setRunModes(false, false);
    EXPECT_TRUE(glows);
    EXPECT_EQ(effects_->ptclMgr.activeGenerators(), 0);
    EXPECT_EQ(after, simulation);
    EXPECT_NE(drawsAfter, draws);
    pelletMgr = nullptr;
}
}  // namespace
}  // namespace ambrel::test
