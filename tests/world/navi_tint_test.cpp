// The co-op tint and the antenna colour of each captain character, per player in two-captain play.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/port/coop_state.h"
#include "game/world/captains/navi.h"
#include "tests/world/budlet_world_test.h"

namespace {

namespace t = ambrel::test;
namespace coop = ambrel::coop;

class NaviTintTest : public t::BudletWorldTest {
protected:
    NaviTintTest() : BudletWorldTest(0) {}
    void TearDown() override {
        coop::setCaptainFirstPlayer(0);
        coop::setCaptainSecondPlayer(0);
        BudletWorldTest::TearDown();
    }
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
    EXPECT_EQ(second.coopTint(),
              0xFF000000u | std::uint32_t(tint.blue) << 16 | std::uint32_t(tint.green) << 8 | std::uint32_t(tint.red));
    Colour antenna;
    ASSERT_TRUE(second.antennaColour(antenna));
    EXPECT_EQ(antenna.r, tint.red);
    EXPECT_EQ(antenna.a, 255);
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
        choose(c.id, c.id == 0 ? 1 : 0);
        Colour out;
        ASSERT_EQ(captain_->antennaColour(out), c.coloured);
        if (!c.coloured) continue;
        EXPECT_EQ(out.r, c.colour.r);
        EXPECT_EQ(out.g, c.colour.g);
        EXPECT_EQ(out.b, c.colour.b);
        EXPECT_EQ(out.a, 255);
    }
}

}  // namespace
