/*
 * Gives the run-mode tests a clean process: the fixture unsets the listed environment switches and
 * resets the process state both before and after each test. A test sets its switches with setEnv,
 * then calls start, which builds an argument list and runs the real start-up. The read helpers
 * fetch the files a run leaves behind.
 */
#include "tests/port/port_test.h"

#include "game/port/run_mode.h"
#include "platform/files.h"
#include "platform/system_info.h"
#include "tests/support/output_capture.h"

namespace ambrel::test {

namespace {
const char* const kSwitches[] = {
    "BUDLET_NETPLAY_DETERMINISTIC",
    "BUDLET_NETPLAY_UNTHROTTLED",
    "BUDLET_NETPLAY_SEED",
    "BUDLET_NETPLAY_LOCAL_PLAYER",
    "BUDLET_NETPLAY_DEBUG_EXT",
    "BUDLET_NETPLAY_DEBUG_VS",
    "BUDLET_NETPLAY_PROFILE_LOG",
    "BUDLET_NETPLAY_EXIT_AFTER_TICKS",
    "BUDLET_NETPLAY_TEST_KNOBS",
    "BUDLET_NETPLAY_TEST_PRESENT_STALL",
    "BUDLET_NETPLAY_TEST_PREROLL_RAND",
    "BUDLET_INPUT_RECORD",
    "BUDLET_INPUT_REPLAY",
    "BUDLET_STATE_HASH_LOG",
};

void clearAll() {
    for (const char* name : kSwitches) platform::unsetEnv(name);
    det::resetProcessState();
}
}  // namespace

void PortTest::SetUp() {
    TempDirTest::SetUp();
    clearAll();
}

void PortTest::TearDown() {
    clearAll();  // closes the files in the test's folder before it is removed
    TempDirTest::TearDown();
}

// A failed ASSERT returns from this helper only; the calling test goes on, marked as failed.
void PortTest::setEnv(const char* name, const std::string& value) { ASSERT_TRUE(platform::setEnv(name, value)); }

void PortTest::start(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "ambrel");
    std::vector<const char*> argv;
    argv.reserve(arguments.size());
    // The pointers borrow from arguments, so the program name has to be inserted before they are
    // taken and the vector left alone afterwards.
    for (const auto& a : arguments) argv.push_back(a.c_str());
    StdoutCapture quiet;
    det::startRunModes(static_cast<int>(argv.size()), argv.data());
}

std::vector<std::uint8_t> readBytes(const std::string& path) {
    auto bytes = platform::readFile(path);
    // A file that cannot be read gives the same result as an empty one.
    return bytes ? *bytes : std::vector<std::uint8_t>{};
}

std::string readText(const std::string& path) {
    auto text = platform::readTextFile(path);
    return text ? *text : std::string{};
}

}  // namespace ambrel::test
