// What the day asks of the captains', Budlets' and items' managers before their own code: ship parts
// registered once, the daily Budlet record, the Onion a player uses, an Onion made usable, and a
// Budlet sent into the Onion its captain designates; what each manager adds to the state hash.
#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "game/enemies/b_teki.h"
#include "game/enemies/teki_mgr.h"
#include "game/port/coop_state.h"
#include "game/port/state_hash.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/budlet/pellet_anim_info.h"
#include "game/world/budlet/pellet_mgr.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/game_core_section.h"
#include "game/world/core/game_stat.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/game_interface.h"
#include "game/world/flow/stage_info.h"
#include "game/world/items/item_demo_handler.h"
#include "game/world/items/item_mgr.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/path_finder.h"
#include "src/sysBrisel/world/route_mgr.h"
#include "tests/support/output_capture.h"
#include "tests/support/panic_catcher.h"
#include "tests/support/test_system.h"

namespace {

namespace t = ambrel::test;

class LeastManagersTest : public testing::Test {
protected:
    void SetUp() override {
        system_.emplace();
        // Only this test's records: nothing an earlier test in the process left published is read.
        gameflow().moviePlayer = nullptr;
        gameflow().gameInterface = nullptr;
        naviMgr = nullptr;
        itemMgr = nullptr;
        budlMgr = nullptr;
        tekiMgr = nullptr;
        GameCoreSection::routeMgr = nullptr;
        player_.initGame();
        player_.tutorialMode = 0;
        stage_.courseId = 1;
        stageList().current = &stage_;
        GameStat::clearDay();
    }
    void TearDown() override {
        stageList().current = nullptr;
        gameflow().day = 0;
        GameStat::clearDay();
        GameCoreSection::routeMgr = nullptr;
        ambrel::coop::clearCommitted();
        ambrel::coop::setTwoPlayers(false);
        ambrel::coop::setSecondCaptainPending(false);
        system_.reset();
    }

    std::optional<t::ScopedTestSystem> system_;
    PlayerState player_;
    StageInfo stage_;
};

// Each part counts once; the optional parts do not count toward the ending; noPlace keeps the part
// off the ship (state 2); an id outside the ship's parts changes nothing.
TEST_F(LeastManagersTest, ShipPartsAreRegisteredOnceWithTheirPlaceState) {
    struct Case {
        FourCharId id;
        bool noPlace;
        std::uint8_t state;  // of the part's record afterwards
        int collected, required;
    };
    const Case cases[] = {
        {FourCharId{"ust5"}, true, 2, 1, 1},  {FourCharId{"ust5"}, false, 2, 1, 1},  // a duplicate is ignored
        {FourCharId{"un04"}, false, 1, 2, 1},                                        // optional
        {FourCharId{"uf01"}, false, 1, 3, 2}, {FourCharId{"zzzz"}, false, 0, 3, 2},  // not a ship part
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id.at(0) << c.id.at(1) << c.id.at(2) << c.id.at(3));
        player_.registerUfoPart(c.id, c.noPlace);
        const int index = PelletMgr::getUfoPartIndex(c.id);
        if (index >= 0) {
            EXPECT_EQ(player_.parts[index].state, c.state);
        }
        EXPECT_EQ(player_.hasUfoPart(c.id), c.state != 0);
        EXPECT_EQ(player_.partsCollected, c.collected);
        EXPECT_EQ(player_.requiredPartCount, c.required);
    }
}

