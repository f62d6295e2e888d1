// The object kinds' births and use lists through the day's managers: items and their set-up by
// kind, Budlets and buried sprouts, pellets from their configurations, plants, work objects, the
// second captain and the map parts.
#include <gtest/gtest.h>

#include <set>

#include "game/world/budlet/budl_mgr.h"
#include "game/world/budlet/pellet_mgr.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/game_stat.h"
#include "game/world/flow/game_flow.h"
#include "game/world/gen_objects.h"
#include "game/world/gen_types.h"
#include "game/world/generator.h"
#include "game/world/items/budl_head_item.h"
#include "game/world/items/item_mgr.h"
#include "game/world/items/map_parts.h"
#include "game/world/items/plant_ai.h"
#include "game/world/map_object.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/collision/coll_event.h"
#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/collision/coll_part.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/shape/anim_data.h"
#include "src/sysBrisel/shape/anim_mgr.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/fast_grid.h"
#include "src/sysBrisel/world/world_hooks.h"
#include "tests/support/anim_list_writer.h"
#include "tests/support/gen_file_writer.h"
#include "tests/support/mod_writer.h"
#include "tests/support/panic_catcher.h"
#include "tests/support/pellet_config_writer.h"
#include "tests/support/recording_graphics.h"
#include "tests/world/generator_fixtures.h"

namespace {

namespace t = ambrel::test;

// Runs generators against a full set of day managers and checks what is born and what is recorded
// about it. A test creates a GenObject, sets its parameters and hands it to the fixture's
// generator helper; birthOne then returns the creature, or null when nothing is born or the result
// is not a creature. Births find their managers through global pointers, which SetUp publishes and
// TearDown clears, so the managers must exist before the first birth. Use lists are a separate
// path: updateUseList announces what a generator will need without bearing anything. This constant
// is the size of the Budl pool, which one test fills completely.
constexpr int kBudls = 8;

class GenBirthsTest : public ::testing::Test {
protected:
    void SetUp() override {
        mgr_ = newOnGameHeap<GeneratorMgr>("default");
        // Room for two captains, of which one is born here. That leaves exactly one place for the
        // test of the second captain. The captain also has to exist before BudlMgr, which takes it
        // as an argument.
        naviMgr = newOnGameHeap<NaviMgr>(2);
        captain_ = naviMgr->birthNavi();
        itemMgr = newOnGameHeap<ItemMgr>();
        budlMgr = newOnGameHeap<BudlMgr>(captain_, kBudls);
        pelletMgr = newOnGameHeap<PelletMgr>();
        plantMgr = newOnGameHeap<PlantMgr>();
        workObjectMgr = newOnGameHeap<WorkObjectMgr>();
        playerState = newOnGameHeap<PlayerState>();
        savedHours_ = gameflow().hoursPerDay;
        // Health values are derived from the hours per day, so a fixed 24 makes them predictable.
        // The setting belongs to the shared game flow and is put back in TearDown.
        gameflow().hoursPerDay = 24.0f;
        // The day's counters are static. They are cleared before and after each test so that
        // counts such as the Budls in formation start from zero.
        GameStat::clearDay();
        savedWorld_ = worldHooks();
        // Reports a creature's death to the generator that bore it, so that a killed plant leaves
        // its generator's live count.
        worldHooks().informDeath = [](Generator& g, Creature& c) { g.informDeath(c); };
    }
    void TearDown() override {
        worldHooks() = savedWorld_;
        // The test heap runs no destructors: nothing of the day stays published.
        naviMgr = nullptr;
        itemMgr = nullptr;
        budlMgr = nullptr;
        pelletMgr = nullptr;
        plantMgr = nullptr;
        workObjectMgr = nullptr;
        playerState = nullptr;
        // Only the map parts test sets this pointer, to a map on its own stack that is gone by
        // now.
        mapMgr = nullptr;
        Navi::twoCaptains = 0;
        gameflow().hoursPerDay = savedHours_;
        GameStat::clearDay();
    }

    // A generator at (x, 0, z) of the object with one birth at its point; b01 marks the births.
    Generator& generator(GenObject* object, float x = 0.0f, float z = 0.0f, int b01 = 0) {
        auto* g = newOnGameHeap<Generator>();
        g->position = {x, 0.0f, z};
        g->genObject = object;
        g->genArea = GenAreaPoint::create();
        auto* type = static_cast<GenTypeOne*>(GenTypeOne::create());
        // With 1 the bomb and the moving stone carry flag bit 16; the bomb store, left at 0, does
        // not.
        type->b01.value = b01;
        g->genType = type;
        g->manager = mgr_;
        return *g;
    }
    // A plant of the kind born from a generator of its own.
    Plant* plantOf(int kind) {
        auto* object = static_cast<GenObjectPlant*>(GenObjectPlant::create());
        object->kind = kind;
        return static_cast<Plant*>(generator(object).birthOne());
    }
    // The parameters mean something different for each kind: p00 is a container's colour or a
    // rope's index, p01 and p02 make up a bomb's health, and p03 is a sluice gate's number of
    // stages.
    static GenObjectItem* item(int kind, int p00 = 0, int p01 = 0, int p02 = 0, int p03 = 3) {
        auto* object = static_cast<GenObjectItem*>(GenObjectItem::create());
        object->kind = kind;
        object->p00.value = p00;
        object->p01.value = p01;
        object->p02.value = p02;
        object->p03.value = p03;
        return object;
    }
    void readPellets(const std::vector<t::PelletConfigDesc>& configs) {
        bytes_ = t::pelletConfigFile(configs);
        RamStream stream(bytes_.data(), static_cast<int>(bytes_.size()));
        pelletMgr->readConfigs(stream);
    }

