/*
 * Gives a test a fresh working folder and undoes it at the end, through either an object or a
 * gtest fixture. The working directory belongs to the whole process, so only one user at a time
 * can rely on it.
 */
#include "tests/support/temp_dir_test.h"

#include <atomic>
#include <cctype>
#include <chrono>

#include "platform/files.h"
#include "platform/system_info.h"

namespace ambrel::test {

namespace {

// Needs a running test, as gtest has no current test info outside one. The counter separates names
// made within the same clock tick.
std::string freshFolderName() {
    static std::atomic<unsigned> counter{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name) {
        // Parameterized test names contain slashes, which would split the path.
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    return platform::joinPath(platform::temporaryDirectory(),
                              "ambrel-test-" + name + "-" + std::to_string(stamp) + "-" + std::to_string(counter++));
}

}  // namespace

TempFolder::TempFolder() : dir_(freshFolderName()) {
    EXPECT_TRUE(platform::createDirectories(dir_)) << dir_;
    previous_ = platform::currentDirectory();
    EXPECT_TRUE(platform::setCurrentDirectory(dir_)) << dir_;
}

TempFolder::~TempFolder() {
    // Leave the folder first: some platforms refuse to delete the current directory.
    if (!previous_.empty()) platform::setCurrentDirectory(previous_);
    platform::removeTree(dir_);
}

void TempDirTest::SetUp() {
    dir_ = freshFolderName();
    // A failure returns here with previous_ empty, so TearDown skips the switch back.
    ASSERT_TRUE(platform::createDirectories(dir_)) << dir_;
    previous_ = platform::currentDirectory();
    ASSERT_TRUE(platform::setCurrentDirectory(dir_)) << dir_;
}

void TempDirTest::TearDown() {
    if (!previous_.empty()) platform::setCurrentDirectory(previous_);
    if (!dir_.empty()) platform::removeTree(dir_);
}

std::string TempDirTest::path(const std::string& relative) const { return platform::joinPath(dir_, relative); }

}  // namespace ambrel::test
