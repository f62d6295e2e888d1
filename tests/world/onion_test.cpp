// The Onion: letting its Budlets out (limited by the pool, flowers first, at its pace), taking one
// in, and the day start's notice of a found Onion without any Budlet.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>

#include "game/port/coop_state.h"
#include "game/port/random_streams.h"
#include "game/world/actions/act_enter.h"
#include "game/world/actions/action.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/game_core_section.h"
#include "game/world/core/game_stat.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/game_interface.h"
#include "game/world/flow/stage_info.h"
#include "game/world/items/budl_head_item.h"
#include "game/world/items/goal_ai.h"
#include "game/world/items/goal_item.h"
#include "game/world/items/item_mgr.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/system/system.h"
#include "tests/support/output_capture.h"
#include "tests/support/panic_catcher.h"
#include "tests/support/test_system.h"
#include "tests/world/budlet_world_test.h"

namespace {

namespace t = ambrel::test;
constexpr int kRed = 1;

class OnionTest : public t::BudletWorldTest {
protected:
    OnionTest() : BudletWorldTest(0, true) {}
    void configure() override {
        for (auto& colour : GameStat::containerStages) colour[0] = colour[1] = colour[2] = 0;
        gsys->debugPrint = 1;  // the Onion's lines are read
    }
    void SetUp() override {
        BudletWorldTest::SetUp();
        items_.emplace();
        itemMgr = &*items_;
        onion_ = items_->birth(ItemMgr::kGoal);
        onion_->colour = kRed;
    }
    void releaseOthers() override {
        itemMgr = nullptr;
        items_.reset();
        for (auto& colour : GameStat::containerStages) colour[0] = colour[1] = colour[2] = 0;
    }
    void pool(int size) { usePool(size); }
    void store(int leaves, int flowers) {
        onion_->stored[0] = GameStat::containerStages[kRed][0] = leaves;
        onion_->stored[2] = GameStat::containerStages[kRed][2] = flowers;
        GameStat::container.values[kRed] = leaves + flowers;
        GameStat::update();
    }
    // Frames until the emission ends (bounded); each emitted Budlet's flower stage in order.
    std::string emitAll() {
        std::string stages;
        int live = budls_->getSize();
        for (int frame = 0; frame < 1000 && onion_->emitting != 0; ++frame) {
            itemMgr->update();
            if (budls_->getSize() > live) {
                for (int i = budls_->getFirst(); !budls_->isDone(i); i = budls_->getNext(i)) {
                    auto* budl = static_cast<Budl*>(budls_->getObject(i));
                    if (budl->mode == BudlMode::kAfterOnion && budl->actionSuspended == 0) {
                        stages += char('0' + budl->flowerStage);
                        budl->actionSuspended = 1;  // counted
                    }
                }
                live = budls_->getSize();
            }
        }
        return stages;
    }

