#pragma once
// Every test runs in its own temporary working folder, removed afterwards.
#include <gtest/gtest.h>

#include <string>

namespace ambrel::test {

class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Absolute path of a file or folder inside the test's folder.
    std::string path(const std::string& relative) const;
    const std::string& dir() const { return dir_; }

private:
    std::string dir_;
    std::string previous_;
};

}  // namespace ambrel::test