// The stage start's part records fill the table in order; one more than the table holds is logged
// and stops the program; leaving the day empties the table and forgets the day's shape objects.
TEST_F(LeastManagersTest, ThePartTableFillsInOrderAndAFullTableStops) {
    PelletAnimInfo info;  // a kind without a model
    auto* object = &info;
    player_.parts[3].state = 2;  // restored from the card before the day
    for (int i = 0; i < PlayerState::kShipParts; ++i)
        player_.addPartRecord(FourCharId{"uf01"}, FourCharId{"m001"}, object);
    EXPECT_EQ(player_.registeredParts, PlayerState::kShipParts);
    EXPECT_EQ(player_.parts[29].index, 29);
    EXPECT_EQ(player_.parts[3].state, 2) << "a record keeps its state";
    gsys->debugPrint = 1;  // the module prints are read here
    t::StdoutCapture out;
    t::StderrCapture err;
    const std::string message =
        t::panicMessageOf([&] { player_.addPartRecord(FourCharId{"un14"}, FourCharId{"mdl9"}, nullptr); });
    EXPECT_NE(message.find("sorry"), std::string::npos) << message;
    EXPECT_NE((out.take() + err.take()).find("PlayerState: failed to register (30,un14,mdl9)\n"), std::string::npos);
    EXPECT_EQ(player_.registeredParts, PlayerState::kShipParts);
    player_.clearPartRecords();
    EXPECT_EQ(player_.registeredParts, 0);
    for (const PlayerState::UfoPart& part : player_.parts) EXPECT_EQ(part.shape, nullptr);
    EXPECT_EQ(player_.parts[3].state, 2);
}

// With the day's records in another order than the ship's table, a collected part's state is kept
// in its own record, which the card saves.
TEST_F(LeastManagersTest, ACollectedPartMarksItsOwnRecord) {
    player_.addPartRecord(FourCharId{"ust5"}, FourCharId{"m005"}, nullptr);
    player_.addPartRecord(FourCharId{"ust1"}, FourCharId{"m001"}, nullptr);
    player_.registerUfoPart(FourCharId{"ust1"}, false);
    EXPECT_EQ(player_.parts[1].state, 1);  // on the ship
    EXPECT_EQ(player_.parts[0].state, 0);
    EXPECT_TRUE(player_.hasUfoPart(FourCharId{"ust1"}));
    EXPECT_FALSE(player_.hasUfoPart(FourCharId{"ust5"}));
    EXPECT_EQ(player_.partSlot(FourCharId{"zzzz"}), -1);
}

// The day's per-colour totals are recorded once per new day, and not at all in the tutorial.
TEST_F(LeastManagersTest, TheDailyRecordTakesTheColourTotalsOncePerDay) {
    GameStat::free.values[0] = 3;
    GameStat::container.values[1] = 5;
    GameStat::formation.values[2] = 2;
    gameflow().day = 4;
    player_.update();
    EXPECT_EQ(player_.lastRecordedDay, 4);
    EXPECT_EQ(player_.dayRecords[4].values[0], 3);
    EXPECT_EQ(player_.dayRecords[4].values[1], 5);
    EXPECT_EQ(player_.dayRecords[4].values[2], 2);

    GameStat::free.values[0] = 9;  // the same day again: the record stays
    player_.update();
    EXPECT_EQ(player_.dayRecords[4].values[0], 3);

    stage_.courseId = 0;  // the first course with the tutorial flag: the tutorial
    player_.tutorialMode = 1;
    gameflow().day = 5;
    player_.update();
    EXPECT_EQ(player_.lastRecordedDay, 4);
    EXPECT_EQ(player_.dayRecords[5].values[0], -1);
}

// Each whole hour of the day's table takes the colour totals the first frame the clock shows it and
// keeps them; the hours the day has not reached read negative, and an hour outside the table is
// none. A new day's table starts empty again.
TEST_F(LeastManagersTest, TheHourTableTakesTheColourTotalsOncePerHour) {
    player_.firstRecordHour = 7;
    player_.hourRecordCount = 13;  // 7 to 19
    GameStat::formation.values[0] = 4;
    GameStat::container.values[1] = 10;
    gameflow().hour = 7;
    player_.update();
    GameStat::formation.values[0] = 6;  // later in the same hour: the record stays
    player_.update();
    gameflow().hour = 9;
    player_.update();
    struct Case {
        int colour, hour;
        bool inTable;
        std::int32_t count;
    };
    for (const Case& c :
         {Case{0, 7, true, 4}, Case{1, 7, true, 10}, Case{2, 7, true, 0}, Case{0, 8, true, -1}, Case{0, 9, true, 6},
          Case{0, 19, true, -1}, Case{0, 6, false, 0}, Case{0, 20, false, 0}, Case{3, 9, false, 0}}) {
        std::int32_t count = 0;
        EXPECT_EQ(player_.hourCount(c.colour, c.hour, count), c.inTable) << c.colour << " " << c.hour;
        if (c.inTable) {
            EXPECT_EQ(count, c.count) << c.colour << " " << c.hour;
        }
    }
    player_.clearHours();
    std::int32_t count = 0;
    ASSERT_TRUE(player_.hourCount(0, 7, count));
    EXPECT_EQ(count, -1);
    gameflow().hour = 0;
}