    std::optional<ItemMgr> items_;
    ItemCreature* onion_ = nullptr;
};

// Five asked with room for three: three come out, the two others are skipped with their line, and
// the emission ends.
TEST_F(OnionTest, AFullPoolShrinksTheRequest) {
    pool(3);
    store(5, 0);
    GoalItem::requestEmit(*onion_, 0, 5);
    t::StdoutCapture out;
    t::StderrCapture err;
    const std::string stages = emitAll();
    const std::string errors = err.take();
    out.take();
    EXPECT_EQ(stages, "000");
    EXPECT_EQ(budls_->getSize(), 3);
    const std::string line = "[PC Port] Onion: budl birth failed (pool full), skipped\n";
    const auto first = errors.find(line);
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(errors.find(line, first + 1), std::string::npos);
    EXPECT_EQ(errors.find(line, errors.find(line, first + 1) + 1), std::string::npos);
    EXPECT_EQ(onion_->emitting, 0);
    EXPECT_EQ(onion_->pendingEmit, 0);
    EXPECT_EQ(onion_->stored[0], 2);
    EXPECT_EQ(GameStat::containerStages[kRed][0], 2);
    EXPECT_EQ(GameStat::container.values[kRed], 2);
    EXPECT_EQ(GameStat::work.values[kRed], 3) << "in the field, at work until they are out";
    EXPECT_EQ(GameStat::map.values[kRed], 3);
}

// Flowers come out first, then the leaves; the pause between two is 0.04 to 0.06 s.
TEST_F(OnionTest, FlowersComeOutFirstAtTheOnionsPace) {
    pool(12);
    store(2, 10);
    GoalItem::requestEmit(*onion_, 0, 12);
    t::StdoutCapture out;
    std::string stages;
    for (int frame = 0; frame < 1000 && onion_->emitting != 0; ++frame) {
        const int before = budls_->getSize();
        GoalItem::update(*onion_);
        if (budls_->getSize() > before) {
            EXPECT_GE(onion_->emitTimer, 0.04f - 1e-6f);
            EXPECT_LE(onion_->emitTimer, 0.06f + 1e-6f);
            stages += char('0' + GoalItem::nextFlowerStage(*onion_));
        }
    }
    out.take();
    EXPECT_EQ(budls_->getSize(), 12);
    // The stage the next one would take, after each: flowers while any is stored, then leaves.
    EXPECT_EQ(stages, "222222222000");
    EXPECT_EQ(onion_->stored[0] + onion_->stored[2], 0);
}

// A Budlet going in is stored at its stage and leaves play.
TEST_F(OnionTest, ABudletGoesIn) {
    pool(2);
    Budl* budl = budls_->birthBudl();
    ASSERT_NE(budl, nullptr);
    budl->resetForBirth(captain_);
    budl->setColour(kRed);
    budl->flowerStage = 1;
    t::StdoutCapture out;
    GoalItem::enterBudl(*onion_, *budl);
    out.take();
    EXPECT_EQ(onion_->stored[1], 1);
    EXPECT_EQ(GameStat::containerStages[kRed][1], 1);
    EXPECT_EQ(GameStat::container.values[kRed], 1);
    EXPECT_EQ(budls_->getSize(), 0);
}

// A woken Onion's first sprout: with the item records all taken, the farthest sprout is stored to
// make room and the sprout comes out; when making room frees nothing (a record still referenced),
// the repair gives up after one more try instead of going round for ever.
TEST_F(OnionTest, TheFirstSproutMakesRoomOnceAndNoMore) {
    pool(2);
    t::StdoutCapture out;
    ItemCreature* farthest = nullptr;
    for (int i = 0; items_->getSize() < items_->getMax(); ++i) {
        ItemCreature* sprout = items_->birth(ItemMgr::kSprout);
        sprout->colour = 2;
        sprout->position = Vector3f{float(i), 0.0f, 0.0f};
        farthest = sprout;
    }
    ItemCreature* first = GoalItem::bootEmit(*onion_);
    ASSERT_EQ(first, farthest) << "the freed record takes the new sprout";
    EXPECT_EQ(first->colour, kRed);
    EXPECT_GT(first->velocity.y, 0.0f);
    EXPECT_EQ(GameStat::containerStages[2][0], 1);
    EXPECT_EQ(GameStat::born.values[kRed], 1);

    for (int i = items_->getFirst(); !items_->isDone(i); i = items_->getNext(i)) items_->getObject(i)->addCnt();
    EXPECT_EQ(GoalItem::bootEmit(*onion_), nullptr);
    const std::string log = out.take();
    EXPECT_NE(log.find("far meBudl was killed"), std::string::npos);
    EXPECT_NE(log.find("boot emit gave up"), std::string::npos);
}

// Onions and the ship can never be killed; the sunset clears every other item but the sprouts,
// fulcrums and ropes.
TEST_F(OnionTest, TheSunsetSparesWhatCannotDie) {
    t::StdoutCapture out;
    ItemCreature* ship = items_->birth(ObjectKind::Ufo);
    ItemCreature* bomb = items_->birth(ObjectKind::Bomb);
    ItemCreature* water = items_->birth(1);
    for (int kept : {15, 17, 18}) items_->birth(kept);
    const int live = items_->getSize();
    items_->killForSunset();
    EXPECT_EQ(items_->getSize(), live - 2);
    EXPECT_EQ(bomb->objType, ObjectKind::Bomb);
    (void)water;
    EXPECT_NE(t::panicMessageOf([&] { ship->kill(false); }).find("GAKKARI"), std::string::npos);
    EXPECT_NE(t::panicMessageOf([&] { onion_->kill(false); }).find("GAKKARI"), std::string::npos);
    out.take();
}

struct MovieRecorder : GameInterface {
    int movie(int index, int, Creature*, const Vector3f*, const Vector3f*, int, bool) override {
        last = index;
        return 1;
    }
    int last = -1;
};

// A found Onion whose colour has no Budlet anywhere: the first time its first-event flag is set,
// later the repeat scene is asked for; once shown, not again until the flag is cleared; never in
// the tutorial.
TEST_F(OnionTest, TheEmptyOnionNoticeComesOnce) {
    PlayerState player;
    player.initGame();
    player.tutorialMode = 0;
    stage_.courseId = 1;
    playerState = &player;
    MovieRecorder movies;
    gameflow().gameInterface = &movies;
    t::StdoutCapture out;

    GameCoreSection::noticeEmptyOnions();
    EXPECT_TRUE(player.demoFlags.isFlag(17));
    EXPECT_EQ(player.emptyOnionNotice, 1);
    player.emptyOnionNotice = 0;
    GameCoreSection::noticeEmptyOnions();
    EXPECT_EQ(movies.last, 64);
    movies.last = -1;
    GameCoreSection::noticeEmptyOnions();
    EXPECT_EQ(movies.last, -1);

    player.emptyOnionNotice = 0;
    store(1, 0);  // a red Budlet in the Onion
    GameCoreSection::noticeEmptyOnions();
    EXPECT_EQ(movies.last, -1);
    EXPECT_EQ(player.emptyOnionNotice, 0);

    store(0, 0);
    player.tutorialMode = 1;
    stage_.courseId = 0;
    GameCoreSection::noticeEmptyOnions();
    EXPECT_EQ(movies.last, -1);
    out.take();
    gameflow().gameInterface = nullptr;
    playerState = nullptr;
}

// Going in by the entering action: the Budl walks to the Onion's foot, climbs (shrinking from
// 0.72 of the way up: half its size at 0.86) and the Onion takes it in once.
TEST_F(OnionTest, AnEnteringBudlWalksClimbsAndIsTakenInOnce) {
    EXPECT_FLOAT_EQ(ActEnter::climbScale(0.86f), 0.5f);
    EXPECT_FLOAT_EQ(ActEnter::climbScale(0.5f), 1.0f);
    pool(2);
    Budl* budl = budls_->birthBudl();
    budl->resetForBirth(captain_);
    budl->setColour(kRed);
    onion_->position = Vector3f{0.0f, 0.0f, 0.0f};
    budl->position = Vector3f{ActEnter::kNearGoal, 0.0f, 0.0f};  // exactly 400 away: no route wait
    captain_->enteringTarget = onion_;
    t::StdoutCapture out;
    budl->startEnter(captain_);
    auto* enter = static_cast<ActEnter*>(budl->aiAction->currentChild());
    ASSERT_EQ(budl->aiAction->current, TopAction::kEnter);
    EXPECT_EQ(enter->stage, ActEnter::kWalk);
    for (int i = 0; i < 3000 && budls_->getSize() > 0; ++i) {
        budl->aiAction->exec();
        budl->position = budl->position + budl->targetVelocity * gsys->frameDt;
    }
    out.take();
    EXPECT_EQ(budls_->getSize(), 0);
    EXPECT_EQ(onion_->stored[0], 1);
    EXPECT_EQ(GameStat::container.values[kRed], 1);
}

// A Budlet taken out of the Onion runs the leaving action; an Onion drawn without its legs lets it
// out at once, and it joins its captain.
TEST_F(OnionTest, ABudletTakenOutLeavesByTheExitActionAndJoinsItsCaptain) {
    pool(2);
    store(1, 0);
    GoalItem::requestEmit(*onion_, 0, 1);
    t::StdoutCapture out;
    for (int frame = 0; frame < 100 && budls_->getSize() == 0; ++frame) itemMgr->update();
    ASSERT_EQ(budls_->getSize(), 1);
    auto* budl = static_cast<Budl*>(budls_->getObject(budls_->getFirst()));
    EXPECT_EQ(budl->aiAction->current, TopAction::kExit);
    EXPECT_EQ(budl->topAction, TopAction::kExit);
    budl->aiAction->exec();
    out.take();
    EXPECT_EQ(budl->mode, Budl::kFormation);
    EXPECT_EQ(budl->leader, captain_);
}

// An Onion with legs lets each Budlet out at the top of a leg, hung on the leg's rope: small while
// it is still inside, it slides down the rope to the leg's foot, lets go of it and joins its
// captain (before, the exit never knew its leg and every Budlet hopped off the top at once).
TEST_F(OnionTest, BudletsLeaveAnOnionWithLegsDownTheLegsRopes) {
    constexpr float kLegTop = 40.0f;
    const Vector3f feet[3] = {{30.0f, 0.0f, 0.0f}, {-15.0f, 0.0f, 26.0f}, {-15.0f, 0.0f, -26.0f}};
    for (int leg = 0; leg < 3; ++leg) {
        ItemCreature* fulcrum = items_->birth(ItemMgr::kFulcrum);
        Vector3f top = feet[leg] * 0.5f + Vector3f{0.0f, kLegTop, 0.0f};
        fulcrum->init(top);
        auto* rope = static_cast<RopeItem*>(items_->birth(RopeItem::kObjectType));
        Vector3f foot = feet[leg];
        rope->init(foot);
        rope->attachTo(*fulcrum);
        rope->length = (top - foot).length();
        onion_->legFulcrums[leg] = fulcrum;
        onion_->legRopes[leg] = rope;
    }
    pool(4);
    store(3, 0);
    GoalItem::requestEmit(*onion_, 0, 3);
    t::StdoutCapture out;
    std::map<Budl*, int> legOf;
    std::map<Budl*, float> smallest;
    int down = 0;
    for (int frame = 0; frame < 300; ++frame) {
        GoalItem::update(*onion_);
        for (int i = budls_->getFirst(); !budls_->isDone(i); i = budls_->getNext(i)) {
            auto* budl = static_cast<Budl*>(budls_->getObject(i));
            if (budl->aiAction->current != TopAction::kExit) continue;
            if (!legOf.contains(budl)) {
                const auto* rope = std::find(std::begin(onion_->legRopes), std::end(onion_->legRopes), budl->rope);
                ASSERT_NE(rope, std::end(onion_->legRopes)) << "it hangs on a leg's rope";
                legOf[budl] = int(rope - std::begin(onion_->legRopes));
                EXPECT_NEAR(budl->position.y, kLegTop, 1e-3f) << "from the leg's top";
                smallest[budl] = 1.0f;
            }
            budl->aiAction->exec();
            smallest[budl] = std::min(smallest[budl], budl->scale.x);
            if (budl->aiAction->current != TopAction::kExit) {
                ++down;
                EXPECT_EQ(budl->rope, nullptr) << "it let go of the rope";
                EXPECT_LT(budl->position.y, 1.0f) << "at the leg's foot";
                EXPECT_EQ(budl->mode, Budl::kFormation);
                EXPECT_EQ(budl->leader, captain_);
                EXPECT_FLOAT_EQ(budl->scale.x, 1.0f);
                continue;
            }
            budl->position = budl->position + budl->velocity * gsys->frameDt;
        }
    }
    const std::string printed = out.take();
    EXPECT_EQ(legOf.size(), 3u);
    EXPECT_EQ(down, 3);
    for (const auto& [budl, scale] : smallest) EXPECT_LT(scale, 0.5f) << "small while still inside";
    EXPECT_EQ(printed.find("*** EXIT ** NO ROPE"), std::string::npos);
}

// The sunset sends the followers into their Onions: a colour without an Onion stays in the party,
// a free Budl stays free; in two-captain play a follower goes into its own captain's Onion.
TEST_F(OnionTest, TheSunsetSendsEachFollowerIntoItsCaptainsOnionOfItsColour) {
    pool(4);
    auto born = [&](int colour, bool following) {
        Budl* budl = budls_->birthBudl();
        budl->resetForBirth(captain_);
        budl->setColour(colour);
        // Born following, a Budl is set free when it is not to follow.
        if (following) {
            budl->startFormation(captain_);
        } else {
            budl->startFree(captain_);
        }
        return budl;
    };
    Budl* red = born(kRed, true);
    Budl* blue = born(0, true);
    Budl* freeRed = born(kRed, false);
    t::StdoutCapture out;
    EXPECT_EQ(captain_->enterBudlIntoOnions(), 1);
    const std::string printed = out.take();
    EXPECT_EQ(red->mode, BudlMode::kIntoOnion);
    EXPECT_EQ(red->aiAction->current, TopAction::kEnter);
    EXPECT_EQ(static_cast<ActEnter*>(red->aiAction->currentChild())->goal, onion_);
    EXPECT_EQ(blue->mode, Budl::kFormation) << "no blue Onion";
    EXPECT_EQ(freeRed->mode, Budl::kFree);
    EXPECT_NE(printed.find("navi accesscontainer = 0"), std::string::npos) << printed;
    EXPECT_NE(printed.find("#### enter budls  : = 2"), std::string::npos) << printed;
}

TEST_F(OnionTest, ATwoCaptainSunsetSendsEachPartyToItsOwnOnion) {
    pool(4);
    Navi secondCaptain{nullptr, 1};
    Navi* second = &secondCaptain;
    ItemCreature* secondOnion = items_->birth(ItemMgr::kGoal);
    secondOnion->colour = kRed;
    onion_->player = captain_->playerIndex;
    secondOnion->player = second->playerIndex;
    ambrel::coop::setTwoPlayers(true);
    ambrel::coop::setSecondCaptainPending(true);
    ambrel::coop::commitMode();
    Budl* budl = budls_->birthBudl();
    budl->resetForBirth(second);
    budl->setColour(kRed);
    budl->startFormation(second);
    budl->leader = second;
    t::StdoutCapture out;
    EXPECT_EQ(captain_->enterBudlIntoOnions(), 1);
    out.take();
    ambrel::coop::setTwoPlayers(false);
    ambrel::coop::setSecondCaptainPending(false);
    ambrel::coop::commitMode();
    ASSERT_EQ(budl->aiAction->current, TopAction::kEnter);
    EXPECT_EQ(static_cast<ActEnter*>(budl->aiAction->currentChild())->goal, secondOnion);
}

}  // namespace

