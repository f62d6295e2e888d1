#pragma once
// Skipping a test that needs what this machine lacks: an OpenGL context, a display or a driver
// feature. A developer without a display sees such tests skipped (each with its reason); CI sets
// AMBREL_STRICT_TESTS=1, and there the same skip is a failure, so a broken GL or display setup
// can never leave the run green.
#include <gtest/gtest.h>

namespace ambrel::test {

inline constexpr const char* kStrictTestsVariable = "AMBREL_STRICT_TESTS";

// True when AMBREL_STRICT_TESTS is exactly 1.
bool strictEnvironment();
// A skip outside strict mode, a fatal failure inside it.
::testing::TestPartResult::Type environmentSkipType();
// The text that starts the message: names the mode, so a failure says why a skip failed.
const char* environmentSkipPrefix();

}  // namespace ambrel::test

// Use as GTEST_SKIP(): `AMBREL_SKIP_WITHOUT_ENVIRONMENT() << "no display";`. Ends the function.
#define AMBREL_SKIP_WITHOUT_ENVIRONMENT()                                                               \
    return ::testing::internal::AssertHelper(::ambrel::test::environmentSkipType(), __FILE__, __LINE__, \
                                             ::ambrel::test::environmentSkipPrefix()) = ::testing::Message()