    t::GeneratorWorld world_;
    GeneratorMgr* mgr_ = nullptr;
    Navi* captain_ = nullptr;
    float savedHours_ = 0.0f;
    WorldHooks savedWorld_;
    std::vector<std::uint8_t> bytes_;
};

TEST_F(GenBirthsTest, ItemsAreSetUpByKindAndMarkedByTheirType) {
    // A bomb keeps its birth position as its home; health is hours per day x p01 + p02.
    Generator& bombs = generator(item(14, 0, 2, 5), 30.0f, 40.0f, 1);
    auto* bomb = static_cast<ItemCreature*>(bombs.birthOne());
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(bomb->objType, 14);
    EXPECT_EQ(bomb->generator, &bombs);
    EXPECT_EQ(bombs.liveCount, 1);
    EXPECT_FLOAT_EQ(bomb->home.x, 30.0f);
    EXPECT_FLOAT_EQ(bomb->home.z, 40.0f);
    // 24 hours times 2, plus 5, gives 53.
    EXPECT_FLOAT_EQ(bomb->health, 24.0f * 2 + 5);
    EXPECT_FLOAT_EQ(bomb->maxHealth, bomb->health);
    EXPECT_NE(bomb->flags & (1u << 16), 0u);
    EXPECT_FLOAT_EQ(ItemMgr::bombHome(*bomb).x, 30.0f);

    // A bomb store's cell is its position shifted by 4; rock and grass stores take p00 or 30.
    auto* store = static_cast<ItemCreature*>(generator(item(13, 7), 100.0f, -40.0f).birthOne());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->pair[0], 7);
    EXPECT_EQ(store->gridCell[0], 100 >> 4);
    // The shift rounds down: 100 >> 4 is 6, but -40 >> 4 is -3, where a division by 16 would give
    // -2. Cells on the negative side depend on this.
    EXPECT_EQ(store->gridCell[1], -40 >> 4);
    EXPECT_EQ(store->flags & (1u << 16), 0u);
    // The 9 is p03 and lands in the second half of the pair. p00 is 0, so the float setting
    // becomes 30.
    auto* rocks = static_cast<ItemCreature*>(generator(item(33, 0, 0, 0, 9)).birthOne());
    ASSERT_NE(rocks, nullptr);
    EXPECT_FLOAT_EQ(rocks->floatSetting, 30.0f);
    EXPECT_EQ(rocks->pair[1], 9);

    // A sluice gate takes its stages from p03 (none from a negative one) and starts waiting.
    for (const auto& [p03, stages] : {std::pair{3, 3}, std::pair{-2, 0}}) {
        auto* gate = static_cast<ItemCreature*>(generator(item(22, 0, 0, 10, p03)).birthOne());
        ASSERT_NE(gate, nullptr);
        EXPECT_EQ(gate->stageCount, stages);
        EXPECT_EQ(gate->currStage, 0);
        ASSERT_NE(gate->sai.currState, nullptr);
        EXPECT_EQ(gate->sai.currState->id, 1);
    }

    // A name the table lacks leaves the kind -1: nothing is born.
    EXPECT_EQ(generator(item(GenObjectItem::kNoKind)).birthOne(), nullptr);

    // Only kinds in use join the use list, once.
    GenObjectItem* used = item(22);
    // The generator passed in belongs to another object, but the entry follows the kind of the
    // object itself. Announcing it twice leaves the entry at 1.
    used->updateUseList(bombs, 1);
    used->updateUseList(bombs, 1);
    item(GenObjectItem::kNoKind)->updateUseList(bombs, 1);
    EXPECT_EQ(itemMgr->useList[22], 1);
}