// Outside two-captain play any Onion of the colour serves; in it, the player's own or a shared one.
// Ships likewise: a ship part carried for player 1 goes to player 1's ship.
TEST_F(LeastManagersTest, APlayerUsesItsOwnOrASharedOnionInTwoCaptainPlay) {
    ItemMgr items;
    ItemCreature* red = items.birth(ItemMgr::kGoal);
    red->colour = 1;
    red->player = 1;
    ItemCreature* blue = items.birth(ItemMgr::kGoal);
    blue->colour = 0;
    ItemCreature* ship0 = items.birth(ObjectKind::Ufo);
    ItemCreature* ship1 = items.birth(ObjectKind::Ufo);
    ASSERT_TRUE(ship0 != nullptr && ship1 != nullptr);
    ship0->player = 0;
    ship1->player = 1;
    EXPECT_EQ(items.findUfoItemForPlayer(1), ship0) << "one player: the ship";
    EXPECT_EQ(items.findGoalItemForPlayer(1, 0), red);
    ambrel::coop::setTwoPlayers(true);
    ambrel::coop::setSecondCaptainPending(true);
    ASSERT_TRUE(ambrel::coop::commitMode());
    EXPECT_EQ(items.findGoalItemForPlayer(1, 0), nullptr);
    EXPECT_EQ(items.findGoalItemForPlayer(1, 1), red);
    EXPECT_EQ(items.findGoalItemForPlayer(0, 1), blue);
    EXPECT_EQ(items.findGoalItemForPlayer(2, 1), nullptr);
    EXPECT_EQ(items.findUfoItemForPlayer(1), ship1);
    EXPECT_EQ(items.findUfoItemForPlayer(0), ship0);
    EXPECT_EQ(items.findUfoItemForPlayer(-1), ship0) << "a Budl of no player: the first ship";
    EXPECT_EQ(items.findGoalItemForPlayer(1, -1), red) << "no player: the first Onion of the colour";
}

// An Onion made usable opens its way point of the default route group and restarts its AI; its
// beam switches on and off.
TEST_F(LeastManagersTest, AnActivatedOnionOpensItsWayPoint) {
    ItemMgr items;
    ItemCreature* onion = items.birth(ItemMgr::kGoal);
    onion->aiState = 4;
    GoalItem::restart(*onion);  // no routes, no way point: only the AI
    EXPECT_EQ(onion->aiState, 0);

    WayPoint points[3];
    for (WayPoint& p : points) p.enabled = 0;
    RouteMgr routes(2, 8);
    ASSERT_TRUE(routes.addGroup(RouteMgr::kDefaultGroup, points, 3));
    GameCoreSection::routeMgr = &routes;
    onion->wayPoint = 2;
    GoalItem::restart(*onion);
    EXPECT_EQ(points[2].enabled, 1);
    EXPECT_EQ(points[0].enabled + points[1].enabled, 0);
    onion->wayPoint = 3;  // past the group: nothing
    GoalItem::restart(*onion);

    GoalItem::setSpotActive(*onion, true);
    EXPECT_EQ(onion->spotActive, 1);
    GoalItem::setSpotActive(*onion, false);
    EXPECT_EQ(onion->spotActive, 0);
}

