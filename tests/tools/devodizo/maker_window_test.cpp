// The map maker's window helpers that need no window: the screenshot's deadline.
#include "tools/devodizo/maker_window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace am::test {
namespace {

constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();

TEST(MakerWindowTest, ScreenshotDeadlineCountsTheDelayFromTheStart) {
    struct Case {
        const char* delay;
        std::uint64_t start;
        std::uint64_t deadline;
    };
    const Case cases[] = {
        {nullptr, 1000, 9000},       // no variable: eight seconds
        {"2.5", 1000, 3500},         // fractions of a second count
        {"0", 1000, 1000},           // the first frame
        {"-3", 1000, 1000},          // a negative delay: the first frame
        {"soon", 1000, 1000},        // no number: the first frame
        {"nan", 1000, 1000},         // no delay at all: the first frame
        {"1e30", 1000, kNever},      // past the tick counter: never
        {"inf", 1000, kNever},       // never
        {"8", kNever - 10, kNever},  // a start near the top does not wrap
    };
    for (const Case& c : cases) {
        EXPECT_EQ(screenshotDeadline(c.delay, c.start), c.deadline) << (c.delay ? c.delay : "(none)");
    }
}

}  // namespace
}  // namespace am::test
