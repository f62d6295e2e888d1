// The logo's banner timing and the title banner's fade, which moves once per deterministic tick.
#include "game/world/flow/titles_section.h"

#include <gtest/gtest.h>

#include "game/port/two_pass_tick.h"
#include "game/world/flow/game_flow.h"

namespace {

TEST(LogoBanner, FadesInHoldsAndFadesOut) {
    struct Case {
        float t, alpha;
    };
    for (const Case& c : {Case{0.0f, 0.0f}, Case{0.25f, 0.5f}, Case{0.5f, 1.0f}, Case{2.0f, 1.0f}, Case{2.25f, 0.5f},
                          Case{2.5f, 0.0f}, Case{3.0f, 0.0f}}) {
        EXPECT_FLOAT_EQ(logoBannerAlpha(c.t), c.alpha) << c.t;
    }
}

TEST(TitleBanner, FadeMovesOnlyInTheFirstDrawPass) {
    GameFlow& flow = gameflow();
    const float savedAlpha = flow.bannerAlpha;
    const int savedLogo = flow.logoBanner;
    flow.bannerAlpha = 1.0f;
    flow.logoBanner = 1;

    ambrel::det::beginTick();
    EXPECT_FLOAT_EQ(advanceTitleBanner(0.25f), 0.75f);
    ambrel::det::beginSecondPass();
    EXPECT_FLOAT_EQ(advanceTitleBanner(0.25f), 0.75f);  // the presentation pass draws, it does not fade
    ambrel::det::endSecondPass();

    ambrel::det::beginTick();
    EXPECT_FLOAT_EQ(advanceTitleBanner(1.0f), 0.0f);
    EXPECT_EQ(flow.logoBanner, 0);
    EXPECT_FLOAT_EQ(advanceTitleBanner(1.0f), 0.0f);

    flow.bannerAlpha = savedAlpha;
    flow.logoBanner = savedLogo;
}

}  // namespace
