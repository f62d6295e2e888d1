// The main game's base draw: the fade toward clear and the stage banner fading out, both moved only
// in the first draw pass, with the mode state told after the fade.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/world/flow/game_flow.h"
#include "game/world/flow/mode_state.h"
#include "game/world/flow/new_budl_game_setup_section.h"
#include "src/sysBrisel/render/texture.h"
#include "src/sysBrisel/system/run_mode_queries.h"
#include "src/sysBrisel/system/system.h"
#include "tests/support/recording_graphics.h"
#include "tests/support/test_system.h"

namespace ambrel::test {
namespace {

bool gFirstPass = true;

class CountingState final : public ModeState {
public:
    CountingState() : ModeState(nullptr) {}
    ModeState* update(std::int32_t& /*flags*/) override { return this; }
    void afterFade() override { ++afterFades; }
    int afterFades = 0;
};

TEST(BaseGameSectionTest, TheBannerFadesOutInFirstPassesAndTheStateHearsEachOne) {
    ScopedTestSystem system;
    RecordingGraphics gfx;
    const RunModeQueries saved = runModeQueries;
    runModeQueries.isFirstDrawPass = [] { return gFirstPass; };
    BaseGameSection section;
    CountingState state;
    section.modeState = &state;
    Texture banner;
    GameFlow& flow = gameflow();
    Texture* const savedBanner = flow.bannerTexture;
    flow.bannerTexture = &banner;
    flow.bannerAlpha = 0.5f;
    gsys->frameDt = 0.1f;

    gFirstPass = false;  // a later pass draws but changes nothing
    section.draw(gfx);
    EXPECT_FLOAT_EQ(flow.bannerAlpha, 0.5f);
    EXPECT_FLOAT_EQ(section.fadeLevel, 0.0f);
    EXPECT_EQ(state.afterFades, 0);

    gFirstPass = true;
    int frames = 0;
    while (flow.bannerTexture != nullptr && frames < 20) {
        section.draw(gfx);
        ++frames;
    }
    EXPECT_EQ(frames, 6) << "0.5 s of 0.1 s frames, dropped in the frame it falls below 0";
    EXPECT_EQ(state.afterFades, frames) << "the state hears every first-pass frame, the last one too";
    EXPECT_FLOAT_EQ(flow.bannerAlpha, 0.0f);
    EXPECT_NEAR(section.fadeLevel, 0.3f, 1e-5f);  // 0.5 per second

    flow.bannerTexture = savedBanner;
    runModeQueries = saved;
}

}  // namespace
}  // namespace ambrel::test