// The sprouts in the field, and a frame of the Onion that reports whether one came out.
int sproutsOf(ItemMgr& items) {
    int n = 0;
    for (int i = items.getFirst(); !items.isDone(i); i = items.getNext(i)) {
        n += items.getObject(i)->objType == ItemMgr::kSprout ? 1 : 0;
    }
    return n;
}

// A found or booted colour's Onion starts waiting (motion 1 while empty, 12 with Budlets inside);
// one not found yet sleeps in its boot state until its boot motion's key or the scene moves it on.
TEST_F(OnionTest, AnOnionStartsWaitingOnlyOnceItsColourIsFound) {
    PlayerState player;
    player.initGame();
    player.tutorialMode = 0;
    player.containerFlag = 0;
    playerState = &player;
    onion_->startAI(0);
    EXPECT_EQ(onion_->aiState, GoalAI::kBoot);
    EXPECT_EQ(onion_->motion, 3 + kRed);
    onion_->update();  // the boot motion ends without its sprout key: still asleep
    EXPECT_EQ(onion_->aiState, GoalAI::kBoot);
    for (const std::uint8_t found : {std::uint8_t(1u << kRed), std::uint8_t(1u << (kRed + 3))}) {
        player.containerFlag = found;
        onion_->startAI(0);
        EXPECT_EQ(onion_->aiState, GoalAI::kWait);
        EXPECT_EQ(onion_->motion, 1);
    }
    store(2, 0);
    GoalAI::enter(*onion_, GoalAI::kWait);
    EXPECT_EQ(onion_->motion, 12);
    playerState = nullptr;
}