TEST_F(GenBirthsTest, AContainerIsBornByItsLabelAgainstTheFoundColours) {
    struct Case {
        bool found;
        const char* label;
        bool born;
    };
    // The label "next" goes with a container not yet found and the blank label with one already
    // found. The two mixed combinations bear nothing, so a generator of each sort can stand for
    // the same colour without bearing it twice.
    for (const Case c :
         {Case{false, "next", true}, Case{false, "    ", false}, Case{true, "next", false}, Case{true, "    ", true}}) {
        SCOPED_TRACE(std::string(c.label) + (c.found ? " found" : " not found"));
        // Bit number and colour agree: the item below has p00 2, and its flag is 1 << 2.
        playerState->containerFlag = c.found ? 1u << 2 : 0;
        Generator& g = generator(item(16, 2));
        g.label = FourCharId{t::fourCharValue(c.label)};
        auto* onion = static_cast<ItemCreature*>(g.birthOne());
        EXPECT_EQ(onion != nullptr, c.born);
        if (onion != nullptr) {
            EXPECT_EQ(onion->colour, 2);
        }
    }
    EXPECT_NE(itemMgr->findGoalItem(2), nullptr);
    t::PanicCatcher catcher;
    playerState->containerFlag = 0;
    Generator& wrong = generator(item(16, 5));
    // Not found and labelled "next" is a combination that was born above, so the colour 5 is all
    // that can stop this one.
    wrong.label = FourCharId{"next"};
    EXPECT_NE(t::panicMessageOf([&] { wrong.birthOne(); }).find("illegal color type !"), std::string::npos);
}

TEST_F(GenBirthsTest, RopesHangFromTheNearestFulcrumOrRopeBeforeThem) {
    // The distant fulcrum is born first, so a search that took the first one in the list would
    // pick it instead of the one at 50.
    auto* farFulcrum = static_cast<ItemCreature*>(generator(item(17), 500.0f, 0.0f).birthOne());
    auto* fulcrum = static_cast<ItemCreature*>(generator(item(17), 50.0f, 0.0f).birthOne());
    // Index 0 looks for a fulcrum; a higher index looks for a rope with the index one below its
    // own.
    auto* first = static_cast<ItemCreature*>(generator(item(18, 0), 60.0f, 0.0f).birthOne());
    auto* second = static_cast<ItemCreature*>(generator(item(18, 1), 70.0f, 0.0f).birthOne());
    auto* third = static_cast<ItemCreature*>(generator(item(18, 2), 80.0f, 0.0f).birthOne());
    ASSERT_TRUE(farFulcrum && fulcrum && first && second && third);
    EXPECT_EQ(first->link, fulcrum);
    EXPECT_EQ(second->link, first);
    EXPECT_EQ(third->link, second) << "the nearest rope with index 1";
    EXPECT_EQ(third->ropeIndex, 2);
    // The rope above learns of the one below; the length is 50 whatever the distance.
    auto* firstRope = dynamic_cast<RopeItem*>(first);
    auto* thirdRope = dynamic_cast<RopeItem*>(third);
    ASSERT_TRUE(firstRope && thirdRope);
    EXPECT_EQ(firstRope->below, second);
    EXPECT_FLOAT_EQ(thirdRope->length, RopeItem::kLength);
    // The third rope is at x 80 and the second at 70, so the unit direction is (70 - 80) / 10 =
    // -1.
    EXPECT_NEAR(thirdRope->direction.x, -1.0f, 1e-5f) << "toward its upper end";
    // Riders take their place along the rope (its length over the span to its upper end) in the
    // order they took hold; one holding a rope already stays where it is.
    auto* riderA = static_cast<ItemCreature*>(generator(item(17), 0.0f, 0.0f).birthOne());
    auto* riderB = static_cast<ItemCreature*>(generator(item(17), 0.0f, 0.0f).birthOne());
    ASSERT_TRUE(riderA && riderB);
    const Vector3f top = first->position;
    riderA->position = top + Vector3f{-2.0f, 0.0f, 3.0f};  // a fifth of the way up the 10 to the fulcrum
    riderB->position = top + Vector3f{-1.0f, 0.0f, 0.0f};
    firstRope->hang(*riderA, 0.25f);
    firstRope->hang(*riderB, 0.5f);
    // Rider A is 2 along the span of 10, a ratio of 0.2, and 0.2 times the length 50 puts it 10
    // toward the fulcrum; its offset of 3 in z is dropped. Rider B has 1 of 10 and ends up at 5.
    // The ratios passed to hang, 0.25 and 0.5, are stored but do not decide these places.
    EXPECT_NEAR(riderA->position.x, top.x - 0.2f * RopeItem::kLength, 1e-4f);
    EXPECT_NEAR(riderA->position.z, top.z, 1e-4f);
    EXPECT_NEAR(riderB->position.x, top.x - 0.1f * RopeItem::kLength, 1e-4f);
    // The rope points to the rider that took hold first, and the riders are chained in both
    // directions from there.
    EXPECT_EQ(first->ropeRiders, riderA);
    EXPECT_EQ(riderA->ropeNext, riderB);
    EXPECT_EQ(riderB->ropePrev, riderA);
    EXPECT_FLOAT_EQ(riderB->ropeRatio, 0.5f);
    const Vector3f kept = riderA->position;
    thirdRope->hang(*riderA, 0.9f);
    EXPECT_EQ(riderA->rope, first);
    EXPECT_FLOAT_EQ(riderA->position.x, kept.x);
    EXPECT_FLOAT_EQ(riderA->ropeRatio, 0.25f);
    // A rope whose rope before it does not exist hangs from nothing.
    auto* lonely = dynamic_cast<RopeItem*>(generator(item(18, 5), 90.0f, 0.0f).birthOne());
    ASSERT_NE(lonely, nullptr);
    EXPECT_EQ(lonely->link, nullptr);
    EXPECT_FLOAT_EQ(lonely->length, 0.0f);
}

