// The menus' shared repeat slots: at once, after 450 ms, then every 175 ms; a release clears the
// slot; the slots are independent and right across the wrap of the millisecond counter.
#include "game/shell/input/menu_repeat.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

namespace in = ambrel::input;

TEST(MenuRepeatTest, FiresAtOnceAfter450AndThenEvery175Milliseconds) {
    struct Step {
        bool held;
        std::uint32_t at;
        bool fires;
    };
    const std::uint32_t starts[] = {1000u, 0xFFFFFF00u};  // the second crosses the counter's wrap
    for (const std::uint32_t t0 : starts) {
        SCOPED_TRACE(t0);
        in::resetRepeatSlots();
        const Step steps[] = {
            {true, t0, true},       {true, t0 + 449, false},  {true, t0 + 450, true}, {true, t0 + 624, false},
            {true, t0 + 625, true}, {false, t0 + 626, false}, {true, t0 + 627, true}, {true, t0 + 700, false},
        };
        for (const Step& s : steps) EXPECT_EQ(in::repeatPress(s.held, 7, s.at), s.fires) << s.at - t0;
    }
    in::resetRepeatSlots();
    EXPECT_TRUE(in::repeatPress(true, 0, 5));
    EXPECT_TRUE(in::repeatPress(true, 11, 6)) << "each slot keeps its own state";
    EXPECT_FALSE(in::repeatPress(true, 0, 7));
    in::resetRepeatSlots();
    EXPECT_TRUE(in::repeatPress(true, 0, 8)) << "a reset releases every slot";
    EXPECT_TRUE(in::repeatPress(true, 12, 9)) << "outside the slots the input passes through";
    EXPECT_FALSE(in::repeatPress(false, -1, 9));
    in::resetRepeatSlots();
}

}  // namespace