// By its own rule an Onion starts awake only once its colour has booted and the story is past the
// tutorial; a booted Onion started in the tutorial sleeps in its boot state, its motion held.
TEST_F(OnionTest, OnlyABootedOnionPastTheTutorialStartsAwakeByItsRule) {
    struct Case {
        int flags;
        bool tutorial;
        bool awake;
    };
    const Case cases[] = {
        {1 << (kRed + 3), false, true},
        {1 << (kRed + 3), true, false},
        {0, false, false},
        {1 << (kRed + 2), false, false},  // the blue Onion's boot
        {1 << kRed, false, false},        // found alone
        {0xFF, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GoalAI::startsAwake(c.flags, kRed, c.tutorial), c.awake) << c.flags << " " << c.tutorial;
    }
    PlayerState player;
    player.initGame();
    player.tutorialMode = 1;
    stage_.courseId = 0;
    player.containerFlag = std::uint8_t(1u << (kRed + 3));
    playerState = &player;
    ASSERT_TRUE(player.inTutorial());
    onion_->startAI(0);
    EXPECT_EQ(onion_->aiState, GoalAI::kBoot);
    EXPECT_EQ(onion_->animSpeed, 0.0f);
    player.tutorialMode = 0;
    onion_->startAI(0);
    EXPECT_EQ(onion_->aiState, GoalAI::kWait);
    EXPECT_EQ(onion_->animSpeed, 30.0f);
    playerState = nullptr;
}

