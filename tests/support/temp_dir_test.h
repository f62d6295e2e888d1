#pragma once
// Every test runs in its own temporary working folder, removed afterwards.
#include <gtest/gtest.h>

#include <string>

namespace ambrel::test {

// A temporary folder named after the running test, made the working folder while it lives; the
// previous working folder comes back and the folder goes when it ends. For fixtures that cannot
// derive from TempDirTest.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& dir() const { return dir_; }

private:
    std::string dir_;
    std::string previous_;
};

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
