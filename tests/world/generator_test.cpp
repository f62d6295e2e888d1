// Generators at the day start and during the day: how many each type births, where the areas
// place them, day limits, revival of restored generators, death notices and bomb respawn.
#include "game/world/generator.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "game/world/gen_types.h"
#include "game/world/global_shapes.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/shape/shape.h"
#include "tests/support/headless_graphics.h"
#include "tests/support/mod_writer.h"
#include "tests/world/generator_fixtures.h"

namespace {

namespace t = ambrel::test;

// Tests build generators by hand with add() and then drive them through the manager's initialise()
// or directly. The world is the first member, so the test system exists before SetUp allocates on
// the game heap.
class GeneratorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The manager comes first because its constructor makes the factory table that the next
        // line registers the test kind in.
        mgr_ = newOnGameHeap<GeneratorMgr>("default");
        GenObjectFactory::factory->registerMember(t::GenObjectSaved::factoryMember());
    }

    // Appends a generator at the tail, so list order is call order. A null area is replaced by a
    // point area, so a test that wants none must clear genArea afterwards. The type and area are
    // taken by pointer, not copied.
    Generator* add(GenType* type, GenArea* area = nullptr) {
        auto* g = newOnGameHeap<Generator>();
        // Position plus offset is (101, 12, -47), the birth point that the placement checks rely
        // on.
        g->position = {100.0f, 10.0f, -50.0f};
        g->offset = {1.0f, 2.0f, 3.0f};
        g->genObject = t::GenObjectSaved::create();
        g->genType = type;
        g->genArea = area != nullptr ? area : GenAreaPoint::create();
        g->manager = mgr_;
        g->prevGenerator = last_;
        (last_ != nullptr ? last_->nextGenerator : mgr_->generators) = g;
        last_ = g;
        // The list is linked by hand here, so the count has to be raised by hand to stay in step
        // with it.
        ++mgr_->generatorCount;
        return g;
    }

    static GenType* atOnce(int count) {
        auto* type = static_cast<GenTypeAtOnce*>(GenTypeAtOnce::create());
        type->p00.value = count;
        return type;
    }

    t::GeneratorWorld world_;
    GeneratorMgr* mgr_ = nullptr;
    Generator* last_ = nullptr;
};

TEST_F(GeneratorTest, TypesBirthTheirCountsAndAreasPlaceThem) {
    auto* random = static_cast<GenTypeInitRand*>(GenTypeInitRand::create());
    // Equal bounds leave nothing to chance, so exactly two births can be expected.
    random->p00.value = 2;
    random->p01.value = 2;
    auto* reversed = static_cast<GenTypeInitRand*>(GenTypeInitRand::create());
    // The bounds are swapped, 6 before 3. The type must still choose a count from 3 to 6.
    reversed->p00.value = 6;
    reversed->p01.value = 3;
    auto* one = static_cast<GenTypeOne*>(GenTypeOne::create());
    one->p01.value = 90;
    auto* circle = static_cast<GenAreaCircle*>(GenAreaCircle::create());
    circle->p00.value = 0.0f;
    auto* wide = static_cast<GenAreaCircle*>(GenAreaCircle::create());
    wide->p00.value = 30.0f;

    Generator* none = add(atOnce(0));
    Generator* three = add(atOnce(3), circle);
    Generator* two = add(random);
    Generator* between = add(reversed, wide);
    Generator* single = add(one);
    Generator* noArea = add(atOnce(1));
    noArea->genArea = nullptr;
    Generator* noObject = add(atOnce(2));
    noObject->genObject = nullptr;
    mgr_->initialise();

    EXPECT_EQ(none->liveCount, 0);
    EXPECT_EQ(three->liveCount, 3);
    EXPECT_FLOAT_EQ(three->lastBorn->position.x, 101.0f);  // radius 0: the generator's point
    EXPECT_FLOAT_EQ(three->lastBorn->position.z, -47.0f);
    EXPECT_EQ(two->liveCount, 2);
    EXPECT_GE(between->liveCount, 3);
    EXPECT_LE(between->liveCount, 6);
    const Vector3f at = between->lastBorn->position;
    const float dx = at.x - 101.0f;
    const float dz = at.z + 47.0f;
    // The squared distance is compared with 30 * 30 = 900, and the extra 0.01 absorbs float
    // rounding at the rim. Only x and z spread; the height stays at 10 + 2 = 12.
    EXPECT_LE(dx * dx + dz * dz, 30.0f * 30.0f + 0.01f);
    EXPECT_FLOAT_EQ(at.y, 12.0f);
    EXPECT_EQ(single->liveCount, 1);
    EXPECT_EQ(single->lastBorn->generator, single);
    EXPECT_FLOAT_EQ(noArea->lastBorn->position.y, 12.0f);
    EXPECT_EQ(noObject->liveCount, 0);
}