// A pellet's five sprouts come out one every second check; a Budlet going in half-way draws the
// Onion's absorb and the rest follow it; after the last the Onion waits again.
TEST_F(OnionTest, APelletsSproutsComeOutOneEverySecondFrameAroundWhatGoesIn) {
    pool(2);
    t::StdoutCapture out;
    GoalAI::enter(*onion_, GoalAI::kWait);
    EXPECT_EQ(GoalItem::acceptPellet(*onion_, kRed, 5, 1), 5);
    EXPECT_EQ(onion_->aiState, GoalAI::kAbsorb);
    std::string trail;
    bool budlIn = false;
    for (int frame = 0; frame < 40; ++frame) {
        const int before = sproutsOf(*items_);
        onion_->update();
        trail += sproutsOf(*items_) > before ? 'S' : '.';
        if (sproutsOf(*items_) == 2 && !budlIn) {
            budlIn = true;
            Budl* budl = budls_->birthBudl();
            ASSERT_NE(budl, nullptr);
            budl->resetForBirth(captain_);
            budl->setColour(kRed);
            GoalItem::enterBudl(*onion_, *budl);
            EXPECT_EQ(onion_->aiState, GoalAI::kAbsorb);
            trail += '|';
        }
    }
    out.take();
    // One sprout every second check: a frame that ends a motion checks twice (its message and the
    // frame), so right after the absorb two frames give one each, then every second frame.
    EXPECT_EQ(trail.substr(0, 8), "SS|SS.S.");
    EXPECT_EQ(trail.find('S', 8), std::string::npos);
    EXPECT_EQ(sproutsOf(*items_), 5);
    EXPECT_EQ(onion_->aiVariable, 0);
    EXPECT_EQ(onion_->aiState, GoalAI::kWait);
    EXPECT_EQ(GameStat::born.values[kRed], 5);
}