TEST_F(GenBirthsTest, BudletsAreBornBuriedFreeOrFollowingInTheirColours) {
    // Mode 0: a sprout item in its buried state, on the ground.
    auto* budl0 = static_cast<GenObjectBudl*>(GenObjectBudl::create());
    budl0->p01.value = 2;
    auto* sprout = static_cast<ItemCreature*>(generator(budl0, 10.0f, 10.0f).birthOne());
    ASSERT_NE(sprout, nullptr);
    EXPECT_EQ(sprout->objType, ItemMgr::kSprout);
    EXPECT_EQ(sprout->colour, 2);
    EXPECT_EQ(sprout->aiState, ItemCreature::kSproutState);

    // Modes 1 and 2: Budls of the pool, free or in the first captain's formation, counted.
    auto* free = static_cast<GenObjectBudl*>(GenObjectBudl::create());
    free->p00.value = 1;
    free->p01.value = 1;
    auto* budl = static_cast<Budl*>(generator(free).birthOne());
    ASSERT_NE(budl, nullptr);
    EXPECT_EQ(budl->colour, 1);
    EXPECT_EQ(budl->mode, Budl::kFree);
    // The counters are kept by colour, so the entry at index 1 belongs to the colour set above.
    EXPECT_EQ(GameStat::free.values[1], 1);
    EXPECT_EQ(GameStat::all.values[1], 1);
    auto* following = static_cast<GenObjectBudl*>(GenObjectBudl::create());
    following->p00.value = 2;
    following->p01.value = 3;  // random
    std::set<int> colours;
    Generator& followers = generator(following);
    // Starts at 1 because the free Budl already takes one of the 8 places. Seven followers fit,
    // and the request after the loop finds the pool full.
    for (int i = 1; i < kBudls; ++i) {
        auto* b = static_cast<Budl*>(followers.birthOne());
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->mode, Budl::kFormation);
        EXPECT_EQ(b->leader, captain_);
        colours.insert(b->colour);
    }
    // The colours are drawn at random, so only their range can be checked, not how they are
    // spread.
    for (int colour : colours) EXPECT_TRUE(colour >= 0 && colour <= 2) << colour;
    EXPECT_EQ(followers.birthOne(), nullptr) << "the pool is full";
    EXPECT_EQ(GameStat::formation.total(), kBudls - 1);

    auto* other = static_cast<GenObjectBudl*>(GenObjectBudl::create());
    other->p00.value = 3;
    EXPECT_EQ(generator(other).birthOne(), nullptr);

    // A colour outside 0-3 from damaged data is drawn like the random one.
    auto* damaged = static_cast<GenObjectBudl*>(GenObjectBudl::create());
    damaged->p00.value = 1;
    damaged->p01.value = -7;
    budlMgr->getObject(budlMgr->getFirst())->kill(false);  // room in the full pool
    auto* odd = static_cast<Budl*>(generator(damaged).birthOne());
    ASSERT_NE(odd, nullptr);
    EXPECT_TRUE(odd->colour >= 0 && odd->colour <= 2) << odd->colour;
}

TEST_F(GenBirthsTest, PelletsComeFromTheirConfigurationsAndCollectedShipPartsStayAway) {
    readPellets({{"p001", "s001", "none", 0, 1, 1, 2.5f}, {"ust1", "ust1", "none", PelletConfig::kShipPart}});
    ASSERT_EQ(pelletMgr->configCount, 2);
    auto pellet = [](const char* id) {
        auto* object = static_cast<GenObjectPellet*>(GenObjectPellet::create());
        object->pelletId = FourCharId{t::fourCharValue(id)};
        return object;
    };
    Generator& g = generator(pellet("p001"));
    // Use is recorded under the configuration's second id, which is why s001 is reported as used.
    // The repeated call and the unknown id zzzz add nothing, so the count stays 1.
    g.genObject->updateUseList(g, 1);
    g.genObject->updateUseList(g, 1);
    generator(pellet("zzzz")).genObject->updateUseList(g, 1);
    EXPECT_EQ(pelletMgr->useCount, 1);
    EXPECT_TRUE(pelletMgr->isUsed(FourCharId{"s001"}));

    auto* born = static_cast<Pellet*>(g.birthOne());
    ASSERT_NE(born, nullptr);
    EXPECT_FLOAT_EQ(born->scale.y, 2.5f);
    EXPECT_EQ(born->getStateId(), 0);
    EXPECT_EQ(generator(pellet("zzzz")).birthOne(), nullptr);

    // Written back, a known id is the one of its configuration; an unknown one stays as it was.
    for (const char* id : {"ust1", "zzzz"}) {
        SCOPED_TRACE(id);
        // The first four bytes hold the id as a file stores it and the last four receive what
        // writeExtra puts back. Each stream covers only its own half.
        std::vector<std::uint8_t> fileForm(8);
        RamStream in(fileForm.data(), 4);
        const FourCharId wanted = pellet(id)->pelletId;
        writeReversedWord(in, wanted.value);
        RamStream read(fileForm.data(), 4);
        // The object starts with a different id, so the wanted one can only come from the read.
        GenObjectPellet* object = pellet("none");
        object->readExtra(read);
        RamStream out(fileForm.data() + 4, 4);
        object->writeExtra(out);
        RamStream back(fileForm.data() + 4, 4);
        EXPECT_EQ(readReversedWord(back), wanted.value);
    }

    Generator& part = generator(pellet("ust1"));
    EXPECT_NE(part.birthOne(), nullptr);
    // The same generator has just borne this part, so the changed state is all that can make the
    // next birth fail.
    playerState->parts[PelletMgr::getUfoPartIndex(FourCharId{"ust1"})].state = 1;
    EXPECT_EQ(part.birthOne(), nullptr) << "already collected";
    EXPECT_EQ(PelletMgr::getUfoPartIndex(FourCharId{"un14"}), 29);
    // An id that is no ship part gives -1, so the result has to be checked before it is used as an
    // index into the parts.
    EXPECT_EQ(PelletMgr::getUfoPartIndex(FourCharId{"udef"}), -1);
}

