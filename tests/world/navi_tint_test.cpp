// The co-op tint and the antenna colour of each captain character, per player in two-captain play.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/port/coop_state.h"
#include "game/port/random_streams.h"
#include "game/port/run_mode.h"
#include "game/screens/particle_generator.h"
#include "game/world/captains/navi.h"
#include "game/world/captains/navi_mgr.h"
#include "tests/support/headless_graphics.h"
#include "tests/support/output_capture.h"
#include "tests/world/budlet_world_test.h"
#include "tests/world/item_effects_test.h"

namespace {

namespace t = ambrel::test;
namespace coop = ambrel::coop;
namespace det = ambrel::det;

// Checks the colours that tell captains apart: the body tint, the antenna colour and the lights on
// the antenna. A test writes the two players' character choices into the shared co-op state and
// then asks a captain for its colours. That state outlives a test, so both fixtures put the
// choices back to 0 in TearDown. The light tests also run the captain's daily reset, then read the
// generators in its effect anchors or compare the random streams before and after some updates.
class NaviTintTest : public t::BudletWorldTest {
protected:
    NaviTintTest() : BudletWorldTest(0) {}
    void TearDown() override {
        coop::setCaptainFirstPlayer(0);
        coop::setCaptainSecondPlayer(0);
        BudletWorldTest::TearDown();
    }
    // Sets both choices together, so no case runs with one left over from the case before.
    void choose(int first, int second) {
        coop::setCaptainFirstPlayer(first);
        coop::setCaptainSecondPlayer(second);
    }
};

TEST_F(NaviTintTest, OnlyTheSecondPlayersCaptainOfTheSameChoiceIsTinted) {
    Navi second(nullptr, 1);
    choose(0, 0);
    ASSERT_TRUE(coop::sameCaptainChosen());
    const coop::Tint tint = coop::secondCaptainTint();
    EXPECT_EQ(captain_->coopTint(), 0xFFFFFFFFu) << "the first player's captain stays white";
    // The tint is packed with full alpha on top, then blue, green and red in the lowest byte: red
    // 0x10, green 0x20 and blue 0x30 would give 0xFF302010.
    EXPECT_EQ(second.coopTint(),
              0xFF000000u | std::uint32_t(tint.blue) << 16 | std::uint32_t(tint.green) << 8 | std::uint32_t(tint.red));
    Colour antenna;
    ASSERT_TRUE(second.antennaColour(antenna));
    EXPECT_EQ(antenna.r, tint.red);
    EXPECT_EQ(antenna.a, 255);
    // With different characters the second player's captain goes back to white, so the tint
    // depends on the match and not on the player index alone.
    choose(0, 1);
    EXPECT_EQ(second.coopTint(), 0xFFFFFFFFu);
}

TEST_F(NaviTintTest, TheAntennaColourFollowsTheCaptainCharacter) {
    const struct {
        int id;
        bool coloured;
        Colour colour;
    } cases[] = {
        {0, false, {}},
        {1, true, {80, 140, 255, 255}},
        {5, true, {255, 190, 60, 255}},
        {2, true, {90, 255, 110, 255}},
        {9, true, {90, 255, 110, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // The other player gets a different character (1 against 0, otherwise 0), which keeps the
        // same-choice tint out of these colours.
        choose(c.id, c.id == 0 ? 1 : 0);
        Colour out;
        // Character 0 has no antenna colour of its own and returns false, so the output is not
        // read for it. Ids 2 and 9 expect the same green.
        ASSERT_EQ(captain_->antennaColour(out), c.coloured);
        if (!c.coloured) continue;
        EXPECT_EQ(out.r, c.colour.r);
        EXPECT_EQ(out.g, c.colour.g);
        EXPECT_EQ(out.b, c.colour.b);
        EXPECT_EQ(out.a, 255);
    }
}

class AntennaLightsTest : public t::ItemEffectsTest {
protected:
    void TearDown() override {
        coop::setCaptainFirstPlayer(0);
        coop::setCaptainSecondPlayer(0);
        t::ItemEffectsTest::TearDown();
    }
};

// The daily reset lights the antenna: two coloured lights on it and a paused larger spare; they
// follow the antenna through every draw, drawn body or not.
TEST_F(AntennaLightsTest, TheAntennaLightsFollowTheAntennaInTheCaptainsColour) {
    const struct {
        int first, second, player;
        bool coloured;
        std::uint8_t rgb[3];  // none: the second-captain tint
    } cases[] = {
        {1, 0, 0, true, {80, 140, 255}},  // the second captain character
        {0, 0, 1, true, {}},              // the same captain twice: player 1
        {0, 0, 0, false, {}},             // the first captain keeps the colours
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.player);
        coop::setCaptainFirstPlayer(c.first);
        coop::setCaptainSecondPlayer(c.second);
        const coop::Tint tint = coop::secondCaptainTint();
        // Player 1's colour is read from the tint at run time; the other cases use the table.
        const std::uint8_t want[3] = {c.player == 1 ? tint.red : c.rgb[0], c.player == 1 ? tint.green : c.rgb[1],
                                      c.player == 1 ? tint.blue : c.rgb[2]};
        NaviMgr navis(2);
        Navi* navi = navis.birthNavi();
        // Captains get their player index in order of birth, so player 1 needs a second birth.
        if (c.player == 1) navi = navis.birthNavi();
        ASSERT_EQ(navi->playerIndex, c.player);
        navi->position = Vector3f{10.0f, 0.0f, 20.0f};
        // Counted just before the reset, so the difference of 3 is the two lights and the spare
        // alone.
        const int before = running();
        navi->reset();
        EXPECT_EQ(running() - before, 3);
        for (Navi::EffectAnchor& anchor : navi->effectAnchors) {
            // Only anchors 0 to 2 carry antenna effects; the loop stops before it asserts anything
            // about the fourth.
            if (&anchor == &navi->effectAnchors[3]) break;
            ASSERT_NE(anchor.effect, nullptr);
            // The generator keeps the address of the anchor's position, so moving the anchor is
            // enough to move the light.
            EXPECT_EQ(anchor.effect->followed, &anchor.position);
            EXPECT_FLOAT_EQ(anchor.position.y, 10.0f);  // no antenna part: 10 above the captain
        }
        const zen::particleGenerator& spare = *navi->effectAnchors[2].effect;
        EXPECT_NE(spare.state & zen::GeneratorParams::kPaused, 0u);
        EXPECT_FLOAT_EQ(spare.size, 1.5f * navi->effectAnchors[1].effect->size);
        // The spare stays untinted even when the two lights beside it are coloured.
        EXPECT_EQ(spare.childTintOn, 0);
        for (int i = 0; i < 2; ++i) {
            const zen::particleGenerator& light = *navi->effectAnchors[i].effect;
            EXPECT_EQ(light.childTintOn, c.coloured ? 1 : 0);
            if (c.coloured) {
                EXPECT_EQ(light.childTint[0], want[0]);
                EXPECT_EQ(light.childTint[1], want[1]);
                EXPECT_EQ(light.childTint[2], want[2]);
            }
        }
        // A draw with no body to draw still moves the lights onto the antenna.
        navi->position = Vector3f{50.0f, 5.0f, 0.0f};
        t::HeadlessGraphics gfx;
        navi->drawModel(gfx);
        // The captain stands at x 50, so the shadow light is 75 further along x. The target's
        // height is the captain's 5 plus the 10 used without an antenna part.
        EXPECT_FLOAT_EQ(navi->shadowCaster.lightPosition.x, 125.0f);  // the shadow light follows too
        EXPECT_FLOAT_EQ(navi->shadowCaster.target.y, 15.0f);
        for (int i = 0; i < 2; ++i) {
            EXPECT_FLOAT_EQ(navi->effectAnchors[i].effect->emitterPosition().x, 50.0f);
            EXPECT_FLOAT_EQ(navi->effectAnchors[i].effect->emitterPosition().y, 15.0f);
        }
        // The lights point into this pass's captain, so they are killed while its manager is still
        // in scope, and the next pass does not inherit them.
        effects_->killAll();
        effects_->ptclMgr.step(0.0f);
        effects_->drawOnlyMgr.step(0.0f);
    }
}

// The antenna lights only draw: in a deterministic day they run on the draw-only effects and
// leave the simulation stream where it was.
TEST_F(AntennaLightsTest, TheAntennaLightsDrawNothingFromTheSimulationStream) {
    NaviMgr navis(1);
    Navi* navi = navis.birthNavi();
    navi->position = Vector3f{10.0f, 0.0f, 20.0f};
    // The mode must be on before the reset, because the reset starts the lights and they have to
    // land on the draw-only manager.
    det::setRunModes(true, false);
    {
        t::StdoutCapture quiet;
        det::reseedDay(1, 0);
    }
    navi->reset();
    // Both streams are read after the reset, so the comparison covers the thirty updates that
    // follow.
    const std::uint32_t simulation = det::simulationStreamState();
    const std::uint32_t draws = det::drawStreamState();
    const int lights = effects_->drawOnlyMgr.activeGenerators();
    for (int frame = 0; frame < 30; ++frame) effects_->update();
    // Read before the run modes are switched back, so the switch cannot affect the result.
    const std::uint32_t after = det::simulationStreamState();
    const std::uint32_t drawsAfter = det::drawStreamState();
    det::setRunModes(false, false);
    EXPECT_EQ(lights, 3);
    EXPECT_EQ(effects_->ptclMgr.activeGenerators(), 0);
    EXPECT_EQ(after, simulation);
    // The draw stream must have moved; otherwise an unchanged simulation stream could just mean
    // that the lights never ran.
    EXPECT_NE(drawsAfter, draws);
}

}  // namespace