// A pellet worth nothing gives two fireworks and no sprout; a sprout the field has no room for is
// kept inside as a leaf, and the first one kept on a course sets its flag and says so once.
TEST_F(OnionTest, FireworksAndSproutsKeptInsideEndTheEmissionToo) {
    PlayerState player;
    player.initGame();
    playerState = &player;
    stage_.courseId = 2;
    struct Messages : GameInterface {
        int message(int code, int value) override {
            if (code == 0 && value == 21) ++count;
            return 1;
        }
        int count = 0;
    } messages;
    gameflow().gameInterface = &messages;
    t::StdoutCapture out;
    GoalAI::enter(*onion_, GoalAI::kWait);
    EXPECT_EQ(GoalItem::acceptPellet(*onion_, kRed, -1, 0), 0);
    EXPECT_EQ(onion_->aiCounter, 2);
    for (int frame = 0; frame < 20; ++frame) onion_->update();
    EXPECT_EQ(onion_->aiCounter, 0);
    EXPECT_EQ(sproutsOf(*items_), 0);
    EXPECT_EQ(onion_->aiState, GoalAI::kWait);

    while (items_->getSize() < items_->getMax()) items_->birth(ItemMgr::kRockGen);
    GoalItem::acceptPellet(*onion_, kRed, 2, 0);
    for (int frame = 0; frame < 20; ++frame) onion_->update();
    EXPECT_EQ(onion_->stored[0], 2);
    EXPECT_EQ(GameStat::containerStages[kRed][0], 2);
    EXPECT_EQ(GameStat::born.values[kRed], 2);  // kept inside, but born today all the same
    EXPECT_TRUE(player.demoFlags.isFlag(21 + 2));
    EXPECT_EQ(messages.count, 1);
    EXPECT_EQ(onion_->aiState, GoalAI::kWait);
    const std::string log = out.take();
    int kept = 0;
    for (std::size_t at = log.find("COUNTER UP!\n"); at != std::string::npos; at = log.find("COUNTER UP!\n", at + 1))
        ++kept;
    EXPECT_EQ(kept, 2);
    gameflow().gameInterface = nullptr;
    playerState = nullptr;
}

