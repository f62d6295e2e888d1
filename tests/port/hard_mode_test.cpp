// Hard mode's two scale factors: enemies' life and the captain's damage.
#include "game/port/hard_mode.h"

#include <gtest/gtest.h>

namespace ambrel::runmodes {
namespace {

TEST(HardMode, ScalesOnlyInAHardRun) {
    for (const bool hard : {false, true}) {
        setHard(hard);
        EXPECT_FLOAT_EQ(hardScale133(100.0f), hard ? 133.0f : 100.0f);
        EXPECT_FLOAT_EQ(hardScale150(10.0f), hard ? 15.0f : 10.0f);
        EXPECT_FLOAT_EQ(hardScale133(0.0f), 0.0f);
    }
    setHard(false);
}

}  // namespace
}  // namespace ambrel::runmodes
