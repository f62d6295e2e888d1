// The day's screen faders: the list runs a fade out, then the fade in, and draws the running half;
// the cloth's grid and its start; the picture's alpha of the plain fade.
#include "game/world/captains/screen_faders.h"

#include <gtest/gtest.h>

#include "game/world/budlet/fader_list.h"
#include "src/sysBrisel/system/system.h"
#include "tests/support/recording_graphics.h"
#include "tests/support/test_system.h"

namespace {

// A fader that counts its draws.
struct CountingFader : TimedFader {
    void drawFadeIn(Graphics&) override { ++inDraws; }
    void drawFadeOut(Graphics&) override { ++outDraws; }
    int inDraws = 0;
    int outDraws = 0;
};

class ScreenFadersTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedDt_ = gsys->frameDt;
        gsys->frameDt = 0.125f;  // exact in binary: a half second is four ticks
    }
    void TearDown() override { gsys->frameDt = savedDt_; }
    float savedDt_ = 0.0f;
};

TEST_F(ScreenFadersTest, TheListFadesOutTurnsTheTrackedCreatureAndFadesIn) {
    static int turns = 0;
    turns = 0;
    FaderList list;
    CountingFader faders[FaderList::kCapacity + 1];
    for (int i = 0; i < FaderList::kCapacity; ++i) EXPECT_TRUE(list.add(std::uint32_t(i + 1), &faders[i]));
    EXPECT_FALSE(list.add(99, &faders[FaderList::kCapacity]));  // room for four
    EXPECT_FALSE(list.startFadeOut(99, nullptr));
    list.turnToOpenSide = [](Creature&) { ++turns; };
    Creature* tracked = reinterpret_cast<Creature*>(&turns);  // only handed to the turn
    ambrel::test::RecordingGraphics gfx;

    ASSERT_TRUE(list.startFadeOut(2, tracked));
    CountingFader& f = faders[1];
    // Half a second out (four ticks), then the turn and half a second in.
    for (int tick = 0; tick < 3; ++tick) list.step();
    EXPECT_EQ(list.mode, FaderList::kFadingOut);
    list.draw(gfx);
    EXPECT_EQ(f.outDraws, 1);
    list.step();
    EXPECT_EQ(list.mode, FaderList::kFadingIn);
    EXPECT_EQ(turns, 1);
    EXPECT_FLOAT_EQ(f.remaining, TimedFader::kFadeSeconds);
    list.draw(gfx);
    EXPECT_EQ(f.inDraws, 1);
    for (int tick = 0; tick < 4; ++tick) list.step();
    EXPECT_EQ(list.mode, FaderList::kIdle);
    list.draw(gfx);
    EXPECT_EQ(f.inDraws + f.outDraws, 2);  // nothing while idle
}

TEST_F(ScreenFadersTest, TheClothLiesOnTheScreenGridAndFallsForOneAndAHalfSeconds) {
    ClothFader cloth;
    cloth.layoutGrid();
    // Integer spacing: the last column sits at 620, the last row at 480.
    const auto at = [&](int i, int j) { return cloth.vertices[j * ClothFader::kColumns + i].position; };
    EXPECT_FLOAT_EQ(at(ClothFader::kColumns - 1, 0).x, 620.0f);
    EXPECT_FLOAT_EQ(at(0, ClothFader::kRows - 1).y, 480.0f);

    gsys->fadeDone = true;
    cloth.startFadeOut();
    EXPECT_FALSE(gsys->fadeDone) << "a new run clears the system's fade-done flag";
    EXPECT_FLOAT_EQ(cloth.remaining, 1.5f);
    EXPECT_EQ(cloth.springCount, ClothFader::kSpringCount);
    // The border stays on the grid; the inner vertices start off it.
    EXPECT_FLOAT_EQ(at(ClothFader::kColumns - 1, 3).x, 620.0f);
    EXPECT_FLOAT_EQ(at(5, 0).y, 0.0f);
    const Vector3f inner = at(5, 5);
    EXPECT_LE(inner.x, 100.0f - 8.0f);  // shifted by (r / randMax - 2) x 8, between -16 and -8
    EXPECT_GE(inner.x, 100.0f - 16.0f);
    int ticks = 1;
    while (!cloth.updateFadeOut()) {
        EXPECT_FALSE(gsys->fadeDone);
        ++ticks;
    }
    EXPECT_EQ(ticks, 12);
    EXPECT_TRUE(gsys->fadeDone);
    EXPECT_GT(at(0, 0).y, 0.0f);  // it fell
}

TEST_F(ScreenFadersTest, ThePlainFadeTakesThePictureAwayThenBringsItBack) {
    EXPECT_EQ(GameSimpleFader::alpha(1.0f, true), 255);
    EXPECT_EQ(GameSimpleFader::alpha(0.5f, true), 127);
    EXPECT_EQ(GameSimpleFader::alpha(1.0f, false), 0);
    EXPECT_EQ(GameSimpleFader::alpha(0.25f, false), 191);
}

}  // namespace