// A sprout the field has no room for stays in the Onion that let it out, also where a player has
// an Onion of the colour of its own.
TEST_F(OnionTest, ASproutKeptInsideStaysInItsOwnOnion) {
    ItemCreature* second = items_->birth(ItemMgr::kGoal);
    ASSERT_NE(second, nullptr);
    second->colour = kRed;
    onion_->player = 0;
    second->player = 1;
    t::StdoutCapture out;
    GoalAI::enter(*second, GoalAI::kWait);
    while (items_->getSize() < items_->getMax()) items_->birth(ItemMgr::kRockGen);
    GoalItem::acceptPellet(*second, kRed, 2, 0);
    for (int frame = 0; frame < 20; ++frame) second->update();
    out.take();
    EXPECT_EQ(second->stored[0], 2);
    EXPECT_EQ(onion_->stored[0], 0);
    EXPECT_EQ(GameStat::containerStages[kRed][0], 2);
}

namespace {

// The Onion starts with the Onion stock of its colour (a line for each flower stage); an Onion of
// a colour not found yet sleeps with its boot motion held, a found one waits.
TEST_F(OnionTest, TheOnionStartsWithItsColoursStockAsleepUntilFound) {
    PlayerState player;
    player.initGame();
    player.tutorialMode = 0;
    GameStat::containerStages[kRed][0] = 4;
    GameStat::containerStages[kRed][2] = 2;
    onion_->aiVariable = 3;
    GoalItem::requestEmit(*onion_, 0, 2);
    for (const bool found : {false, true}) {
        player.containerFlag = found ? std::uint8_t(1u << kRed) : 0;
        playerState = &player;
        t::StdoutCapture out;
        Vector3f at{0.0f, 0.0f, 0.0f};
        onion_->init(at);
        onion_->startAI(0);
        const std::string log = out.take();
        EXPECT_EQ(onion_->stored[0], 4);
        EXPECT_EQ(onion_->stored[1], 0);
        EXPECT_EQ(onion_->stored[2], 2);
        EXPECT_EQ(onion_->aiVariable, 0);
        EXPECT_EQ(onion_->emitting, 0);
        const std::string line = "****** CONTAINER 1 : 4/0/2 budls\n";
        std::size_t lines = 0;
        for (auto at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++lines;
        EXPECT_EQ(lines, 3u);
        EXPECT_EQ(onion_->aiState, found ? GoalAI::kWait : GoalAI::kBoot) << found;
        EXPECT_EQ(onion_->animSpeed, found ? 30.0f : 0.0f) << found;
    }
    playerState = nullptr;
}

// The Onion answers for itself: it is never dead (not even without health), nothing pushes it, it
// casts no shadow, its base radius is 10 and a point is clear of it 50 away on the level; once
// started it stays at its home whatever moves it, and a sprout request of its callers moves its AI
// on to the emission.
TEST_F(OnionTest, TheOnionAnswersForItselfAndStaysAtItsHome) {
    ASSERT_NE(dynamic_cast<GoalItem*>(onion_), nullptr);
    onion_->health = 0.0f;
    EXPECT_TRUE(onion_->isAlive());
    EXPECT_FALSE(onion_->needShadow());
    EXPECT_EQ(onion_->getMobility(), 0.0f);
    EXPECT_EQ(onion_->getBoundingRadius(), 10.0f);
    onion_->position = Vector3f{};
    Vector3f near{30.0f, 90.0f, -39.9f}, clear{30.0f, -90.0f, 40.0f};
    EXPECT_FALSE(onion_->isPositionClear(near));
    EXPECT_TRUE(onion_->isPositionClear(clear));

    PlayerState player;
    player.initGame();
    playerState = &player;
    t::StdoutCapture out;
    Vector3f at{5.0f, 0.0f, 9.0f};
    onion_->init(at);
    onion_->startAI(0);
    onion_->position = Vector3f{100.0f, 100.0f, 100.0f};
    onion_->velocity = Vector3f{1.0f, 2.0f, 3.0f};
    GoalItem::update(*onion_);
    EXPECT_EQ(onion_->position.x, 5.0f);
    EXPECT_EQ(onion_->position.z, 9.0f);
    EXPECT_EQ(onion_->velocity.length(), 0.0f);

    GoalAI::enter(*onion_, GoalAI::kWait);
    ++onion_->aiVariable;
    GoalItem::startEmitState(*onion_);
    EXPECT_EQ(onion_->aiState, GoalAI::kAbsorbed);
    out.take();
    playerState = nullptr;
}

}  // namespace