// A plant draws its kind's model and rests with nobody near; one that leaves the view after its
// first frame goes back to rest and is culled until it is drawn again. The water weed keeps swaying
// with nobody near.
TEST_F(GenBirthsTest, APlantDrawsItsModelAndRestsUnseenOrAlone) {
    // Only kind 0 gets a model. The water weed is left without one, so drawing both plants below
    // adds a single shape.
    plantMgr->kindShapes[0] = t::readModel(t::sampleModel().build(), "objects/plants/clover.mod");
    ASSERT_NE(plantMgr->kindShapes[0], nullptr);
    Plant* clover = plantOf(0);
    Plant* weed = plantOf(Plant::kWaterWeed);
    ASSERT_NE(clover, nullptr);
    ASSERT_NE(weed, nullptr);
    ASSERT_NE(clover->collInfo, nullptr) << "its collision parts come from its kind's model";
    EXPECT_EQ(clover->firstFrame, 1);

    t::RecordingGraphics gfx;
    gfx.beginFrame();
    Camera camera;
    gfx.setCamera(&camera);
    clover->refresh(gfx);
    weed->refresh(gfx);
    ASSERT_EQ(gfx.shapes.size(), 1u) << "the water weed's model was not loaded";
    EXPECT_EQ(gfx.shapes[0], plantMgr->kindShapes[0]);
    EXPECT_EQ(clover->firstFrame, 0);

    // Out of view (a plane 1000 ahead of it), with a part to measure it by.
    CollPart part;
    part.active = 1;
    part.radius = 10.0f;
    CollInfo parts;
    parts.parts = &part;
    parts.partCount = 1;
    // The plant's own parts are kept aside because the replacement lives on this test's stack;
    // they are put back before the test ends.
    CollInfo* const own = clover->collInfo;
    clover->collInfo = &parts;
    camera.activePlaneCount = 1;
    camera.planes[0].normal = Vector3f{0.0f, 0.0f, 1.0f};
    // The plant stands at z 0, which is 0 - 1000 = -1000 from the plane, and a radius of 10 does
    // not bring it back into view.
    camera.planes[0].d = 1000.0f;
    ItemCreature passer(nullptr);
    passer.velocity = Vector3f{60.0f, 0.0f, 0.0f};
    CollEvent touch(&passer, nullptr);
    clover->collisionCallback(touch);
    ASSERT_EQ(clover->aiState, PlantAI::kTouched);
    // Drawing is also the step that culls: this call sets the culled mark and breaks off the sway,
    // without any update in between.
    clover->refresh(gfx);
    EXPECT_EQ(gfx.shapes.size(), 1u) << "not drawn out of view";
    EXPECT_EQ(clover->culled, 1);
    EXPECT_EQ(clover->aiState, PlantAI::kWait) << "back to rest at once";
    clover->collisionCallback(touch);
    // This plant has no animations, so one working update would end the sway at once. That it is
    // still touched shows the update did nothing.
    clover->update();
    EXPECT_EQ(clover->aiState, PlantAI::kTouched) << "a culled plant does no work";
    // With no active planes everything is in view, so the next refresh draws the plant and lifts
    // the culled mark.
    camera.activePlaneCount = 0;
    clover->refresh(gfx);
    EXPECT_EQ(gfx.shapes.size(), 2u);
    EXPECT_EQ(clover->culled, 0);
    clover->collInfo = own;

    // With an AI grid and nobody counted near, the clover rests; the water weed sways on.
    FastGrid::createAIGrid(FastGrid::kDefaultAIShift);
    // Set to 0 first, so that the 30 checked below must come from the touch or the update.
    weed->animSpeed = 0.0f;
    weed->collisionCallback(touch);
    clover->update();
    EXPECT_EQ(clover->aiState, PlantAI::kTouched) << "nobody near: its sway waits";
    weed->update();
    EXPECT_EQ(weed->aiState, PlantAI::kWait) << "it runs with nobody near";
    EXPECT_FLOAT_EQ(weed->animSpeed, 30.0f);
    // A bare grid entry stands in for a Budl. At x 150 it falls in cell 1 while the plant is in
    // cell 0, so being counted in a neighbouring cell is enough to wake the plant.
    FastGrid budl;
    budl.updateAICell(Vector3f{150.0f, 0.0f, 0.0f}, true);  // the next 128-unit cell
    clover->update();
    clover->update();
    EXPECT_EQ(clover->aiState, PlantAI::kWait) << "a Budl near: the sway plays through";
    budl.leaveAICell();
    // The AI grid is reached through static functions and would still be in force for later tests,
    // whose plants would then rest for want of company. It is dropped by address: the range begins
    // one alignment step before the first cell and ends just after it.
    const std::uint8_t* grid = FastGrid::occupancy(0, 0);
    FastGrid::forgetAIGridIn(grid - FastGrid::kGridAlignment, grid + 1);
}