// A Budlet in formation that is sent in leaves the plate and links to its captain's target Onion.
TEST_F(LeastManagersTest, ABudletEntersTheOnionItsCaptainDesignates) {
    NaviMgr navis(1);
    Navi* captain = navis.birthNavi();
    ASSERT_NE(captain, nullptr);
    ItemMgr items;
    ItemCreature* onion = items.birth(ItemMgr::kGoal);
    captain->enteringTarget = onion;
    BudlMgr budls(captain, 4);
    auto* budl = budls.birthBudl();
    ASSERT_NE(budl, nullptr);
    budl->resetForBirth(captain);
    budl->startFormation(captain);
    ASSERT_GE(budl->formationSlot(), 0);
    budl->startEnter(captain);
    EXPECT_EQ(budl->mode, BudlMode::kIntoOnion);
    EXPECT_EQ(budl->topAction, Budl::kEnterAction);
    EXPECT_EQ(budl->link, onion);
    EXPECT_EQ(budl->formationSlot(), -1);
}

// The captains', Budlets' and enemies' walks follow their fields, and all three are 0 without a
// captain manager.
TEST_F(LeastManagersTest, EachManagersHashFollowsItsCreaturesFields) {
    NaviMgr navis(1);
    naviMgr = &navis;
    Navi* captain = navis.birthNavi();
    BudlMgr budls(captain, 2);
    budlMgr = &budls;
    Budl* budl = budls.birthBudl();
    TekiMgr enemies(2);
    tekiMgr = &enemies;
    BTeki* teki = enemies.newTeki(3);
    ASSERT_TRUE(captain != nullptr && budl != nullptr && teki != nullptr);

    using ambrel::det::hashBudlet;
    using ambrel::det::hashCaptains;
    using ambrel::det::hashEnemies;
    ambrel::det::registerHashComponent(ambrel::det::HashComponent::Captains, NaviMgr::stateHash);
    ambrel::det::registerHashComponent(ambrel::det::HashComponent::Budlet, BudlMgr::stateHash);
    ambrel::det::registerHashComponent(ambrel::det::HashComponent::Enemies, TekiMgr::stateHash);
    struct Case {
        const char* field;
        void (*change)(Navi&, Budl&, BTeki&);
        std::uint64_t (*component)();
    };
    const Case cases[] = {
        {"captain player", [](Navi& n, Budl&, BTeki&) { n.playerIndex = 1; }, hashCaptains},
        {"captain state", [](Navi& n, Budl&, BTeki&) { n.transit(Navi::kGameOverState); }, hashCaptains},
        {"captain health", [](Navi& n, Budl&, BTeki&) { n.health = 3.0f; }, hashCaptains},
        {"Budlet state", [](Navi&, Budl& b, BTeki&) { b.stateId = BudlStateId::kDying; }, hashBudlet},
        {"Budlet stage", [](Navi&, Budl& b, BTeki&) { b.flowerStage = 2; }, hashBudlet},
        {"enemy kind", [](Navi&, Budl&, BTeki& t) { t.tekiType = 4; }, hashEnemies},
        {"enemy state", [](Navi&, Budl&, BTeki& t) { t.tekiState = 2; }, hashEnemies},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const std::uint64_t before = c.component();
        c.change(*captain, *budl, *teki);
        EXPECT_NE(c.component(), before);
    }
    naviMgr = nullptr;
    EXPECT_EQ(hashCaptains(), 0u);
    EXPECT_EQ(hashBudlet(), 0u);
    EXPECT_EQ(hashEnemies(), 0u);
    budlMgr = nullptr;
    tekiMgr = nullptr;
    for (auto component : {ambrel::det::HashComponent::Captains, ambrel::det::HashComponent::Budlet,
                           ambrel::det::HashComponent::Enemies}) {
        ambrel::det::registerHashComponent(component, nullptr);
    }
}

// The active captain is the first living one, else the first; none without captains.
TEST_F(LeastManagersTest, TheActiveCaptainIsTheFirstLivingOne) {
    NaviMgr empty(1);
    EXPECT_EQ(empty.getActiveNavi(), nullptr);
    NaviMgr navis(2);
    Navi* first = navis.birthNavi();
    Navi* second = navis.birthNavi();
    ASSERT_TRUE(first != nullptr && second != nullptr);
    struct Case {
        float firstHealth, secondHealth;
        Navi* active;
    };
    for (const Case& c : {Case{5.0f, 5.0f, first}, Case{0.0f, 5.0f, second}, Case{0.0f, 0.0f, first}}) {
        first->health = c.firstHealth;
        second->health = c.secondHealth;
        EXPECT_EQ(navis.getActiveNavi(), c.active) << c.firstHealth << " " << c.secondHealth;
    }
}

