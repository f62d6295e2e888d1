#pragma once
// Every run-modes test starts from the process's start state, in its own temporary folder, with
// none of the run modes' environment switches set.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/temp_dir_test.h"

namespace ambrel::test {

class PortTest : public TempDirTest {
protected:
    void SetUp() override;
    void TearDown() override;
    static void setEnv(const char* name, const std::string& value);
    // The run modes' start-up with the given arguments after a program name (its start lines discarded).
    static void start(std::vector<std::string> arguments);
};

std::vector<std::uint8_t> readBytes(const std::string& path);
std::string readText(const std::string& path);

}  // namespace ambrel::test