// With its kind's animations a plant plays its motions through its own animator: a brush sways it
// until the animation's end, the shared context takes each plant's frame when it is drawn, and
// the water weed sways on while it waits.
TEST_F(GenBirthsTest, APlantSwaysThroughItsKindsAnimationOnce) {
    constexpr int kFrames = 31;
    for (const int kind : {0, Plant::kWaterWeed}) {
        plantMgr->kindShapes[kind] = t::readModel(t::sampleModel().build(), "objects/plants/clover.mod");
        ASSERT_NE(plantMgr->kindShapes[kind], nullptr);
        t::AnimListDesc list;
        list.anims = {t::AnimListEntry{"sway.dck", 0, 30.0f, {0, kFrames - 1}, {}, {}}};
        bytes_ = t::animListFile(list);
        RamStream stream(bytes_.data(), static_cast<int>(bytes_.size()));
        AnimMgr* anims = newOnGameHeap<AnimMgr>(nullptr, nullptr, nullptr);
        anims->read(stream);
        // The animation data is made by hand with nothing but a frame count, so no animation file
        // has to be loaded.
        auto* data = newOnGameHeap<AnimDck>();
        data->numFrames = kFrames;
        anims->anim(0)->data = data;
        plantMgr->kindAnims[kind] = anims;
        // The context belongs to the kind, not to the plant. All plants of a kind share it through
        // the model, so it holds the frame of whichever was drawn last.
        plantMgr->kindShapes[kind]->overrideJointAnim(0, &plantMgr->kindContexts[kind]);
    }
    // The frame time is global to the system, so it is saved here and put back at the end of the
    // test.
    const float savedDt = gsys->frameDt;
    gsys->frameDt = 1.0f / 30.0f;  // one frame a tick at speed 30
    Plant* clover = plantOf(0);
    Plant* weed = plantOf(Plant::kWaterWeed);
    Plant* bare = plantOf(3);  // a kind without animations
    ASSERT_TRUE(clover->hasAnimation());
    ASSERT_FALSE(bare->hasAnimation());
    // The plant has animations, yet its motion queries answer here with a placeholder name and a
    // speed of -123.4, not with the sway's name or its speed of 30.
    EXPECT_STREQ(clover->getMotionName(), "noname");
    EXPECT_FLOAT_EQ(clover->getMotionSpeed(), -123.4f);
    EXPECT_FLOAT_EQ(clover->getAnimationSpeed(), -123.4f);
    EXPECT_EQ(clover->searchBuffer.capacity, Plant::kSearchEntries);
    EXPECT_FLOAT_EQ(clover->searchBuffer.entries[2].distance, 12800.0f);

    ItemCreature passer(nullptr);
    passer.velocity = Vector3f{60.0f, 0.0f, 0.0f};
    CollEvent touch(&passer, nullptr);
    clover->collisionCallback(touch);
    bare->collisionCallback(touch);
    ASSERT_EQ(clover->aiState, PlantAI::kTouched);
    int ticks = 0;
    // The limit of 62 ticks turns a sway that never ends into a failed check instead of an endless
    // loop. The water weed is updated alongside without ever being touched.
    while (clover->aiState == PlantAI::kTouched && ticks < 2 * kFrames) {
        clover->update();
        weed->update();
        ++ticks;
    }
    // Frames run from 0 to 30 and each tick advances one, so the last frame is reached after 30
    // ticks, not 31.
    EXPECT_EQ(ticks, kFrames - 1) << "the sway lasts its animation";
    EXPECT_FLOAT_EQ(clover->animator.counter, 0.0f) << "back at rest on the motion's first frame";
    EXPECT_FLOAT_EQ(clover->animSpeed, 0.0f);
    EXPECT_EQ(weed->aiState, PlantAI::kWait);
    EXPECT_GT(weed->animator.counter, 10.0f) << "the water weed sways while it waits";
    bare->update();
    EXPECT_EQ(bare->aiState, PlantAI::kWait) << "without animations the motion ends at once";

    t::RecordingGraphics gfx;
    gfx.beginFrame();
    Camera camera;
    gfx.setCamera(&camera);
    weed->refresh(gfx);
    EXPECT_FLOAT_EQ(plantMgr->kindContexts[Plant::kWaterWeed].frame, weed->animator.counter);
    EXPECT_EQ(plantMgr->kindContexts[Plant::kWaterWeed].data, weed->animator.current->data);
    EXPECT_EQ(gfx.shapes.size(), 1u);
    gsys->frameDt = savedDt;
}

