/*
 * Looks the strict variable up on each call and turns that one answer into the result type and the
 * message prefix, which the skip macro then joins into one test result.
 */
#include "tests/support/environment_skip.h"

#include "platform/system_info.h"

namespace ambrel::test {

bool strictEnvironment() {
    const auto value = platform::getEnv(kStrictTestsVariable);
    return value && *value == "1";
}

::testing::TestPartResult::Type environmentSkipType() {
    return strictEnvironment() ? ::testing::TestPartResult::kFatalFailure : ::testing::TestPartResult::kSkip;
}

const char* environmentSkipPrefix() {
    return strictEnvironment() ? "AMBREL_STRICT_TESTS=1: this machine must give what the test needs"
                               : "needs what this machine lacks";
}

}  // namespace ambrel::test
