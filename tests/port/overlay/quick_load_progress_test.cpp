// The progress screen's texts: times rounded up, the share done with its estimate, and the fade of
// the quick-save banner.
#include "game/port/overlay/quick_load_progress.h"

#include <gtest/gtest.h>

namespace ambrel::test {
namespace {

using namespace ambrel::quicksave;

TEST(QuickLoadProgress, TimesAreRoundedUp) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {{0, "0:00"},  {-3, "0:00"},        {0.2, "0:01"},    {59.5, "1:00"},
                 {61, "1:01"}, {3599.5, "1:00:00"}, {3725, "1:02:05"}};
    for (const auto& c : cases) EXPECT_EQ(formatDuration(c.seconds), c.text) << c.seconds;
}

TEST(QuickLoadProgress, TheLineEstimatesOnceEnoughOfTheReplayRan) {
    int percent = -1;
    EXPECT_EQ(progressLine(false, 3.2, 0, 0, 0, percent), "Preparing the day...   0:04");
    EXPECT_EQ(percent, 0);
    // A short replay estimates after 60 ticks and half a second.
    EXPECT_EQ(progressLine(true, 2, 59, 1000, 1, percent), "5%   Elapsed 0:02   Estimating the time left...");
    EXPECT_EQ(progressLine(true, 2, 60, 1000, 0.4, percent), "6%   Elapsed 0:02   Estimating the time left...");
    EXPECT_EQ(progressLine(true, 2, 100, 1000, 1, percent), "10%   Elapsed 0:02   About 0:09 left");
    EXPECT_EQ(percent, 10);
    // A long one after a fiftieth of it.
    EXPECT_EQ(progressLine(true, 5, 1999, 100000, 2, percent), "1%   Elapsed 0:05   Estimating the time left...");
    EXPECT_EQ(progressLine(true, 5, 2000, 100000, 2, percent), "2%   Elapsed 0:05   About 1:38 left");
    EXPECT_EQ(progressLine(true, 9, 120, 100, 1, percent), "100%   Elapsed 0:09   About 0:00 left");
    EXPECT_EQ(percent, 100);
}

TEST(QuickLoadProgress, TheBannerFadesInAndOut) {
    EXPECT_FLOAT_EQ(bannerOpacity(0.1), 0.5f);
    EXPECT_FLOAT_EQ(bannerOpacity(1.0), 1.0f);
    EXPECT_FLOAT_EQ(bannerOpacity(3.75), 0.5f);
    EXPECT_FLOAT_EQ(bannerOpacity(4.0), 0.0f);
    EXPECT_FLOAT_EQ(bannerOpacity(-1), 0.0f);
}

}  // namespace
}  // namespace ambrel::test