// The kinds a day's plant generators announce are kept once each, in the order they came.
TEST_F(GenBirthsTest, PlantKindsInUseAreKeptOnceEachWithTheDisplayCache) {
    PlantUseNode* clover = plantMgr->addUseList(0);
    ASSERT_NE(clover, nullptr);
    EXPECT_STREQ(clover->name, "usageNode");
    EXPECT_EQ(plantMgr->addUseList(5)->kind, 5);
    EXPECT_EQ(plantMgr->addUseList(0), clover);
    // Valid kinds run from 0 to one below the count. A kind past either end gets null and adds no
    // node, which is why the list still holds two.
    EXPECT_EQ(plantMgr->addUseList(PlantMgr::kKindCount), nullptr);
    EXPECT_EQ(plantMgr->addUseList(-1), nullptr);
    int count = 0;
    for (CoreNode* n = plantMgr->useList.child; n != nullptr; n = n->next) ++count;
    EXPECT_EQ(count, 2);
    EXPECT_EQ(plantMgr->useList.child, clover);
    EXPECT_NE(plantMgr->displayCache.heap, nullptr);
}

TEST_F(GenBirthsTest, PlantsAndWorkObjectsJoinTheirListsWithTheirNeeds) {
    auto* plant = static_cast<GenObjectPlant*>(GenObjectPlant::create());
    plant->kind = 3;
    Generator& clover = generator(plant, 5.0f, 6.0f);
    plant->updateUseList(clover, 1);
    EXPECT_TRUE(plantMgr->usesKind(3));
    EXPECT_FALSE(plantMgr->usesKind(4));
    auto* born = static_cast<Plant*>(clover.birthOne());
    ASSERT_NE(born, nullptr);
    EXPECT_EQ(born->objType, ObjectKind::Plant);
    EXPECT_EQ(born->kind, 3);
    EXPECT_FLOAT_EQ(born->health, 1.0f);
    EXPECT_EQ(plantMgr->getSize(), 1);
    // It waits; a creature brushing past faster than 40 makes it sway once, a slow one does not.
    EXPECT_EQ(born->aiState, PlantAI::kWait);
    ItemCreature passer(nullptr);
    // The slow pass has to come first: after the fast one the plant is already touched, and a slow
    // touch could no longer be told apart.
    for (const float speed : {30.0f, 60.0f}) {
        passer.velocity = Vector3f{speed, 0.0f, 0.0f};
        CollEvent touch(&passer, nullptr);
        born->collisionCallback(touch);
        EXPECT_EQ(born->aiState, speed > 40.0f ? PlantAI::kTouched : PlantAI::kWait) << speed;
    }
    born->update();
    EXPECT_EQ(born->aiState, PlantAI::kWait) << "the sway played through";
    born->kill(false);
    EXPECT_EQ(plantMgr->getSize(), 0);
    // The count falls through the death hook installed in SetUp.
    EXPECT_EQ(clover.liveCount, 0);

    auto* stone = static_cast<GenObjectWorkObject*>(GenObjectWorkObject::create());
    stone->kind = GenObjectWorkObject::kMovingStone;
    stone->shapeIndex = 3;
    stone->goal = {1.0f, 2.0f, 3.0f};
    // A work object takes its days from p00 and its hours from p01, so 1 and 4 give 24 x 1 + 4 =
    // 28. A bomb uses p01 and p02 for the same sum.
    stone->p00.value = 1;
    stone->p01.value = 4;
    Generator& rock = generator(stone, 0.0f, 0.0f, 1);
    stone->updateUseList(rock, 1);
    EXPECT_EQ(workObjectMgr->useList[3], 1);
    auto* object = static_cast<WorkObject*>(rock.birthOne());
    ASSERT_NE(object, nullptr);
    EXPECT_FLOAT_EQ(object->target.z, 3.0f);
    EXPECT_FLOAT_EQ(object->moveSpeed, 30.0f);
    EXPECT_FLOAT_EQ(object->health, 24.0f + 4);
    EXPECT_NE(object->flags & (1u << 16), 0u);

    // Shape -1 needs nothing; an index above 4 stops the game; kind -1 births nothing.
    stone->shapeIndex = -1;
    stone->updateUseList(rock, 1);
    stone->shapeIndex = 5;
    t::PanicCatcher catcher;
    EXPECT_NE(t::panicMessageOf([&] { stone->updateUseList(rock, 1); }).find("shape index 5 out of range"),
              std::string::npos);
    // The shape index is still 5 here, and the birth returns null without a panic.
    stone->kind = -1;
    EXPECT_EQ(rock.birthOne(), nullptr);
}