TEST_F(GeneratorTest, DayLimitAndRevivalOfRestoredGenerators) {
    Generator* limited = add(atOnce(2));
    // The limit is inclusive: the generator still births on day 5. On day 6 a new initialise()
    // clears the old count of 2 and births none.
    limited->dayLimit = 5;
    Generator::currentDay = 5;
    mgr_->initialise();
    EXPECT_EQ(limited->liveCount, 2);
    Generator::currentDay = 6;
    mgr_->initialise();
    EXPECT_EQ(limited->liveCount, 0);

    // Restored with bit 2, saved on day 3 with interval 2 and 4 alive; the full population is 7.
    Generator* restored = add(atOnce(7));
    restored->generatorFlags = Generator::kReviveByInterval;
    restored->saveDay = 3;
    restored->interval = 2;
    restored->dayLimit = Generator::kNoDayLimit;
    GenBase::cacheFlag = true;
    // Saved on day 3 with interval 2, the generator is due on day 3 + 2 = 5. Day 4 is too early,
    // so the stored 4 are born instead of the full 7.
    Generator::currentDay = 4;
    restored->liveCount = 4;
    restored->initialise();
    EXPECT_EQ(restored->liveCount, 4);
    Generator::currentDay = 5;
    restored->initialise();
    EXPECT_EQ(restored->saveDay, 5);
    EXPECT_EQ(restored->liveCount, 7);
    // With the cache flag a generator without bit 2 is skipped.
    Generator* plain = add(atOnce(3));
    // The preset 9 shows that skipping is not the same as leaving alone: the count is cleared to 0
    // although nothing is born.
    plain->liveCount = 9;
    mgr_->initialise();
    EXPECT_EQ(plain->liveCount, 0);
    GenBase::cacheFlag = false;
}

TEST_F(GeneratorTest, DeathsUpdateTheGeneratorAndBombsAreBornAgain) {
    Generator* g = add(atOnce(2));
    Generator::currentDay = 8;
    mgr_->initialise();
    Creature* lastBorn = g->lastBorn;
    g->informDeath(*lastBorn);
    EXPECT_EQ(g->lastBorn, nullptr);
    EXPECT_EQ(g->liveCount, 1);
    EXPECT_NE(g->saveDay, 8);
    // The same creature is reported twice. informDeath() counts notices without checking for
    // repeats, so this one takes the count from 1 to 0 and the day is recorded.
    g->informDeath(*lastBorn);
    EXPECT_EQ(g->liveCount, 0);
    EXPECT_EQ(g->saveDay, 8);  // the last one gone

    static float respawn = 0.0f;
    GeneratorHooks hooks;
    hooks.bombRespawnSeconds = [] { return respawn; };
    hooks.bombHome = [](Creature&) { return Vector3f{5.0f, 6.0f, 7.0f}; };
    setGeneratorHooks(hooks);
    t::SavedCreature bomb;
    bomb.objType = ObjectKind::Bomb;
    g->informDeath(bomb);
    EXPECT_EQ(bombRespawnList().count, 0);  // the setting is 0
    respawn = 10.0f;
    g->informDeath(bomb);
    ASSERT_EQ(bombRespawnList().count, 1);
    // Taken after the bomb's death notices, so the later comparison measures only the rebirth.
    const int before = g->liveCount;
    bombRespawnList().update(9.5f);
    EXPECT_EQ(bombRespawnList().count, 1);
    // 9.5 + 0.5 reaches the 10 seconds exactly, which is enough for the bomb to be born again at
    // its home point.
    bombRespawnList().update(0.5f);
    EXPECT_EQ(bombRespawnList().count, 0);
    EXPECT_EQ(g->liveCount, before + 1);
    EXPECT_FLOAT_EQ(g->lastBorn->position.z, 7.0f);
    // One notice more than the list can hold: the extra one is dropped and the count stays at
    // kCapacity.
    for (int i = 0; i < BombRespawnList::kCapacity + 1; ++i) g->informDeath(bomb);
    EXPECT_EQ(bombRespawnList().count, BombRespawnList::kCapacity);
    mgr_->initialise();
    EXPECT_EQ(bombRespawnList().count, 0);
}

// With the display switch on, every generator of a manager draws the shared marker at half size
// at its position plus offset, tinted; with it off nothing is drawn.
TEST_F(GeneratorTest, TheDisplaySwitchDrawsEachGeneratorsMarker) {
    struct Recorder : t::HeadlessGraphics {
        void drawShape(Camera& /*camera*/, Shape& shape) override {
            shapes.push_back(&shape);
            // The tint is graphics state and not an argument of the call, so it must be copied at
            // the moment of drawing.
            colours.push_back(primaryColour);
        }
        std::vector<Shape*> shapes;
        std::vector<Colour> colours;
    } gfx;
    Camera camera;
    gfx.setCamera(&camera);
    Shape* marker = t::readModel(t::sampleModel().build(), "shapes/cursor/marker.mod");
    ASSERT_NE(marker, nullptr);
    Shape* const saved = globalShapes().marker;
    globalShapes().marker = marker;
    add(atOnce(1));
    add(atOnce(1))->position = {0.0f, 0.0f, 0.0f};
    mgr_->render(gfx);
    // The marker is already set at this point, so the empty list can only come from the switch.
    EXPECT_TRUE(gfx.shapes.empty()) << "the switch is off";
    Generator::showMarkers = true;
    mgr_->render(gfx);
    // The switch and the shared marker are put back before the first ASSERT that follows, since a
    // failing ASSERT returns at once. The world's reset does not cover either of them.
    Generator::showMarkers = false;
    globalShapes().marker = saved;
    ASSERT_EQ(gfx.shapes.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(gfx.shapes[i], marker);
        const Colour& c = gfx.colours[i];
        EXPECT_EQ((std::array<int, 4>{c.r, c.g, c.b, c.a}), (std::array<int, 4>{0xff, 0x00, 0x7d, 0xff}));
    }
}

}  // namespace
