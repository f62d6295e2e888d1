/*
 * Checks environment access, the program's own path and the per-user data folder. Tests that alter
 * variables go through a fixture that records the old values and puts them back, because the
 * environment is shared by the whole process.
 */
#include "platform/system_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"

namespace ambrel::platform {
namespace {

// Restores the variables a test changes.
class EnvironmentTest : public ::testing::Test {
protected:
    void change(const std::string& name, const std::optional<std::string>& value) {
        // The old value must be read before the change; no value means the variable was unset.
        saved_.emplace_back(name, getEnv(name));
        ASSERT_TRUE(value ? setEnv(name, *value) : unsetEnv(name));
    }
    void TearDown() override {
        // Undone newest first, so that a variable changed several times ends with its oldest
        // record, the value from before the test.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) {
                setEnv(it->first, *it->second);
            } else {
                unsetEnv(it->first);
            }
        }
    }

private:
    // One entry per change, in order, repeats of the same name included.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(EnvironmentTest, VariablesCanBeSetReadAndRemoved) {
    const std::string name = "AMBREL_TEST_VARIABLE";
    change(name, std::nullopt);
    EXPECT_FALSE(getEnv(name));
    change(name, "ñandú value");
    EXPECT_EQ(getEnv(name), "ñandú value");
    change(name, std::string(5000, 'v'));  // longer than a first guess at the buffer
    EXPECT_EQ(getEnv(name), std::string(5000, 'v'));
    change(name, "");
    EXPECT_EQ(getEnv(name), "");  // defined but empty is not unset
    change(name, std::nullopt);
    EXPECT_FALSE(getEnv(name));
    EXPECT_TRUE(unsetEnv(name));  // removing what is absent is no failure
}

TEST(SystemInfoTest, ExecutablePathNamesThisProgram) {
    const std::string exe = executablePath();
    EXPECT_TRUE(fileExists(exe)) << exe;
    // The path must already be absolute, so resolving it changes nothing.
    EXPECT_EQ(absolutePath(exe), exe);
    EXPECT_NE(exe.find("platform_tests"), std::string::npos) << exe;
}

#ifdef _WIN32
TEST_F(EnvironmentTest, LocalAppDataComesFromTheEnvironmentOrTheKnownFolder) {
    change("LOCALAPPDATA", "C:\\Users\\ñandú\\AppData\\Local");
    EXPECT_EQ(localAppDataDirectory(), "C:\\Users\\ñandú\\AppData\\Local");
    change("LOCALAPPDATA", std::nullopt);
    // The folder differs between machines, so only its presence is checked.
    EXPECT_FALSE(localAppDataDirectory().empty());
}
#else
TEST_F(EnvironmentTest, LocalAppDataFollowsTheXdgRules) {
    struct Case {
        std::optional<std::string> xdg, home;
        std::string expected;
    };
    // An empty XDG_DATA_HOME counts as unset, and the trailing slash in "/home/u/" must not be
    // doubled.
    const Case cases[] = {
        {"/data/ñandú", "/home/u", "/data/ñandú"},
        {std::nullopt, "/home/u", "/home/u/.local/share"},
        {"", "/home/u/", "/home/u/.local/share"},
        {"relative/data", "/home/u", "/home/u/.local/share"},  // a relative XDG_DATA_HOME is ignored
    };
    for (const auto& c : cases) {
        change("XDG_DATA_HOME", c.xdg);
        change("HOME", c.home);
        EXPECT_EQ(localAppDataDirectory(), c.expected) << c.xdg.value_or("(unset)");
    }
}
#endif

}  // namespace
}  // namespace ambrel::platform