// A timed demo flag waits out its time in frame steps (held in challenge mode), is dropped when it
// was set meanwhile, and the bomb's flag 20 reaches the game as message 20.
TEST_F(LeastManagersTest, ADelayedDemoFlagIsSetWhenItsTimeRunsOut) {
    struct Messages final : GameInterface {
        int message(int code, int value) override {
            got.push_back({code, value});
            return 1;
        }
        std::vector<std::pair<int, int>> got;
    } messages;
    gameflow().gameInterface = &messages;
    gsys->frameDt = 0.5f;

    player_.setDelayedDemoFlag(5, 1.0f, nullptr);
    player_.challengeMode = 1;
    player_.update();
    EXPECT_FLOAT_EQ(player_.delayedDemoTime, 1.0f);  // held
    player_.challengeMode = 0;
    player_.update();
    EXPECT_FALSE(player_.demoFlags.isFlag(5));
    player_.update();
    EXPECT_TRUE(player_.demoFlags.isFlag(5));
    EXPECT_EQ(player_.delayedDemoFlag, -1);

    player_.setDelayedDemoFlag(6, 3.0f, nullptr);
    player_.demoFlags.setFlagOnly(6);
    player_.update();
    EXPECT_EQ(player_.delayedDemoFlag, -1);

    player_.setDelayedDemoFlag(20, 0.25f, nullptr);
    player_.update();
    EXPECT_TRUE(player_.demoFlags.isFlag(20));
    EXPECT_EQ(messages.got, (std::vector<std::pair<int, int>>{{0, 20}}));
    gameflow().gameInterface = nullptr;
    gsys->frameDt = 0.0f;
}

// A player's count: its living Budls (not the dying or dead ones, nor the other player's), its
// buried sprouts and what its Onions hold (in two-captain play only its own Onion of a colour).
TEST_F(LeastManagersTest, APlayersCountTakesItsLivingBudletsAndSprouts) {
    ItemMgr items;
    itemMgr = &items;
    items.birth(ItemMgr::kSprout)->player = 1;
    items.birth(ItemMgr::kSprout)->player = 0;
    ItemCreature* ownRed = items.birth(ItemMgr::kGoal);
    ItemCreature* otherRed = items.birth(ItemMgr::kGoal);
    ASSERT_TRUE(ownRed != nullptr && otherRed != nullptr);
    ownRed->colour = otherRed->colour = 1;
    ownRed->player = 1;
    otherRed->player = 0;
    ownRed->stored[0] = 4;
    ownRed->stored[2] = 1;
    otherRed->stored[1] = 7;
    ambrel::coop::setTwoPlayers(true);
    ambrel::coop::setSecondCaptainPending(true);
    ASSERT_TRUE(ambrel::coop::commitMode());
    BudlMgr budls(nullptr, 6);
    struct Case {
        int player;
        float health;
        std::int32_t state;
    };
    for (const Case& c : {Case{1, 10.0f, BudlStateId::kNormal}, Case{1, 10.0f, BudlStateId::kDying},
                          Case{1, 10.0f, BudlStateId::kDead}, Case{1, 0.0f, BudlStateId::kNormal},
                          Case{0, 10.0f, BudlStateId::kNormal}, Case{1, 2.0f, BudlStateId::kSwallowed}}) {
        Budl* budl = budls.birthBudl();
        budl->player = c.player;
        budl->health = c.health;
        budl->stateId = c.state;
    }
    EXPECT_EQ(budls.countForPlayer(1), 3 + 5);  // two Budlets, a sprout and its red Onion
    EXPECT_EQ(budls.countForPlayer(0), 2 + 7);
    EXPECT_EQ(budls.countForPlayer(-1), 0) << "a shared Budl counts for nobody";
    itemMgr = nullptr;
}

}  // namespace