TEST_F(GenBirthsTest, ASecondCaptainIsBornOnlyWhileOneIsFree) {
    auto* navi = static_cast<GenObjectNavi*>(GenObjectNavi::create());
    Generator& g = generator(navi, 80.0f, 20.0f);
    auto* second = static_cast<Navi*>(g.birthOne());
    // The manager has room for two and the fixture took one place, so this birth succeeds and the
    // next one from the same generator does not.
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, captain_);
    EXPECT_FLOAT_EQ(second->position.x, 80.0f);
    EXPECT_FLOAT_EQ(second->keptPosition.x, 80.0f);
    EXPECT_EQ(Navi::twoCaptains, 1);
    EXPECT_EQ(g.birthOne(), nullptr) << "both captains are in play";
    // The actor and debug kinds are never creatures.
    EXPECT_EQ(generator(GenObjectActor::create()).birthOne(), nullptr);
    auto* debug = static_cast<GenObjectDebug*>(GenObjectDebug::create());
    // A debug object acts through its parameters: the birth returns null but copies p01 into a
    // static switch. TearDown does not know that switch, so the test clears it itself.
    debug->p01.value = 1;
    EXPECT_EQ(generator(debug).birthOne(), nullptr);
    EXPECT_EQ(GenObjectDebug::weakJumpAttacks, 1);
    GenObjectDebug::weakJumpAttacks = 0;
}

TEST_F(GenBirthsTest, MapPartsJoinTheMapsMovingShapesWithTheirRoute) {
    MapMgr map(static_cast<BaseShape*>(nullptr));
    // Map parts attach themselves to the map published here, so the pointer has to be set before
    // the first birth.
    mapMgr = &map;
    auto parts = [](int kind, int shape, bool route) {
        auto* object = static_cast<GenObjectMapParts*>(GenObjectMapParts::create());
        object->kind = kind;
        object->shapeIndex = shape;
        object->routeFlag = route ? 1 : 0;
        object->routeStart = {0.0f, 0.0f, 5.0f};
        object->routeEnd = {0.0f, 0.0f, 60.0f};
        return object;
    };
    EXPECT_EQ(generator(parts(GenObjectMapParts::kNone, 0, true)).birthOne(), nullptr);
    EXPECT_EQ(generator(parts(GenObjectMapParts::kSlider, 9, true)).birthOne(), nullptr);
    EXPECT_EQ(map.dynShapes.child, nullptr) << "kind 2 and shape 9 make no part";

    Generator& sliding = generator(parts(GenObjectMapParts::kSlider, 0, true), 10.0f, 20.0f);
    // Null does not mean failure for this kind. The part has been made and hangs in the map's
    // list, and the generator counts nothing as alive.
    EXPECT_EQ(sliding.birthOne(), nullptr) << "a map part is not a creature";
    EXPECT_EQ(sliding.liveCount, 0);
    Generator& standing = generator(parts(GenObjectMapParts::kEntity, 1, false), -10.0f, 0.0f);
    standing.birthOne();
    // Parts are listed in the order of their births, and the casts rely on it: the slider comes
    // first, the entity second.
    auto* slider = static_cast<MapSlider*>(map.dynShapes.child);
    ASSERT_NE(slider, nullptr);
    ASSERT_NE(slider->next, nullptr);
    auto* entity = static_cast<MapEntity*>(slider->next);
    EXPECT_TRUE(slider->hasRoute);
    // The route is stored relative to the generator, which stands at z 20: the start is 5 + 20 =
    // 25 and the end 60 + 20 = 80.
    EXPECT_FLOAT_EQ(slider->route.start.z, 25.0f);
    EXPECT_FLOAT_EQ(slider->route.end.z, 80.0f);
    EXPECT_FLOAT_EQ(slider->translation.z, 25.0f) << "a slider starts at its route's start";
    EXPECT_FLOAT_EQ(slider->speed, 60.0f);
    EXPECT_FLOAT_EQ(slider->waitAtEnd, 2.0f);
    EXPECT_FALSE(entity->hasRoute);
    // Without a route the part stands at its generator's own position.
    EXPECT_FLOAT_EQ(entity->translation.x, -10.0f);
    entity->push({1.0f, 0.0f, 0.0f});
    entity->push({1.0f, 0.0f, 0.0f});
    // Pushes add up, 1 + 1 = 2, so several creatures can push the same part and each one counts.
    EXPECT_FLOAT_EQ(entity->velocity.x, 2.0f);
    map.dynShapes.child = nullptr;  // the parts live on the test heap, which runs no destructors
}

}  // namespace
